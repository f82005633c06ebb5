// Text written into the speech layer's markup as text: the characters that would open a tag
// or an entity ("<", ">", "&") become the entities that stand for them, so that they are
// spoken as what they are. Inside a tag's attribute value, which is written between double
// quotes, the double quote is escaped as well. Every other character, quotes in the text
// among them, is written as it is; the entities are ASCII, so one helper serves the 8-bit,
// UTF-8 and UTF-16 strings alike.
#pragma once

#include <string>
#include <type_traits>

namespace platform {

enum class MarkupPlace { Text, Attribute };

// The entity that stands for c at place, or nullptr for a character written as itself.
constexpr const char* MarkupEntity(char32_t c, MarkupPlace place = MarkupPlace::Text)
{
    switch (c) {
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'&': return "&amp;";
    case U'"': return place == MarkupPlace::Attribute ? "&quot;" : nullptr;
    default: return nullptr;
    }
}

// Appends c to out, escaped for place. A char is taken as the byte it holds: a byte of 128 or
// more (of a Windows-1252 or a UTF-8 text) is never one of the escaped characters.
template <typename CharT>
void AppendMarkupChar(std::basic_string<CharT>& out, CharT c, MarkupPlace place = MarkupPlace::Text)
{
    const char* entity = MarkupEntity(static_cast<char32_t>(static_cast<std::make_unsigned_t<CharT>>(c)), place);
    if (!entity) {
        out += c;
        return;
    }
    for (; *entity; ++entity) out += static_cast<CharT>(*entity);
}

}  // namespace platform
