// The written and spoken forms of an instruction, and its CR LF line ends.
#include "speech/InstructionForms.h"
#include "speech/CharClasses.h"

#include <gtest/gtest.h>

#include <string>

// Each row gives one source text and the two strings it must yield. A failed EXPECT does not end
// the loop, so one run reports each wrong row with its checks text.
TEST(InstructionForms, WrittenAndSpoken)
{
    struct Case {
        std::string text;
        std::string written;
        std::string spoken;
        const char* checks;
    };
    // Traced for "a|b|c d": the word runs up to the space and holds two bars, so the written form
    // keeps a, the spoken form keeps c, b goes to neither, and " d" follows in both. A literal is
    // split after \xE9 where the next letter is c, since the hex escape would otherwise take that
    // letter as another digit.
    const Case cases[] = {
        {"Lis le texte|tekst puis r\xE9ponds.", "Lis le texte puis r\xE9ponds.", "Lis le tekst puis r\xE9ponds.", "a form inside a sentence"},
        {"le chat|cha", "le chat", "le cha", "a form at the end of the text"},
        {"chat|", "chat", "", "a bar with no spoken form speaks nothing for the word"},
        {"le chat| dort", "le chat dort", "le  dort", "the separator after the empty form stays"},
        {"porte-manteau|portemanteau", "porte-manteau", "portemanteau", "the hyphen belongs to both forms"},
        {"un porte-manteau|porte-manteau.", "un porte-manteau.", "un porte-manteau.", "hyphens on both sides"},
        {"|abc def", " def", "abc def", "a bar at the start: no written form"},
        {"a|b|c d", "a d", "c d", "two bars in a word: the first and the last form"},
        {"a||b", "a", "b", "two adjacent bars: each ends the other's form"},
        {"|", "", "", "a lone bar"},
        {"x|y,z|w", "x,z", "y,w", "the comma ends each form"},
        {"l'\xE9" "cole|ekol", "l'\xE9" "cole", "l'ekol", "the apostrophe is a separator"},
        {"mot|m\xF4\xB6suite", "mot\xB6suite", "m\xF4\xB6suite", "the pilcrow (182) is a separator"},
        {"mot|m\xF4\x85suite", "mot", "m\xF4\x85suite", "the ellipsis (133) is a word character"},
        {"un|1\r\ndeux|2", "un\r\ndeux", "1\r\n2", "a line end ends a form"},
        {"2|deux+3|trois", "2+3", "deux+trois", "the plus sign (43) is a separator"},
        {"a|b-c", "a", "b-c", "the hyphen (45) does not end the spoken form"},
        {"a|b=c", "a", "b=c", "60 to 62 are word characters"},
        {"e|f_g", "e", "f_g", "the underscore is a word character"},
        {"", "", "", "the empty text"},
        {"sans barre", "sans barre", "sans barre", "no bar: both forms are the text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrittenForm(c.text), c.written) << c.checks;
        EXPECT_EQ(SpokenForm(c.text), c.spoken) << c.checks;
    }
}

// Against every character: a bar followed (or preceded) by the character ends the form there
// exactly when the speech layer counts it as a separator.
TEST(InstructionForms, FormsEndAtTheSpeechLayersSeparatorsOnly)
{
    for (int code = 1; code < 256; ++code) {
        // A second bar would put a third form in the word, a case the table above covers.
        if (code == '|') continue;
        const char c = static_cast<char>(code);
        const std::string text = std::string("ab|cd") + c + "ef";
        // Where char is signed, codes above 127 are negative in c; the cast back hands over the
        // code from 0 to 255.
        const bool separator = IsSeparator(static_cast<unsigned char>(c));
        // A space gives "ab|cd ef", written "ab ef"; an x gives "ab|cdxef", where the spoken form
        // runs to the end of the text and only "ab" is left.
        EXPECT_EQ(WrittenForm(text), separator ? std::string("ab") + c + "ef" : std::string("ab")) << "code " << code;
        // The mirror case: "ab cd|ef" is spoken "ab ef", but in "abxcd|ef" the written form
        // reaches back to the start, so only "ef" is spoken.
        const std::string before = std::string("ab") + c + "cd|ef";
        EXPECT_EQ(SpokenForm(before), separator ? std::string("ab") + c + "ef" : std::string("ef")) << "code " << code;
    }
}

TEST(InstructionForms, LineEndsBecomeCrLf)
{
    struct Case {
        std::string text;
        std::string kept;
        const char* checks;
    };
    // The text can grow: "ab\n\ncd\n" goes from 7 characters to 10, so positions counted before
    // the conversion do not hold after it.
    const Case cases[] = {
        {"ab\r\ncd", "ab\r\ncd", "CR LF stays as it is"},
        {"ab\ncd", "ab\r\ncd", "a lone LF"},
        {"ab\rcd", "ab\r\ncd", "a lone CR"},
        {"ab\n\ncd\n", "ab\r\n\r\ncd\r\n", "empty lines and a last line end"},
        {"\r\r\n\n", "\r\n\r\n\r\n", "CR, then CR LF, then LF"},
        {"\n\r", "\r\n\r\n", "LF CR is two line ends"},
        {"", "", "the empty text"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithCrLf(c.text), c.kept) << c.checks;
}
