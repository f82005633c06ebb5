// French words cut the way French schools teach them to read: each word is decoded into its
// graphemes first (the letters that make one sound: "ch", "ou", "ain", "eau", "ill"…), the
// graphemes are grouped into vowels and consonants, and the syllables are assembled from
// them with the school rules. No hyphenation patterns and no dictionary: the rules, and a
// small table of the words they get wrong, read from the data file "syllabes.txt".
//
//   - A consonant between two vowels begins the next syllable (a-mi, ta-xi, ca-hier).
//   - Two consonants are parted (par-tir, pom-me, ter-re), except the inseparable groups
//     bl br cl cr dr fl fr gl gr pl pr tr vr (ta-ble, é-cri-re) and the graphemes of two or
//     three letters, which are one consonant (ro-cher, mon-ta-gne, pa-pi-llon, pa-ille).
//     Of three or more, the last one, or the last inseparable group, goes to the next
//     syllable (ins-tant, ar-bre, mons-tre).
//   - Vowels said apart are parted (ré-cré-a-tion, po-è-te, gé-ant); "i", "u" and "ou"
//     before a vowel are said with it (pia-no, ca-mion, nua-ge, nuit, oui), except after a
//     consonant followed by r or l (cri-er, ou-vri-er, cru-el).
//   - The final mute "e" (with its silent "s", and the "nt" of a verb: "ils chantent") makes
//     a syllable of its own in the written form (ta-ble, pom-me, chan-tent) and is part of
//     the one before in the oral form (table, pomme, chantent); after a vowel it stays with
//     it in both (a-mie, pou-pée, jouent).
//
// Words are Windows-1252 letters, upper or lower case; the apostrophe is no letter: the
// caller ends a word at it ("l'" and "école"). Every answer has as many characters as the
// word given. Nothing here throws, and the work grows with the word's length only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace syllables {

// The complex sounds that "Colorier les sons" colours, in the order of their colours.
enum class Sound : std::uint8_t {
    None = 0,
    OU,   // ou où oû
    ON,   // on om
    AN,   // an am en em
    IN,   // in im yn ym ain aim ein eim un um, en after i, é or y (chien)
    OI,   // oi oî, and the o of oy before a vowel (voyage)
    OIN,  // oin
    CH,   // ch
    GN,   // gn
    PH,   // ph
    AU,   // au eau
    AI,   // ai aî ei eî ey, and the a of ay before a vowel (crayon)
    EU,   // eu eû œu œ oeu
    ILL,  // ill il ll said [j] (fille, paille, soleil)
};
inline constexpr int kSoundCount = 13;
// The sound's name as the dialog and the settings show it ("ou", "on"…); index 1..13.
const char* SoundName(Sound s);

// One grapheme of a word: characters start..start+length-1 (from 0).
struct Grapheme {
    int start = 0;
    int length = 1;
    bool vowel = false;  // a vowel sound: the core of a syllable
    bool muteE = false;  // the final mute e (it alone, its s or nt are silent consonants)
    Sound sound = Sound::None;
};

struct CutWord {
    std::vector<Grapheme> graphemes;
    // For each character: whether it is not heard (a final mute e, a final consonant that
    // is not said, the h, the e of "ge" before a, o or u).
    std::vector<bool> silent;
    // The characters that begin a syllable other than the first, in increasing order: the
    // written syllables and the oral ones.
    std::vector<int> written;
    std::vector<int> oral;
};

// The words whose rules fail, and the final consonants that are heard although a final
// consonant mostly is not ("bus", "huit"): the data file's two tables.
struct Exceptions {
    struct Cuts {
        std::vector<int> written, oral;
    };
    std::map<std::string, Cuts> words;      // lower case, Windows-1252
    std::set<std::string> heardFinals;      // lower case, Windows-1252
};

// Reads the data file's text (UTF-8). Lines starting with "#" and blank lines are skipped;
// "[coupes]" opens the table of words, one a line: "word ; written ; oral ; why", the
// syllables parted by "-"; "[finales prononcées]" opens the list of words whose final
// consonant is heard, separated by spaces. A line that does not spell its word is skipped,
// and its number goes into `refused` when given.
Exceptions ParseExceptions(std::string_view utf8, std::vector<int>* refused = nullptr);

class Syllabifier {
public:
    Syllabifier() = default;
    explicit Syllabifier(Exceptions exceptions) : exceptions_(std::move(exceptions)) {}

    // The word's graphemes, silent letters and syllables. verbEnding says that a final "ent"
    // is the ending of a verb ("ils chantent"): mute, like a final "e".
    CutWord Cut(std::string_view word, bool verbEnding = false) const;
    // The word with "-" between its syllables (written, or oral when `oral`).
    std::string Hyphenated(std::string_view word, bool oral, bool verbEnding = false) const;
    // The word with its complex graphemes in brackets and its silent letters in parentheses:
    // "[ch]a(t)", "gre[n]..." as qor-syllabes --sons prints it.
    std::string Sounds(std::string_view word, bool verbEnding = false) const;

    const Exceptions& exceptions() const { return exceptions_; }

private:
    Exceptions exceptions_;
};

// The syllabifier of the program: the rules with the exceptions of the data file
// "syllabes.txt" found through platform/DataFiles, read at the first call; the rules alone
// when the file is missing.
const Syllabifier& ProgramSyllabifier();

// A letter of a word (Windows-1252): the Latin letters with or without accents, œ, æ, ç.
bool IsLetter(unsigned char c);
// ' and ’ (0x92).
bool IsApostrophe(unsigned char c);
// The lower case of a Windows-1252 letter (the character itself otherwise).
unsigned char ToLower(unsigned char c);

// The words of a text as the colourings see them. A word is a run of letters; an apostrophe
// after a letter ends its word and belongs to it ("l'" of "l'école"). Consecutive words
// joined by apostrophes form one group, whose syllables alternate their colours across the
// apostrophes (l' | é-co-le: l' first colour, é second…). verbEnding is set for a word
// ending in "ent" that follows "ils", "elles" or "qu'ils"/"qu'elles", possibly with the
// pronouns and "ne" between ("ils ne les mangent"), or that comes right after a plural noun
// opened by a plural determiner ("les petits chats dorment"), unless it ends in -ement.
struct TextWord {
    int start = 0;   // from 0, in the text
    int length = 0;  // letters only
    bool elided = false;  // an apostrophe follows, at start + length
    int group = 0;        // words of the same apostrophe group share it
    bool verbEnding = false;
};
std::vector<TextWord> WordsOf(std::string_view text);

}  // namespace syllables
