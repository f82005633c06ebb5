// The Windows-1252 code page, in which document text is held, and its conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of a Windows-1252 byte. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
char32_t Win1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToWin1252(char32_t cp);

std::u16string Win1252ToUtf16(std::string_view text);
std::string Win1252ToUtf8(std::string_view text);

// The nearest Windows-1252 form of a character that the code page lacks, when it has one
// (the one table of it: typographic spaces, hyphens and the minus, ligatures, a few quotes
// and dashes; an empty form for an invisible mark); nothing otherwise.
std::optional<std::string_view> NearestWin1252(char32_t cp);

// Converts UTF-8 to Windows-1252: a code point without a Windows-1252 form takes its
// nearest form, or else becomes `replacement` (dropped when replacement is 0). Each byte
// of an ill-formed sequence counts as one code point without a form.
std::string Utf8ToWin1252(std::string_view utf8, char replacement = '?');

// How much of bytes reads as UTF-8: the characters of more than one byte, and the bytes
// that are not UTF-8.
struct Utf8Census {
    std::size_t multiByte = 0;
    std::size_t invalidBytes = 0;
};
Utf8Census CountUtf8(std::string_view bytes);

// Decodes the code point of UTF-8 at s[i] and advances i past it; false, advancing by one
// byte, on an ill-formed sequence.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// Whether bytes form well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace platform
