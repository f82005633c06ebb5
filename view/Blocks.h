// The small records that documents, situations and the undo journal share: the string and
// the font record. All values are little-endian, field after field.
//
// Readers never read outside the data nor allocate more than the remaining bytes can hold,
// whatever a count says; a value that the data does not reach keeps what it had.
#pragma once

#include "platform/Font.h"
#include "platform/Stream.h"

#include <cstdint>
#include <string>

// i32 byte count, then the bytes (Windows-1252), no terminator.
void WriteString(platform::Stream& s, const std::string& text);
// A count beyond the remaining bytes reads what remains; a negative count reads nothing.
void ReadString(platform::Stream& s, std::string& text);
// The stored size of a string.
inline std::size_t StringSize(const std::string& text) { return 4 + text.size(); }

// A face name as it is stored: Windows-1252 bytes (the program holds names in UTF-8).
void WriteFontName(platform::Stream& s, const std::string& utf8Name);
void ReadFontName(platform::Stream& s, std::string& utf8Name);

// name, colour, size, style, charset, height.
void WriteFontRecord(platform::Stream& s, const platform::Font& f);
// Applies the fields in stored order; the height comes last and so decides the size.
void ReadFontRecord(platform::Stream& s, platform::Font& f);

// A stored font height (or size) is kept within what a screen can draw, so that a damaged
// record cannot ask for a font of millions of pixels.
constexpr std::int32_t kMaxFontPixels = 1000;
std::int32_t ClampFontHeight(std::int32_t height);

// The fewest bytes a font record can take (an empty name).
constexpr std::int64_t kMinFontRecordSize = 4 + 4 + 4 + 1 + 1 + 4;

// Reads a count and keeps it within what the remaining bytes can hold when each item takes
// at least itemSize bytes; a negative count gives 0.
std::int32_t ReadCount(platform::Stream& s, std::int64_t itemSize);
