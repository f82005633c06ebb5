// Text escaped for the speech layer's markup: the same three characters escaped in every
// kind of string, the double quote only inside an attribute, and no other character taken for
// one of them (a byte of an 8-bit text, a UTF-16 unit whose low byte is "<" or "&").
#include "platform/MarkupEscape.h"

#include <gtest/gtest.h>

#include <string>

using platform::AppendMarkupChar;
using platform::MarkupPlace;

namespace {

template <typename CharT>
std::basic_string<CharT> Escaped(const std::basic_string<CharT>& text, MarkupPlace place)
{
    std::basic_string<CharT> out;
    for (const CharT c : text) AppendMarkupChar(out, c, place);
    return out;
}

// Each byte as the UTF-16 unit of the same value.
std::u16string Widened(const std::string& bytes)
{
    std::u16string wide;
    for (const char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

TEST(MarkupEscape, TextAndAttributeValues)
{
    struct Case {
        std::string in;
        std::string text;       // escaped as text
        std::string attribute;  // escaped as an attribute's value
        const char* what;
    };
    const Case cases[] = {
        {"a<b>c&d", "a&lt;b&gt;c&amp;d", "a&lt;b&gt;c&amp;d", "the three characters of tags and entities"},
        {"dit \"oui\" l'a", "dit \"oui\" l'a", "dit &quot;oui&quot; l'a", "a double quote only in an attribute"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "an entity already written is text like any other"},
        {"\xE9t\xE9 \x8B\x9B \x85", "\xE9t\xE9 \x8B\x9B \x85", "\xE9t\xE9 \x8B\x9B \x85", "Windows-1252 bytes stay"},
        {"\xC3\xA9\xE2\x80\xB9", "\xC3\xA9\xE2\x80\xB9", "\xC3\xA9\xE2\x80\xB9", "UTF-8 bytes stay"},
        {"", "", "", "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escaped(c.in, MarkupPlace::Text), c.text) << c.what;
        EXPECT_EQ(Escaped(c.in, MarkupPlace::Attribute), c.attribute) << c.what;
        EXPECT_EQ(Escaped(Widened(c.in), MarkupPlace::Text), Widened(c.text)) << c.what;
        EXPECT_EQ(Escaped(Widened(c.in), MarkupPlace::Attribute), Widened(c.attribute)) << c.what;
    }
}

TEST(MarkupEscape, WideUnitsAreNotCutToTheirLowByte)
{
    // U+013C, U+0126, U+263E and U+FF1C ("<" in full width): low bytes "<", "&", ">", none.
    const std::u16string text = u"\u013C\u0126\u263E\uFF1C\"";
    EXPECT_EQ(Escaped(text, MarkupPlace::Text), text);
    EXPECT_EQ(Escaped(text, MarkupPlace::Attribute), u"\u013C\u0126\u263E\uFF1C&quot;");
    EXPECT_EQ(Escaped(std::u16string(u"<\u00E9>"), MarkupPlace::Text), u"&lt;\u00E9&gt;");
}

}  // namespace
