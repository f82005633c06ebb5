// A file of desktop/ in the core list.
