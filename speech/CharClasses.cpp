/*
 * Two stateless table lookups; whatever counts as blank also counts as separator.
 */
#include "speech/CharClasses.h"

bool IsBlank(unsigned char c) { return c <= 32; }

bool IsSeparator(unsigned char c)
{
    if (c <= 44) return true;
    switch (c) {
    case 46: case 47: case 58: case 59: case 63: case 91: case 93: case 124: case 182:
        return true;
    default:
        return false;
    }
}
