/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, one code point at a time. DecodeUtf8 is
 * the single judge of what is well formed: the conversion to Windows-1252, the census and the
 * validity test all loop over it and rely on its moving forward even when it fails. On the way to
 * Windows-1252 an exact byte is tried first, then a table of near forms, then the caller's
 * replacement. The two tables are constant and nothing else is shared between calls.
 */
#include "platform/Win1252.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Indexed by byte - 0x80, so the order of the entries is the mapping: 0x85 takes entry 5, U+2026.
// The same table is searched by value for the way back.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Needs i < s.size(). For E2 82 AC the lead byte leaves 2, and the two continuation bytes make it
// 0x82, then 0x20AC. On failure cp may hold a partial value, so callers must not use it.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; cp = b0 & 0x07; min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // i + extra is the index of the last byte needed. A sequence cut off by the end fails here,
    // before the loop could read past the view.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min refuses overlong forms: C0 80 would decode to 0, which belongs in one byte. Surrogates
    // and values above 0x10FFFF are not characters either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

// The size of cp picks the number of bytes: 0xE9 takes two, C3 A9, while 0x20AC takes three.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t Win1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int UnicodeToWin1252(char32_t cp)
{
    // In these two ranges the byte equals the code point. The rest, 0x80 to 0x9F included, must be
    // found in the table, so U+0080 gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
    }
    return -1;
}

std::u16string Win1252ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // The unsigned loop variable keeps bytes from 0x80 up from turning negative. Every table entry
    // fits in one UTF-16 unit, so the output has as many units as the input has bytes.
    for (unsigned char b : text) out += static_cast<char16_t>(Win1252ToUnicode(b));
    return out;
}

std::string Win1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text) AppendUtf8(out, Win1252ToUnicode(b));
    return out;
}

namespace {

// The nearest Windows-1252 form of characters that the code page lacks, as word processors
// and web pages write French: sorted by code point. An empty form drops an invisible mark.
struct NearForm {
    char32_t cp;
    // Holds Windows-1252 bytes, not UTF-8, and views a string literal, so it stays valid after
    // NearestWin1252 returns it.
    std::string_view form;
};
constexpr NearForm kNearForms[] = {
    {0x02BC, "\x92"},   // modifier letter apostrophe: the typographic apostrophe
    {0x1680, " "},      // ogham space mark
    {0x2000, " "}, {0x2001, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "},
    {0x2006, " "}, {0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "},  // the spaces of typography
    {0x200B, ""}, {0x200C, ""}, {0x200D, ""},  // zero-width space, non-joiner, joiner
    {0x2010, "-"}, {0x2011, "-"},  // hyphen, non-breaking hyphen
    {0x2012, "\x96"},  // figure dash: the en dash
    {0x2015, "\x97"},  // horizontal bar: the em dash
    {0x201B, "\x91"}, {0x201F, "\x93"},  // reversed quotation marks
    {0x2024, "."},      // one dot leader
    {0x2027, ""},       // hyphenation point
    {0x202F, "\xA0"},  // narrow no-break space, before ; ! ? and inside guillemets
    {0x2032, "'"}, {0x2033, "\""},  // prime, double prime
    {0x2043, "-"},      // hyphen bullet
    {0x205F, " "},      // medium mathematical space
    {0x2060, ""},       // word joiner
    {0x2212, "-"},      // minus sign
    {0x3000, " "},      // ideographic space
    {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}, {0xFB05, "st"},
    {0xFB06, "st"},     // ligatures
    {0xFEFF, ""},       // zero-width no-break space (a byte-order mark inside the text)
};

constexpr bool SortedByCodePoint()
{
    for (std::size_t k = 1; k < std::size(kNearForms); ++k) {
        // The comparison is strict, so a duplicate code point stops the build just as a misplaced
        // one does.
        if (kNearForms[k - 1].cp >= kNearForms[k].cp) return false;
    }
    return true;
}
static_assert(SortedByCodePoint(), "the table is searched by halves");

}  // namespace

std::optional<std::string_view> NearestWin1252(char32_t cp)
{
    const auto it = std::lower_bound(std::begin(kNearForms), std::end(kNearForms), cp,
                                     [](const NearForm& f, char32_t c) { return f.cp < c; });
    // The search stops at the first entry not below cp, which may be another character: 0x2025
    // lands on 0x2027 and must give nothing.
    if (it == std::end(kNearForms) || it->cp != cp) return std::nullopt;
    return it->form;
}

std::string Utf8ToWin1252(std::string_view utf8, char replacement)
{
    std::string out;
    // Enough for the whole result: no near form is longer than the UTF-8 of its character, and a
    // bad byte gives at most one replacement.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        // A failed decode has already moved i by one byte, so the loop goes on; a lone E2 82 at
        // the end gives two replacements.
        if (!DecodeUtf8(utf8, i, cp)) {
            if (replacement != 0) out += replacement;
            continue;
        }
        if (const int b = UnicodeToWin1252(cp); b >= 0) {
            out += static_cast<char>(b);
        } else if (const std::optional<std::string_view> near = NearestWin1252(cp)) {
            out += *near;
        } else if (replacement != 0) {
            out += replacement;
        }
    }
    return out;
}

Utf8Census CountUtf8(std::string_view bytes)
{
    Utf8Census census;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!DecodeUtf8(bytes, i, cp)) {
            ++census.invalidBytes;
        } else if (i - start > 1) {
            // ASCII characters enter neither count: the bytes 41 C3 A9 E9 give one multi-byte
            // character and one invalid byte.
            ++census.multiByte;
        }
    }
    return census;
}

// Stops at the first ill-formed sequence, where CountUtf8 reads to the end. Empty input is valid.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp;
        if (!DecodeUtf8(bytes, i, cp)) return false;
    }
    return true;
}

}  // namespace platform
