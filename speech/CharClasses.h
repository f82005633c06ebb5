// Character classes of the speech layer, on Windows-1252 character codes.
#pragma once

// Code 32 or less: the control characters and the space.
bool IsBlank(unsigned char c);

// The characters that end a word for the speech layer (and for the instruction window's
// written and spoken forms). The hyphen, the digits, the letters and every code from 128
// on but the pilcrow (182) belong to words.
bool IsSeparator(unsigned char c);
