// The French syllabifier: graphemes, then vowel and consonant groups, then the school rules
// (view/FrenchSyllables.h says which). Every step works on the lower-case copy of the word,
// which has the word's length, so that positions are the word's own.
#include "view/FrenchSyllables.h"

#include "platform/DataFiles.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace syllables {

namespace {

// Windows-1252 letters with accents, as the rules name them.
constexpr unsigned char a_grave = 0xE0, a_circ = 0xE2, a_uml = 0xE4, ae = 0xE6, c_ced = 0xE7, e_grave = 0xE8,
                        e_acute = 0xE9, e_circ = 0xEA, e_uml = 0xEB, i_circ = 0xEE, i_uml = 0xEF, o_circ = 0xF4,
                        o_uml = 0xF6, u_grave = 0xF9, u_circ = 0xFB, u_uml = 0xFC, y_uml = 0xFF, oe = 0x9C;

bool IsVowelLetter(unsigned char c)
{
    switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
    case a_grave: case a_circ: case a_uml: case ae: case e_grave: case e_acute: case e_circ: case e_uml:
    case i_circ: case i_uml: case o_circ: case o_uml: case u_grave: case u_circ: case u_uml: case y_uml: case oe:
        return true;
    default: return false;
    }
}

bool IsPlainE(unsigned char c) { return c == 'e'; }
bool IsI(unsigned char c) { return c == 'i' || c == i_circ; }
bool IsU(unsigned char c) { return c == 'u' || c == u_circ; }

// The first consonant of an inseparable group, and its second.
bool IsGroupFirst(const std::string& g)
{
    static const std::set<std::string> firsts = {"b", "c", "d", "f", "g", "k", "p", "t", "v", "ch", "ph", "th"};
    return firsts.count(g) != 0;
}
bool Inseparable(const std::string& a, const std::string& b)
{
    if (b != "l" && b != "r") return false;
    if (!IsGroupFirst(a)) return false;
    // dl, tl and vl are no groups: they are parted (ad-li-b, at-las).
    if (b == "l" && (a == "d" || a == "t" || a == "v" || a == "th")) return false;
    return true;
}

// The word being read: its lower-case letters and the graphemes found so far.
class Reader {
public:
    Reader(std::string_view word, bool verbEnding) : w_(word.size(), '\0'), verb_(verbEnding)
    {
        for (std::size_t i = 0; i < word.size(); ++i) w_[i] = static_cast<char>(ToLower(static_cast<unsigned char>(word[i])));
    }

    CutWord Read(const Exceptions& exceptions);

private:
    unsigned char At(int i) const
    {
        return i >= 0 && i < static_cast<int>(w_.size()) ? static_cast<unsigned char>(w_[static_cast<std::size_t>(i)]) : 0;
    }
    bool Vowel(int i) const { return IsVowelLetter(At(i)); }
    bool Starts(int i, std::string_view s) const
    {
        return i >= 0 && static_cast<std::size_t>(i) + s.size() <= w_.size() && std::string_view(w_).substr(static_cast<std::size_t>(i), s.size()) == s;
    }
    int Size() const { return static_cast<int>(w_.size()); }
    // An n or m at i closes a nasal vowel: neither a vowel nor n or m follows it.
    bool NasalCloser(int i) const
    {
        const unsigned char c = At(i);
        if (c != 'n' && c != 'm') return false;
        const unsigned char next = At(i + 1);
        return !IsVowelLetter(next) && next != 'n' && next != 'm';
    }
    void Add(int start, int length, bool vowel, Sound sound = Sound::None)
    {
        Grapheme g;
        g.start = start;
        g.length = length;
        g.vowel = vowel;
        g.sound = sound;
        out_.graphemes.push_back(g);
    }
    bool PreviousIsVowel() const { return !out_.graphemes.empty() && out_.graphemes.back().vowel; }
    // "ill" or a final "il" read as [j] after a vowel: its length, 0 when none starts at i.
    int YodAfterVowel(int i) const
    {
        if (!IsI(At(i)) || At(i + 1) != 'l') return 0;
        if (At(i + 2) == 'l') return 3;
        if (i + 2 == Size() || (i + 3 == Size() && At(i + 2) == 's')) return 2;
        return 0;
    }
    // Reads the graphemes of characters [0, end).
    void Graphemes(int end);
    // The vowel grapheme at i, after which reading goes on.
    int VowelAt(int i);
    // The consonant grapheme at i.
    int ConsonantAt(int i);
    void SilentLetters(int stemEnd);
    void Syllables(const Exceptions& exceptions);

    std::string w_;
    bool verb_;
    CutWord out_;
};

int Reader::VowelAt(int i)
{
    const unsigned char c = At(i);
    // A vowel before "ill" or a final "il" ([j]) is a vowel alone: pa-ille, so-leil.
    auto yodNext = [&](int k) { return YodAfterVowel(k) > 0; };
    if (c == 'e' && Starts(i, "eau")) {
        Add(i, 3, true, Sound::AU);
        return i + 3;
    }
    if (c == 'o' && (At(i + 1) == 'i' || At(i + 1) == i_circ)) {
        if (At(i + 2) == 'n' && NasalCloser(i + 2)) {
            Add(i, 3, true, Sound::OIN);
            return i + 3;
        }
        if (!yodNext(i + 1)) {
            Add(i, 2, true, Sound::OI);
            return i + 2;
        }
    }
    if (c == 'o' && (At(i + 1) == 'u' || At(i + 1) == u_grave || At(i + 1) == u_circ)) {
        Add(i, 2, true, Sound::OU);
        return i + 2;
    }
    if ((c == 'o' && At(i + 1) == 'e' && At(i + 2) == 'u') ) {
        Add(i, 3, true, Sound::EU);
        return i + 3;
    }
    if (c == oe) {
        const int length = At(i + 1) == 'u' ? 2 : 1;
        Add(i, length, true, Sound::EU);
        return i + length;
    }
    if (c == 'e' && (At(i + 1) == 'u' || At(i + 1) == u_circ)) {
        Add(i, 2, true, Sound::EU);
        return i + 2;
    }
    if (c == 'a' && At(i + 1) == 'u') {
        Add(i, 2, true, Sound::AU);
        return i + 2;
    }
    if ((c == 'a' || c == 'e') && (At(i + 1) == 'i' || At(i + 1) == i_circ) && !yodNext(i + 1)) {
        if ((At(i + 2) == 'n' || At(i + 2) == 'm') && NasalCloser(i + 2)) {
            Add(i, 3, true, Sound::IN);
            return i + 3;
        }
        Add(i, 2, true, Sound::AI);
        return i + 2;
    }
    // ay, oy, uy before a vowel: the vowel, then y said [j] beginning the next syllable
    // (cra-yon, vo-ya-ge, tu-yau); ay and ey elsewhere say [ɛ] (po-ney).
    if ((c == 'a' || c == 'o' || c == 'u') && At(i + 1) == 'y' && Vowel(i + 2)) {
        Add(i, 1, true, c == 'a' ? Sound::AI : c == 'o' ? Sound::OI : Sound::None);
        return i + 1;
    }
    if ((c == 'a' || c == 'e') && At(i + 1) == 'y') {
        Add(i, 2, true, Sound::AI);
        return i + 2;
    }
    // Nasal vowels: the vowel and its n or m, when neither a vowel nor another n or m follows.
    if ((c == 'a' || c == 'e') && NasalCloser(i + 1)) {
        // en after i, é or y says [ɛ̃] (chien, lycéen, moyen).
        const unsigned char before = At(i - 1);
        const bool in = c == 'e' && i > 0 && (IsI(before) || before == e_acute || before == 'y');
        Add(i, 2, true, in ? Sound::IN : Sound::AN);
        return i + 2;
    }
    if (c == 'o' && NasalCloser(i + 1)) {
        Add(i, 2, true, Sound::ON);
        return i + 2;
    }
    if ((c == 'i' || c == 'y') && NasalCloser(i + 1)) {
        Add(i, 2, true, Sound::IN);
        return i + 2;
    }
    // A final um says [ɔm] (album): no nasal vowel.
    if (c == 'u' && NasalCloser(i + 1) && !(At(i + 1) == 'm' && i + 2 == Size())) {
        Add(i, 2, true, Sound::IN);
        return i + 2;
    }
    // An i before ll said [j] after a consonant: fi-lle, pa-pi-llon. The ll is read next.
    if (IsI(c) && Starts(i + 1, "ll") && Vowel(i + 3) && !PreviousIsVowel()) {
        Add(i, 1, true, Sound::ILL);
        return i + 1;
    }
    Add(i, 1, true);
    return i + 1;
}

int Reader::ConsonantAt(int i)
{
    const unsigned char c = At(i);
    const unsigned char n = At(i + 1);
    if (c == 'c' && n == 'h') {
        // ch before r or l says [k] (chrétien): no [ʃ] to colour.
        Add(i, 2, false, At(i + 2) == 'r' || At(i + 2) == 'l' ? Sound::None : Sound::CH);
        return i + 2;
    }
    if (c == 'p' && n == 'h') {
        Add(i, 2, false, Sound::PH);
        return i + 2;
    }
    if ((c == 't' || c == 'r' || c == 'k' || c == 's') && n == 'h') {
        Add(i, 2, false);
        return i + 2;
    }
    if (c == 'g' && n == 'n') {
        Add(i, 2, false, Sound::GN);
        return i + 2;
    }
    if (c == 'q' && n == 'u') {
        Add(i, 2, false);
        return i + 2;
    }
    if (c == 'g' && n == 'u' && (IsPlainE(At(i + 2)) || IsI(At(i + 2)) || At(i + 2) == e_acute || At(i + 2) == e_grave ||
                                 At(i + 2) == e_circ || At(i + 2) == 'y')) {
        Add(i, 2, false);
        return i + 2;
    }
    // ge before a, o or u says [ʒ]; its e is silent (pi-geon).
    if (c == 'g' && n == 'e' && (At(i + 2) == 'a' || At(i + 2) == 'o' || At(i + 2) == 'u' || At(i + 2) == a_circ)) {
        Add(i, 2, false);
        return i + 2;
    }
    // ll said [j] after the vowel i (fi-lle): one consonant.
    if (c == 'l' && n == 'l' && !out_.graphemes.empty() && out_.graphemes.back().sound == Sound::ILL) {
        Add(i, 2, false, Sound::ILL);
        return i + 2;
    }
    // ill and a final il after a vowel: [j], one consonant (pa-ille, so-leil).
    if (PreviousIsVowel()) {
        if (const int length = YodAfterVowel(i)) {
            Add(i, length, false, Sound::ILL);
            return i + length;
        }
    }
    // y at the word's start before a vowel, or between vowels: [j] (yeux, cra-yon).
    if (c == 'y') {
        Add(i, 1, false);
        return i + 1;
    }
    Add(i, 1, false);
    return i + 1;
}

void Reader::Graphemes(int end)
{
    int i = 0;
    while (i < end) {
        const unsigned char c = At(i);
        const bool yConsonant = c == 'y' && Vowel(i + 1) && (i == 0 || Vowel(i - 1));
        const bool yod = PreviousIsVowel() && YodAfterVowel(i) > 0;
        if (IsVowelLetter(c) && !yConsonant && !yod) {
            i = VowelAt(i);
        } else {
            i = ConsonantAt(i);
        }
        // A grapheme never runs into the mute ending.
        if (i > end) {
            Grapheme& g = out_.graphemes.back();
            g.length = end - g.start;
            i = end;
        }
    }
}

void Reader::SilentLetters(int stemEnd)
{
    out_.silent.assign(w_.size(), false);
    for (const Grapheme& g : out_.graphemes) {
        if (g.muteE) out_.silent[static_cast<std::size_t>(g.start)] = true;
        if (!g.vowel && g.length == 1 && At(g.start) == 'h') out_.silent[static_cast<std::size_t>(g.start)] = true;
        if (!g.vowel && g.length == 2 && At(g.start) == 'g' && At(g.start + 1) == 'e')
            out_.silent[static_cast<std::size_t>(g.start + 1)] = true;
    }
    // The s and nt after a mute e.
    for (int k = stemEnd; k < Size(); ++k)
        if (!IsPlainE(At(k))) out_.silent[static_cast<std::size_t>(k)] = true;
}

void Reader::Syllables(const Exceptions& exceptions)
{
    const std::vector<Grapheme>& gs = out_.graphemes;
    // The syllables' cores: vowel graphemes, one or more. A mute e right after a vowel, and
    // i, u or ou said with the vowel that follows, join the core before them.
    std::vector<std::pair<int, int>> cores;  // first and last grapheme
    for (int k = 0; k < static_cast<int>(gs.size()); ++k) {
        if (!gs[static_cast<std::size_t>(k)].vowel) continue;
        if (!cores.empty() && cores.back().second == k - 1) {
            const Grapheme& before = gs[static_cast<std::size_t>(k - 1)];
            const Grapheme& g = gs[static_cast<std::size_t>(k)];
            const unsigned char b = At(before.start);
            bool join = g.muteE;
            const bool glide = before.length == 1 && (IsI(b) || IsU(b) || b == 'y');
            const bool ou = before.sound == Sound::OU;
            if (!join && (glide || ou)) {
                // After a consonant and its r or l, the glide is said apart: cri-er, cru-el.
                bool afterGroup = false;
                int gi = k - 2;
                if (gi >= 1 && !gs[static_cast<std::size_t>(gi)].vowel && !gs[static_cast<std::size_t>(gi - 1)].vowel) {
                    const auto text = [&](const Grapheme& x) { return w_.substr(static_cast<std::size_t>(x.start), static_cast<std::size_t>(x.length)); };
                    afterGroup = Inseparable(text(gs[static_cast<std::size_t>(gi - 1)]), text(gs[static_cast<std::size_t>(gi)]));
                }
                const bool startsWord = k - 1 == 0;
                const bool ui = IsU(b) && (IsI(At(g.start)));
                const bool ouI = ou && (IsI(At(g.start)) && (g.length == 1 || g.sound == Sound::IN));
                if (ui) join = true;
                else if (ou) join = ouI && !afterGroup;
                else join = !afterGroup && !startsWord;
            }
            if (join) {
                cores.back().second = k;
                continue;
            }
        }
        cores.push_back({k, k});
    }
    out_.written.clear();
    for (std::size_t c = 1; c < cores.size(); ++c) {
        const int a = cores[c - 1].second, b = cores[c].first;
        const int consonants = b - a - 1;
        int startGrapheme = b;
        if (consonants == 1) {
            startGrapheme = b - 1;
        } else if (consonants >= 2) {
            const auto text = [&](int x) {
                const Grapheme& g = gs[static_cast<std::size_t>(x)];
                return w_.substr(static_cast<std::size_t>(g.start), static_cast<std::size_t>(g.length));
            };
            startGrapheme = Inseparable(text(b - 2), text(b - 1)) ? b - 2 : b - 1;
        }
        out_.written.push_back(gs[static_cast<std::size_t>(startGrapheme)].start);
    }
    out_.oral = out_.written;
    if (!cores.empty() && cores.size() >= 2 && gs[static_cast<std::size_t>(cores.back().first)].muteE) out_.oral.pop_back();

    const auto found = exceptions.words.find(w_);
    if (found != exceptions.words.end()) {
        out_.written = found->second.written;
        out_.oral = found->second.oral;
        // A grapheme that the exception cuts in two was no grapheme: the ll of "vil-le" is
        // two l, and its i no part of an ill.
        for (std::size_t k = 0; k < out_.graphemes.size(); ++k) {
            Grapheme& g = out_.graphemes[k];
            for (int c : out_.written) {
                if (c > g.start && c < g.start + g.length) {
                    if (g.sound == Sound::ILL && k > 0 && out_.graphemes[k - 1].sound == Sound::ILL)
                        out_.graphemes[k - 1].sound = Sound::None;
                    g.sound = Sound::None;
                }
            }
        }
    }
}

CutWord Reader::Read(const Exceptions& exceptions)
{
    const int n = Size();
    // The mute ending: a final e, es, or the ent of a verb, after a word that has a vowel
    // of its own before it.
    int stemEnd = n;
    auto hasVowelBefore = [&](int end) {
        // The u of qu and gu is no vowel of its own: "que" has no mute e.
        for (int k = 0; k < end; ++k)
            if (IsVowelLetter(At(k)) && !(At(k) == 'u' && (At(k - 1) == 'q' || At(k - 1) == 'g'))) return true;
        return false;
    };
    if (n >= 2 && IsPlainE(At(n - 1)) && hasVowelBefore(n - 1)) stemEnd = n - 1;
    else if (n >= 3 && Starts(n - 2, "es") && hasVowelBefore(n - 2)) stemEnd = n - 2;
    else if (verb_ && n >= 4 && Starts(n - 3, "ent") && hasVowelBefore(n - 3)) stemEnd = n - 3;
    // "ée", "ie"…: the e is still mute; "ue" after g or q, "ee": same.
    Graphemes(stemEnd);
    if (stemEnd < n) {
        Add(stemEnd, 1, true);
        out_.graphemes.back().muteE = true;
        for (int k = stemEnd + 1; k < n; ++k) Add(k, 1, false);
    }
    SilentLetters(stemEnd);

    // Final consonants that are not heard: s, t, d, x, z, p (chat, loup, nez, deux), c and g
    // after a nasal vowel (blanc, long), g before such a t (doigt, vingt), and the r of a
    // final er in a word of more than one syllable (chanter, premier, but mer).
    Syllables(exceptions);
    if (exceptions.heardFinals.count(w_) == 0 && stemEnd == n) {
        int k = static_cast<int>(out_.graphemes.size()) - 1;
        auto letter = [&](int gi) -> unsigned char {
            const Grapheme& g = out_.graphemes[static_cast<std::size_t>(gi)];
            return g.vowel || g.length != 1 ? 0 : At(g.start);
        };
        bool any = false;
        while (k >= 1) {
            const unsigned char c = letter(k);
            if (c == 's' || c == 't' || c == 'd' || c == 'x' || c == 'z' || c == 'p') {
                out_.silent[static_cast<std::size_t>(out_.graphemes[static_cast<std::size_t>(k)].start)] = true;
                any = true;
                --k;
                continue;
            }
            const Grapheme& before = out_.graphemes[static_cast<std::size_t>(k - 1)];
            const bool nasal = before.vowel && before.length >= 2 &&
                               (At(before.start + before.length - 1) == 'n' || At(before.start + before.length - 1) == 'm');
            if ((c == 'c' || c == 'g') && (nasal || (c == 'g' && any))) {
                out_.silent[static_cast<std::size_t>(out_.graphemes[static_cast<std::size_t>(k)].start)] = true;
                --k;
                continue;
            }
            if (c == 'r' && before.vowel && before.length == 1 && IsPlainE(At(before.start)) && !out_.written.empty()) {
                out_.silent[static_cast<std::size_t>(out_.graphemes[static_cast<std::size_t>(k)].start)] = true;
            }
            break;
        }
    }
    return out_;
}

std::string Lower(std::string_view word)
{
    std::string s(word);
    for (char& c : s) c = static_cast<char>(ToLower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// "é-co-le" as the letters "école" and the cuts {1, 3}; false when it spells another word.
bool ParseCuts(const std::string& hyphenated, const std::string& word, std::vector<int>& cuts)
{
    cuts.clear();
    std::string letters;
    for (char c : hyphenated) {
        if (c == '-') {
            if (letters.empty() || (!cuts.empty() && cuts.back() == static_cast<int>(letters.size()))) return false;
            cuts.push_back(static_cast<int>(letters.size()));
        } else {
            letters += c;
        }
    }
    if (!cuts.empty() && cuts.back() == static_cast<int>(letters.size())) return false;
    return Lower(letters) == word;
}

}  // namespace

const char* SoundName(Sound s)
{
    static const char* const names[] = {"", "ou", "on", "an", "in", "oi", "oin", "ch", "gn", "ph", "au", "ai", "eu", "ill"};
    const auto i = static_cast<std::size_t>(s);
    return i < std::size(names) ? names[i] : "";
}

bool IsLetter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool IsApostrophe(unsigned char c) { return c == '\'' || c == 0x92; }

unsigned char ToLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

Exceptions ParseExceptions(std::string_view utf8, std::vector<int>* refused)
{
    Exceptions e;
    enum { None, Words, Finals } section = None;
    std::istringstream in{std::string(utf8)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = Trim(platform::Utf8ToWin1252(line));
        if (text.empty() || text[0] == '#') continue;
        if (text == "[coupes]") {
            section = Words;
            continue;
        }
        if (text == "[finales prononc\xE9" "es]") {
            section = Finals;
            continue;
        }
        if (section == Finals) {
            std::istringstream words(text);
            std::string w;
            while (words >> w) e.heardFinals.insert(Lower(w));
            continue;
        }
        bool ok = false;
        if (section == Words) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            for (;;) {
                const std::size_t bar = text.find(';', from);
                fields.push_back(Trim(std::string_view(text).substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
                if (bar == std::string::npos) break;
                from = bar + 1;
            }
            if (fields.size() >= 3 && !fields[0].empty()) {
                const std::string word = Lower(fields[0]);
                Exceptions::Cuts cuts;
                ok = std::all_of(word.begin(), word.end(), [](char c) { return IsLetter(static_cast<unsigned char>(c)); }) &&
                     ParseCuts(fields[1], word, cuts.written) && ParseCuts(fields[2], word, cuts.oral);
                if (ok) e.words[word] = cuts;
            }
        }
        if (!ok && refused) refused->push_back(number);
    }
    return e;
}

CutWord Syllabifier::Cut(std::string_view word, bool verbEnding) const
{
    if (word.empty()) return {};
    Reader reader(word, verbEnding);
    return reader.Read(exceptions_);
}

std::string Syllabifier::Hyphenated(std::string_view word, bool oral, bool verbEnding) const
{
    const CutWord cut = Cut(word, verbEnding);
    const std::vector<int>& cuts = oral ? cut.oral : cut.written;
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

std::string Syllabifier::Sounds(std::string_view word, bool verbEnding) const
{
    const CutWord cut = Cut(word, verbEnding);
    std::string out;
    const auto& gs = cut.graphemes;
    for (std::size_t i = 0; i < gs.size(); ++i) {
        const Grapheme& g = gs[i];
        const bool complex = g.sound != Sound::None;
        // The i and the ll of "fille" are one sound: one pair of brackets.
        const bool joinsBefore = complex && i > 0 && gs[i - 1].sound == g.sound && g.sound == Sound::ILL;
        const bool joinsAfter = complex && i + 1 < gs.size() && gs[i + 1].sound == g.sound && g.sound == Sound::ILL;
        if (complex && !joinsBefore) out += '[';
        for (int k = g.start; k < g.start + g.length; ++k) {
            const bool silent = cut.silent[static_cast<std::size_t>(k)];
            if (silent) out += '(';
            out += word[static_cast<std::size_t>(k)];
            if (silent) out += ')';
        }
        if (complex && !joinsAfter) out += ']';
    }
    return out;
}

const Syllabifier& ProgramSyllabifier()
{
    // Read once, at the first colouring, and kept for the whole run.
    static const Syllabifier program = [] {
        const std::string path = platform::FindDataFile("syllabes.txt");
        if (path.empty()) return Syllabifier();
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return Syllabifier(ParseExceptions(text.str()));
    }();
    return program;
}

std::vector<TextWord> WordsOf(std::string_view text)
{
    std::vector<TextWord> words;
    const int n = static_cast<int>(text.size());
    const auto at = [&](int i) { return static_cast<unsigned char>(text[static_cast<std::size_t>(i)]); };
    int group = 0;
    int i = 0;
    while (i < n) {
        if (!IsLetter(at(i))) {
            ++i;
            continue;
        }
        TextWord w;
        w.start = i;
        while (i < n && IsLetter(at(i))) ++i;
        w.length = i - w.start;
        const bool joined = !words.empty() && words.back().elided && words.back().start + words.back().length + 1 == w.start;
        w.group = joined ? words.back().group : ++group;
        if (i < n && IsApostrophe(at(i))) {
            w.elided = true;
            ++i;
        }
        words.push_back(w);
    }
    // A final ent after a subject pronoun of the plural: the verb's mute ending.
    const auto lower = [&](const TextWord& w) { return Lower(text.substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length))); };
    static const std::set<std::string> between = {"ne", "n", "se", "s", "les", "leur", "lui", "la", "le", "l", "y", "en",
                                                  "me", "m", "te", "t", "nous", "vous"};
    static const std::set<std::string> plurals = {"les", "des", "ces", "mes", "tes", "ses", "nos", "vos", "leurs",
                                                  "plusieurs", "quelques", "deux", "trois", "quatre", "cinq"};
    const auto endsWith = [](const std::string& w, std::string_view end) {
        return w.size() >= end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0;
    };
    // Only spaces between words j and j + 1: the same clause.
    const auto adjacent = [&](std::size_t j) {
        for (int i = words[j].start + words[j].length; i < words[j + 1].start; ++i)
            if (text[static_cast<std::size_t>(i)] != ' ') return false;
        return true;
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string w = lower(words[k]);
        if (w.size() < 4 || !endsWith(w, "ent")) continue;
        // Right after a plural noun that a plural determiner opens ("les chats dorment", "mes
        // amis jouent"); an adverb in -ement (lentement) is no verb.
        if (k >= 2 && !endsWith(w, "ement") && !endsWith(w, "amment") && !endsWith(w, "emment") && adjacent(k - 1)) {
            const std::string noun = lower(words[k - 1]);
            if ((endsWith(noun, "s") || endsWith(noun, "x")) && plurals.count(noun) == 0) {
                for (std::size_t j = k - 1; j-- > 0 && k - 1 - j <= 2 && adjacent(j);) {
                    if (plurals.count(lower(words[j]))) {
                        words[k].verbEnding = true;
                        break;
                    }
                }
                if (words[k].verbEnding) continue;
            }
        }
        for (std::size_t j = k; j-- > 0 && k - j <= 4;) {
            const std::string p = lower(words[j]);
            if (p == "ils" || p == "elles") {
                words[k].verbEnding = true;
                break;
            }
            if (between.count(p) == 0) break;
        }
    }
    return words;
}

}  // namespace syllables
