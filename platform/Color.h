// Colours as the documents store them: 0x00BBGGRR (red in the lowest byte), or a system
// colour code with the top byte 0xFF whose low byte names an entry of the desktop's palette.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using Color = std::uint32_t;

constexpr Color MakeColor(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clRed = 0x0000FF;
constexpr Color clLime = 0x00FF00;
constexpr Color clBlue = 0xFF0000;

// System colour codes (0xFF000000 | index).
constexpr Color clSystemColor = 0xFF000000;
constexpr Color clWindow = 0xFF000005;
constexpr Color clWindowText = 0xFF000008;
constexpr Color clHighlight = 0xFF00000D;
constexpr Color clHighlightText = 0xFF00000E;
constexpr Color clBtnFace = 0xFF00000F;
constexpr Color clGrayText = 0xFF000011;
constexpr Color clBtnText = 0xFF000012;

constexpr bool IsSystemColor(Color c) { return (c & 0xFF000000u) == clSystemColor; }

// Resolves a system colour code into an RGB colour; plain colours come back unchanged.
// The desktop layer installs a resolver that reads its palette; without one, the classic
// defaults are used (window text black, window white, button face light grey...).
Color ColorToRGB(Color c);
void SetSystemColorResolver(std::function<Color(int index)> resolver);

}  // namespace platform
