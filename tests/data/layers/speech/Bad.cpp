// A core file of speech/ that reaches up into the store.
#include "store/Bad.h"
