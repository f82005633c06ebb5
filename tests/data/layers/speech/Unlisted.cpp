// Breaks one rule: it is in neither list.
