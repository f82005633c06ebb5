/*
 * Ties font heights to point sizes through one process-wide resolution.
 */
#include "platform/Font.h"

#include "platform/Types.h"

namespace platform {

namespace {
int g_pixelsPerInch = 96;
}

int Font::Size() const { return -MulDiv(height, 72, g_pixelsPerInch); }

// At 96 pixels per inch, 12 points give height -16.
void Font::SetSize(int points) { height = -MulDiv(points, g_pixelsPerInch, 72); }

int PixelsPerInch() { return g_pixelsPerInch; }

void SetPixelsPerInch(int ppi)
{
    // A zero would become the divisor in Size.
    if (ppi > 0) g_pixelsPerInch = ppi;
}

}  // namespace platform
