// Where French words may be cut, from libhyphen's hyphenation patterns (Debian's hyphen-fr),
// used to cut words into the syllables that the view colours.
//
// Patterns give hyphenation points, not spoken syllables: a syllable of one letter at either
// end of a word ("é-cole") is cut only where the patterns put a point there, and the patterns'
// own minimum distances from the word's ends are set to 1 so that they never hide one.
// Words are given and answered in Windows-1252 characters, whatever the pattern file's
// encoding; case does not matter. The patterns are read once and never change afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HyphenationPatterns {
public:
    // Reads a libhyphen pattern file; Loaded() says whether it could be read.
    explicit HyphenationPatterns(const std::string& path);
    ~HyphenationPatterns();
    HyphenationPatterns(const HyphenationPatterns&) = delete;
    HyphenationPatterns& operator=(const HyphenationPatterns&) = delete;

    bool Loaded() const { return dict_ != nullptr; }
    // The cuts of a word of Windows-1252 letters: for each cut, the number of characters
    // before it, in increasing order, none at 0 or at the word's length.
    std::vector<int> Cuts(std::string_view word) const;

private:
    struct Dict;
    Dict* dict_ = nullptr;
};

// A letter of a word, as the syllable colouring sees one (Windows-1252).
bool IsWordLetter(unsigned char c);
// An apostrophe (' or the typographic one) that joins letters into one word: "l'enfant".
bool IsWordApostrophe(unsigned char c);

// The French pattern file of hyphen-fr in folder (hyph_fr.dic, else another hyph_fr*.dic),
// or an empty string when there is none.
std::string FrenchPatternsPath(const std::string& folder = "/usr/share/hyphen");
// The French patterns, read at the first call; nullptr when they cannot be found or read.
const HyphenationPatterns* FrenchPatterns();
// Installs patterns (not owned) in place of the system's, or none with a null that is not
// the default; ResetFrenchPatterns gives the system's back.
void SetFrenchPatterns(const HyphenationPatterns* patterns);
void ResetFrenchPatterns();

}  // namespace platform
