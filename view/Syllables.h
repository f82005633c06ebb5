// The syllables of French words, as the syllable colouring paints them: which characters of
// a passage belong to a word, and which of a word's syllables, counted from its first, each
// one is in. A word is a run of letters, with the apostrophes that stand between two of them
// ("l'enfant", "aujourd'hui"); a passage that begins or ends inside a word is cut as the
// whole word is, so that colouring a selection gives each word the colours that colouring
// the whole text gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class HyphenationPatterns;
}

// For characters first..last of text (numbered from 1, the part inside the text): 0 for a
// character outside every word, 1 for one in an odd syllable of its word (the first, third…),
// 2 for one in an even syllable.
std::vector<std::uint8_t> SyllableClasses(const std::string& text, int first, int last,
                                          const platform::HyphenationPatterns& patterns);

// A word cut into its syllables with "-" between them (Windows-1252), as tests and reports
// show it.
std::string HyphenatedWord(const std::string& word, const platform::HyphenationPatterns& patterns);
