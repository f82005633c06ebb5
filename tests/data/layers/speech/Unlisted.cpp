// In neither list.
