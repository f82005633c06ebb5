// The syllable colouring: the words of a passage cut with the French hyphenation patterns,
// and their syllables re-pointed to two alternating highlight entries of the style table.
#include "view/Syllables.h"

#include "platform/Hyphenation.h"
#include "view/uEditeur.h"
#include "view/usauve.h"

#include <algorithm>

namespace {

bool InWord(const std::string& text, int k)
{
    if (k < 1 || k > static_cast<int>(text.size())) return false;
    const auto at = [&](int i) { return static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]); };
    if (platform::IsWordLetter(at(k))) return true;
    return platform::IsWordApostrophe(at(k)) && k > 1 && k < static_cast<int>(text.size()) &&
           platform::IsWordLetter(at(k - 1)) && platform::IsWordLetter(at(k + 1));
}

}  // namespace

std::vector<std::uint8_t> SyllableClasses(const std::string& text, int first, int last,
                                          const platform::HyphenationPatterns& patterns)
{
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(text.size()));
    std::vector<std::uint8_t> classes(static_cast<std::size_t>(std::max(0, last - first + 1)), 0);
    int k = first;
    while (k <= last) {
        if (!InWord(text, k)) {
            ++k;
            continue;
        }
        int start = k;
        while (InWord(text, start - 1)) --start;
        int end = k;
        while (InWord(text, end + 1)) ++end;
        const std::vector<int> cuts =
            patterns.Cuts(std::string_view(text).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1)));
        std::size_t syllable = 0;
        for (int i = start; i <= end; ++i) {
            while (syllable < cuts.size() && cuts[syllable] <= i - start) ++syllable;
            if (i >= first && i <= last) classes[static_cast<std::size_t>(i - first)] = syllable % 2 == 0 ? 1 : 2;
        }
        k = end + 1;
    }
    return classes;
}

std::string HyphenatedWord(const std::string& word, const platform::HyphenationPatterns& patterns)
{
    const std::vector<int> cuts = patterns.Cuts(word);
    std::string out;
    std::size_t c = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (c < cuts.size() && static_cast<std::size_t>(cuts[c]) == i) {
            out += '-';
            ++c;
        }
        out += word[i];
    }
    return out;
}

bool TEditeur::ColourSyllables(int first, int last, platform::Color firstColor, platform::Color secondColor)
{
    const platform::HyphenationPatterns* patterns = platform::FrenchPatterns();
    if (!patterns) return false;
    services_.journal.RecordSyllables(*this, first, last, firstColor, secondColor);
    first = std::max(first, 1);
    last = std::min(last, Length());
    if (!styles().empty() && first <= last) {
        const std::vector<std::uint8_t> classes = SyllableClasses(text(), first, last, *patterns);
        // A highlight in the syllable's colour over each character's own style: the font stays,
        // and an underline or a frame takes the colour too, since an entry has one colour.
        // Each source entry is looked up once per colour.
        std::vector<std::uint8_t> indices(classes.size());
        std::vector<int> made[2] = {std::vector<int>(styles().size(), -1), std::vector<int>(styles().size(), -1)};
        for (int k = first; k <= last; ++k) {
            const std::size_t at = static_cast<std::size_t>(k - first);
            const std::uint8_t index = charStyles()[static_cast<std::size_t>(k)];
            indices[at] = index;
            if (classes[at] == 0) continue;
            int& target = made[classes[at] - 1][index];
            if (target < 0) {
                StyleEntry e = styles()[index];
                e.color = classes[at] == 1 ? firstColor : secondColor;
                e.highlight = true;
                target = FindStyle(e);
                if (target == kNoStyle) target = doc_.AddStyle(e);
                // A full table: the character keeps its style.
                if (target == kNoStyle) target = index;
            }
            indices[at] = static_cast<std::uint8_t>(target);
        }
        doc_.SetCharStyles(first, indices);
    }
    doc_.SetModified(true);
    host_.Invalidate();
    return true;
}
