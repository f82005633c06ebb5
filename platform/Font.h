// A font as a value: face name, colour, size, style, character set and height.
//
// Height follows the platform's convention: a negative height is a character height in
// pixels (the usual case, -29 for the reading view's base font), a positive one is the cell
// height. Size is in points and is tied to the height through the screen's resolution:
// size = -height * 72 / ppi and height = -size * ppi / 72, both rounded.
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <string>

namespace platform {

enum FontStyle : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;

struct Font {
    std::string name = "MS Sans Serif";  // UTF-8
    Color color = clWindowText;
    int height = -11;
    std::uint8_t style = 0;  // set of FontStyle bits
    std::uint8_t charset = DEFAULT_CHARSET;

    int Size() const;
    void SetSize(int points);

    bool Bold() const { return style & fsBold; }
    bool Italic() const { return style & fsItalic; }
    bool Underline() const { return style & fsUnderline; }
    bool StrikeOut() const { return style & fsStrikeOut; }

    friend bool operator==(const Font&, const Font&) = default;
};

// The screen's resolution in pixels per inch (96 unless the desktop layer says otherwise).
int PixelsPerInch();
void SetPixelsPerInch(int ppi);

}  // namespace platform
