// The two colourings of the letters: "Colorier les syllabes" gives the syllables of each word
// two colours in turn, "Colorier les sons" gives each complex grapheme (ou, on, an, in, oi,
// oin, ch, gn, ph, au, ai, eu, ill) the colour of its sound; both may grey the silent
// letters. Only the letters' colour changes (the font colour of each character's style
// entry): highlights, underlines, frames and fonts stay as the teacher set them, and
// colouring twice gives what colouring once gave.
//
// A passage that begins or ends inside a word is cut as the whole word is, so that
// colouring a selection gives each word the colours that colouring the whole text gives it.
// The syllables of words joined by apostrophes alternate across them (l' | é-co-le).
#pragma once

#include "platform/Color.h"
#include "view/FrenchSyllables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LetterColouring {
    enum Kind : std::uint8_t { WrittenSyllables = 1, OralSyllables = 2, Sounds = 3 };
    Kind kind = WrittenSyllables;
    bool greySilent = false;
    platform::Color grey = 0;
    // The syllables' two colours, first syllable's first; or one colour per sound, in the
    // order of syllables::Sound (ou first, ill last).
    std::vector<platform::Color> colours;
};

// The grey of the silent letters.
inline constexpr platform::Color kSilentGrey = platform::MakeColor(160, 160, 160);

// The sounds' colours as they ship, in the order of syllables::Sound (ou first): ou red,
// on brown, an blue, in violet, oi green, oin teal, ch pink, gn olive, ph maroon, au gold,
// ai sky blue, eu dark green, ill purple.
std::array<platform::Color, syllables::kSoundCount> DefaultSoundColours();

// For characters first..last of text (numbered from 1, the part inside the text): the
// colour each one takes, or nothing for one that keeps its own (outside every word, or a
// plain letter when sounds are coloured). A colouring without its colours gives nothing.
std::vector<std::optional<platform::Color>> LetterColours(const std::string& text, int first, int last,
                                                          const LetterColouring& how,
                                                          const syllables::Syllabifier& syllabifier);
