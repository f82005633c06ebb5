// The letters' colourings: which colour each letter of a passage takes (LetterColours), and
// the view's operation that re-points the letters to style entries of that font colour,
// recorded as one journal record.
#include "view/Syllables.h"

#include "view/Editor.h"
#include "view/Journal.h"

#include <algorithm>
#include <map>

using platform::Color;
using platform::MakeColor;

std::array<Color, syllables::kSoundCount> DefaultSoundColours()
{
    return {
        MakeColor(220, 0, 0),      // ou
        MakeColor(150, 75, 0),     // on
        MakeColor(0, 80, 230),     // an
        MakeColor(140, 40, 200),   // in
        MakeColor(0, 150, 60),     // oi
        MakeColor(0, 140, 140),    // oin
        MakeColor(230, 40, 140),   // ch
        MakeColor(128, 128, 0),    // gn
        MakeColor(128, 0, 64),     // ph
        MakeColor(200, 160, 0),    // au
        MakeColor(0, 170, 230),    // ai
        MakeColor(30, 100, 30),    // eu
        MakeColor(170, 0, 170),    // ill
    };
}

std::vector<std::optional<Color>> LetterColours(const std::string& text, int first, int last, const LetterColouring& how,
                                                const syllables::Syllabifier& syllabifier)
{
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(text.size()));
    std::vector<std::optional<Color>> out(static_cast<std::size_t>(std::max(0, last - first + 1)));
    const bool sounds = how.kind == LetterColouring::Sounds;
    if (out.empty() || how.colours.size() < (sounds ? std::size_t{syllables::kSoundCount} : std::size_t{2})) return out;
    const auto put = [&](int k, Color c) {  // k from 0 in the text
        if (k + 1 >= first && k + 1 <= last) out[static_cast<std::size_t>(k + 1 - first)] = c;
    };
    // The words that reach into the passage, with the whole of their apostrophe group.
    const std::vector<syllables::TextWord> words = syllables::WordsOf(text);
    const auto wordLast = [](const syllables::TextWord& w) { return w.start + w.length + (w.elided ? 1 : 0); };  // from 1
    // Only the groups that reach into the passage are cut.
    std::vector<bool> touched(words.empty() ? 0 : static_cast<std::size_t>(words.back().group) + 1, false);
    for (const syllables::TextWord& w : words)
        if (wordLast(w) >= first && w.start + 1 <= last) touched[static_cast<std::size_t>(w.group)] = true;
    int syllable = 0;  // counted across an apostrophe group
    int group = -1;
    for (const syllables::TextWord& w : words) {
        if (!touched[static_cast<std::size_t>(w.group)]) continue;
        if (w.group != group) {
            group = w.group;
            syllable = 0;
        }
        const syllables::CutWord cut =
            syllabifier.Cut(std::string_view(text).substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length)),
                            w.verbEnding);
        const std::vector<int>& cuts = how.kind == LetterColouring::OralSyllables ? cut.oral : cut.written;
        const bool inPassage = wordLast(w) >= first && w.start + 1 <= last;
        if (inPassage) {
            if (sounds) {
                for (const syllables::Grapheme& g : cut.graphemes) {
                    if (g.sound == syllables::Sound::None) continue;
                    for (int k = g.start; k < g.start + g.length; ++k)
                        put(w.start + k, how.colours[static_cast<std::size_t>(g.sound) - 1]);
                }
            } else {
                std::size_t c = 0;
                for (int k = 0; k < w.length; ++k) {
                    while (c < cuts.size() && cuts[c] <= k) ++c;
                    put(w.start + k, how.colours[static_cast<std::size_t>((syllable + static_cast<int>(c)) % 2)]);
                }
                if (w.elided) put(w.start + w.length, how.colours[static_cast<std::size_t>((syllable + static_cast<int>(cuts.size())) % 2)]);
            }
            if (how.greySilent) {
                for (int k = 0; k < w.length; ++k)
                    if (cut.silent[static_cast<std::size_t>(k)]) put(w.start + k, how.grey);
            }
        }
        syllable += static_cast<int>(cuts.size()) + 1;
    }
    return out;
}

void TEditeur::ColourLetters(int first, int last, const LetterColouring& how)
{
    services_.journal.RecordLetterColouring(*this, first, last, how);
    first = std::max(first, 1);
    last = std::min(last, Length());
    if (!styles().empty() && first <= last) {
        const std::vector<std::optional<Color>> colours = LetterColours(text(), first, last, how, syllables::ProgramSyllabifier());
        // Each character's own entry with the letter's colour as its font colour: the
        // decorations, their colour and the font's face, size and style stay. Each source
        // entry is looked up once per colour.
        std::vector<std::uint8_t> indices(colours.size());
        std::map<std::pair<std::uint8_t, Color>, std::uint8_t> made;
        for (int k = first; k <= last; ++k) {
            const std::size_t at = static_cast<std::size_t>(k - first);
            const std::uint8_t index = charStyles()[static_cast<std::size_t>(k)];
            indices[at] = index;
            if (!colours[at]) continue;
            const auto key = std::make_pair(index, *colours[at]);
            auto found = made.find(key);
            if (found == made.end()) {
                StyleEntry e = styles()[index];
                e.font.color = *colours[at];
                int target = FindStyle(e);
                if (target == kNoStyle) target = doc_.AddStyle(e);
                // A full table: the character keeps its style.
                if (target >= kNoStyle) target = index;
                found = made.emplace(key, static_cast<std::uint8_t>(target)).first;
            }
            indices[at] = found->second;
        }
        doc_.SetCharStyles(first, indices);
    }
    doc_.SetModified(true);
    host_.Invalidate();
}
