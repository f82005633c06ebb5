// A file the compiler cannot read.
#error "stops the preprocessor"
