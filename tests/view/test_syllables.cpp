// French words cut as schools teach them (view/FrenchSyllables): the graphemes and the
// silent letters that the rules find, the exceptions file read line by line, words of a
// running text with their apostrophes and verb endings, any string of letters cut without
// fault; and the colourings of the letters (view/Syllables): the colour each letter takes,
// the view's entries that change only their font colour, the table full, one journal
// record undone and redone as one step. The table of school words is checked through
// qor-syllabes (tools/check-syllables.sh).
#include "ViewFixture.h"
#include "view/FrenchSyllables.h"
#include "view/Syllables.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

using namespace platform;
using syllables::Sound;
using syllables::Syllabifier;

namespace {

// Marks recognises a letter's treatment by its colour alone and tests these two first. They must
// differ from each other, from the silent grey and from the colours of the sounds, or a letter
// would get the wrong mark.
constexpr Color kPink = MakeColor(255, 180, 180);
constexpr Color kBlue = MakeColor(0, 80, 230);

// The rules with no exceptions at all, so that a failing row points to a rule and not to the data
// file. Built on the first call and shared by the tests.
const Syllabifier& Rules()
{
    static const Syllabifier rules;
    return rules;
}

// The syllabifier with the shipped exceptions file.
const Syllabifier& Shipped()
{
    // The file is looked for under QOR_SOURCE_DIR, or under the working directory when the
    // variable is not set. It is opened as binary so that the parser gets its bytes unchanged,
    // line ends included.
    static const Syllabifier shipped = [] {
        const char* source = std::getenv("QOR_SOURCE_DIR");
        std::ifstream file(std::string(source ? source : ".") + "/data/syllabes.txt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // A file that cannot be opened gives an empty text, which would otherwise pass for a file
        // without exceptions and make rows fail for no visible reason. After a throw the static is
        // still unset, so the next call tries again.
        if (text.str().empty()) throw std::runtime_error("data/syllabes.txt not found (QOR_SOURCE_DIR)");
        return Syllabifier(syllables::ParseExceptions(text.str()));
    }();
    return shipped;
}

// By default the written syllables with silent letters left in their syllable's colour. The two
// colours are taken in turn, pink first.
LetterColouring Syllables(bool oral = false, bool grey = false)
{
    LetterColouring how;
    how.kind = oral ? LetterColouring::OralSyllables : LetterColouring::WrittenSyllables;
    how.greySilent = grey;
    how.grey = kSilentGrey;
    how.colours = {kPink, kBlue};
    return how;
}

LetterColouring Sounds(bool grey = false)
{
    LetterColouring how;
    how.kind = LetterColouring::Sounds;
    how.greySilent = grey;
    how.grey = kSilentGrey;
    const auto palette = DefaultSoundColours();
    // A sound's colour is found by its place in the list, so the palette is copied whole and in
    // its own order.
    how.colours.assign(palette.begin(), palette.end());
    return how;
}

// Each character's colour as a mark: '1' and '2' the syllables' colours, 'g' grey, '.'
// none, the sound's first letter in upper case for a sound ('O' ou, 'N' on, 'A' an, 'I' in,
// 'W' oi, 'J' oin, 'C' ch, 'G' gn, 'F' ph, 'U' au, 'E' ai, 'X' eu, 'L' ill).
std::string Marks(const std::vector<std::optional<Color>>& colours)
{
    const auto palette = DefaultSoundColours();
    // Parallel to the palette: letter i stands for colour i, so a sound added to the palette needs
    // its letter here at the same place.
    static const char sounds[] = "ONAIWJCGFUEXL";
    std::string s;
    for (const auto& c : colours) {
        // Stays '?' for a colour that belongs to none of the groups, so that an unexpected colour
        // shows in the compared string.
        char m = '?';
        if (!c) m = '.';
        else if (*c == kPink) m = '1';
        else if (*c == kBlue) m = '2';
        else if (*c == kSilentGrey) m = 'g';
        else
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (palette[i] == *c) m = sounds[i];
        s += m;
    }
    return s;
}

// The default range ends far beyond the texts used here and relies on being clipped to the text,
// so the result has one mark per character.
std::string MarksOf(const std::string& text, const LetterColouring& how, int first = 1, int last = 1 << 20)
{
    return Marks(LetterColours(text, first, last, how, Shipped()));
}

}  // namespace

// Cuts that the rules make on their own, for the cases where a rule can go wrong: case and
// accents, œ and ç, the graphemes of two and three letters, vowels said apart or together,
// the mute endings.
TEST(FrenchSyllables, TheRulesCutTheHardCasesOfTheSchoolRules)
{
    // The words are in Windows-1252, one byte per letter. Some literals are split because a
    // hexadecimal escape takes in all the hex digits after it: "\xC9" "COLE" written in one piece
    // would swallow the C.
    struct Row {
        std::string word, written, oral, checks;
    };
    const Row rows[] = {
        {"\xC9" "COLE", "\xC9-CO-LE", "\xC9-COLE", "upper case with an accent"},
        {"Papillon", "Pa-pi-llon", "Pa-pi-llon", "ll after i stays with its sound"},
        {"gar\xE7on", "gar-\xE7on", "gar-\xE7on", "\xE7 is a consonant"},
        {"c\x9C" "ur", "c\x9C" "ur", "c\x9C" "ur", "\x9Cu is one vowel"},
        {"\x8C" "UF", "\x8C" "UF", "\x8C" "UF", "\x8C in upper case"},
        {"ta" "xi", "ta-xi", "ta-xi", "x between vowels begins the next syllable"},
        {"r\xE9" "cr\xE9" "ation", "r\xE9-cr\xE9-a-tion", "r\xE9-cr\xE9-a-tion", "\xE9-a said apart, tion one syllable"},
        {"po\xE8te", "po-\xE8-te", "po-\xE8te", "o-\xE8 said apart"},
        {"arbre", "ar-bre", "arbre", "br is inseparable, the mute e joins it orally"},
        {"instant", "ins-tant", "ins-tant", "of three consonants the last begins the syllable"},
        {"monstre", "mons-tre", "monstre", "... or the last inseparable group"},
        {"crayon", "cra-yon", "cra-yon", "y between vowels"},
        {"noyau", "no-yau", "no-yau", "oy before a vowel"},
        {"pyjama", "py-ja-ma", "py-ja-ma", "y between consonants is a vowel"},
        {"grenouille", "gre-nou-ille", "gre-nouille", "ill after a vowel is one consonant"},
        {"soleil", "so-leil", "so-leil", "final il after a vowel"},
        {"montagne", "mon-ta-gne", "mon-tagne", "gn is one consonant"},
        {"pigeon", "pi-geon", "pi-geon", "ge before o"},
        {"guitare", "gui-ta-re", "gui-tare", "gu before i"},
        {"cri" "er", "cri-er", "cri-er", "i said apart after cr"},
        {"piano", "pia-no", "pia-no", "i said with the vowel after one consonant"},
        {"nuit", "nuit", "nuit", "ui is one syllable"},
        {"pluie", "pluie", "pluie", "... also after pl, and a mute e after a vowel stays"},
        {"jouer", "jou-er", "jou-er", "ou before e said apart"},
        {"oui", "oui", "oui", "ou before i said together"},
        {"pomme", "pom-me", "pomme", "double consonants part"},
        {"ann\xE9" "e", "an-n\xE9" "e", "an-n\xE9" "e", "an before n is no nasal vowel; \xE9" "e one syllable"},
        {"tables", "ta-bles", "tables", "the es of a plural"},
        {"le", "le", "le", "a word of one vowel has no mute e"},
        {"que", "que", "que", "nor has que: the u of qu is no vowel"},
        {"pff", "pff", "pff", "no vowel at all: one piece"},
        {"a", "a", "a", "one letter"},
        {"album", "al-bum", "al-bum", "final um"},
    };
    for (const Row& row : rows) {
        // The flag chooses the oral cut, which joins a last syllable that has only a mute e to the
        // one before. "arbre" is ar-bre in writing and a single piece orally.
        EXPECT_EQ(Rules().Hyphenated(row.word, false), row.written) << row.checks;
        EXPECT_EQ(Rules().Hyphenated(row.word, true), row.oral) << row.checks;
    }
}

// The graphemes and silent letters as qor-syllabes --sons prints them: complex graphemes in
// brackets, silent letters in parentheses.
TEST(FrenchSyllables, GraphemesAndSilentLetters)
{
    struct Row {
        std::string word, sounds, checks;
        // Whether a final "ent" is a verb's cannot be seen from the word alone, so the caller says
        // it. "chantent" with the flag has three silent letters, while "moment" without it ends in
        // a nasal vowel and a silent t.
        bool verb = false;
    };
    const Row rows[] = {
        {"chocolat", "[ch]ocola(t)", "ch, and a final t"},
        {"fille", "f[ill](e)", "i and ll said [ij] are one sound"},
        {"paille", "pa[ill](e)", "ill after a"},
        {"oiseau", "[oi]s[eau]", "oi and eau"},
        {"moins", "m[oin](s)", "oin"},
        {"avoine", "av[oi]n(e)", "oi before n and a vowel: no oin"},
        {"peinture", "p[ein]tur(e)", "ein"},
        {"semaine", "sem[ai]n(e)", "ai before n and a vowel: no ain"},
        {"bonbon", "b[on]b[on]", "on before b"},
        {"bonne", "bonn(e)", "on before n: no nasal"},
        {"lune", "lun(e)", "un before a vowel: no nasal"},
        {"chien", "[ch]i[en]", "en after i says in"},
        {"blanc", "bl[an](c)", "c after a nasal vowel"},
        {"vingt", "v[in](g)(t)", "g before a silent t"},
        {"sac", "sac", "c heard"},
        {"chanter", "[ch][an]te(r)", "r of a final er"},
        {"mer", "mer", "... but not in a word of one syllable"},
        {"hiver", "(h)iver", "h silent; hiver heard as the file says"},
        {"pigeon", "pig(e)[on]", "the e of ge"},
        {"photo", "[ph]oto", "ph"},
        {"agneau", "a[gn][eau]", "gn"},
        {"c\x9C" "ur", "c[\x9C" "u]r", "\x9Cu"},
        {"album", "album", "final um is no nasal"},
        {"chantent", "[ch][an]t(e)(n)(t)", "the ent of a verb", true},
        {"moment", "mom[en](t)", "ent of a noun: a nasal vowel"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Shipped().Sounds(row.word, row.verb), row.sounds) << row.word << ": " << row.checks;
    }
    EXPECT_EQ(Shipped().Sounds("chrome"), "chrom(e)") << "ch before r says [k]: no ch sound";
}

TEST(FrenchSyllables, TheExceptionsFileIsReadLineByLine)
{
    std::vector<int> refused;
    const syllables::Exceptions e = syllables::ParseExceptions("# a comment\n"
                                                               "ville ; vil-le ; ville ; why\n"
                                                               "\n"
                                                               "[coupes]\n"
                                                               "Ville ; vil-le ; ville ; ll said [l]\r\n"
                                                               "mille ; mi-lle-x ; mille ; spells another word\n"
                                                               "pays ; pa--ys ; pa-ys ; an empty syllable\n"
                                                               "bus ; bus\n"
                                                               "l'eau ; l'eau ; l'eau ; no letters only\n"
                                                               "[finales prononc\xC3\xA9" "es]\n"
                                                               "bus  Ours\n",
                                                               &refused);
    EXPECT_EQ(refused, (std::vector<int>{2, 6, 7, 8, 9})) << "before any table, and the lines that do not spell their word";
    ASSERT_EQ(e.words.size(), 1u);
    // A cut is the number of letters before it: 3 parts "vil" from "le". No oral cut means that
    // the word is said in one piece. The key is in lower case although the line has "Ville".
    EXPECT_EQ(e.words.at("ville").written, std::vector<int>{3});
    EXPECT_TRUE(e.words.at("ville").oral.empty());
    EXPECT_EQ(e.heardFinals, (std::set<std::string>{"bus", "ours"}));

    // Built from the small table above and not from the shipped file, so that comparing it with
    // the bare rules shows exactly what these few lines change.
    const Syllabifier s(e);
    EXPECT_EQ(Rules().Hyphenated("ville", false), "vi-lle") << "the rule alone";
    EXPECT_EQ(s.Hyphenated("VILLE", false), "VIL-LE") << "the exception, whatever the case";
    EXPECT_EQ(s.Hyphenated("ville", true), "ville");
    EXPECT_EQ(Rules().Sounds("ville"), "v[ill](e)");
    // The cut at 3 falls between the two l's, inside the grapheme that the rules would make of
    // "ill". A grapheme cannot reach across a cut, so the letters are left separate; the silent e
    // is not affected.
    EXPECT_EQ(s.Sounds("ville"), "vill(e)") << "the ll that the exception parts is no ill";
    EXPECT_EQ(Rules().Sounds("ours"), "[ou]r(s)");
    // The rules make a final s silent; the list of heard finals is what brings it back.
    EXPECT_EQ(s.Sounds("ours"), "[ou]rs");
}

TEST(FrenchSyllables, WordsOfATextEndAtApostrophesAndKnowTheirVerbs)
{
    // ’ is 0x92 in Windows-1252.
    const std::string text = "L'\xE9" "cole, l\x92" "ami ; ils chantent, qu'elles ne les mangent, le moment 12 arc-en-ciel";
    const auto words = syllables::WordsOf(text);
    std::string got;
    // Writes each word as its letters, then ' if elided, +verb for a verb ending and # with its
    // group. The apostrophe is added by hand because the word's length leaves it out, which is
    // also why the typographic one appears as a plain one.
    for (const auto& w : words) {
        got += text.substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length));
        got += w.elided ? "'" : "";
        got += w.verbEnding ? "+verb" : "";
        got += "#" + std::to_string(w.group) + " ";
    }
    // An elided word shares its group with the word after it: L' and école are both 1. "mangent"
    // is linked to "elles" across "ne les", whereas "moment" after "le" is no verb. The number 12
    // is no word, and the hyphens give three words with a group each.
    EXPECT_EQ(got, "L'#1 \xE9" "cole#1 l'#2 ami#2 ils#3 chantent+verb#4 qu'#5 elles#5 ne#6 les#7 mangent+verb#8 le#9 moment#10 "
                   "arc#11 en#12 ciel#13 ");

    // After a plural noun that a plural determiner opens, in the same clause.
    struct Row {
        std::string text, verbs, checks;
    };
    const Row rows[] = {
        {"Les chats dorment.", "dorment", "les + noun"},
        {"mes petits amis jouent", "jouent", "an adjective between"},
        {"Les enfants mangent lentement.", "mangent", "the adverb in -ement is no verb"},
        {"Les enfants, moment", "", "a comma parts the clause"},
        {"le serpent, les parents", "", "nouns"},
        {"des gens mentent", "mentent", "des + noun"},
        {"les dents", "", "a plural noun is no verb"},
    };
    for (const Row& row : rows) {
        // Collects the words marked as verbs, parted by spaces; it stays empty for the rows in
        // which no word may be taken for one.
        std::string verbs;
        for (const auto& w : syllables::WordsOf(row.text))
            if (w.verbEnding) verbs += (verbs.empty() ? "" : " ") + row.text.substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length));
        EXPECT_EQ(verbs, row.verbs) << row.text << ": " << row.checks;
    }
}

// Any string of letters is cut without fault: every cut inside the word and in increasing
// order, the oral cuts a part of the written ones, one silent flag per character.
TEST(FrenchSyllables, AnyStringOfLettersIsCutWithoutFault)
{
    const std::string letters = "aeiouybcdfghjklmnpqrstvwxz\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9\xFB\xFC\xFF\x9C\xC9\x8C";
    // The seed is fixed and the standard defines this generator's sequence, so the same 20000
    // words come up in each run and a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string word(static_cast<std::size_t>(1 + rng() % 14), 'a');
        for (char& c : word) c = letters[rng() % letters.size()];
        for (bool verb : {false, true}) {
            const syllables::CutWord cut = Shipped().Cut(word, verb);
            ASSERT_EQ(cut.silent.size(), word.size()) << word;
            // Starting at 0 makes the first cut leave at least one letter before it, and the
            // strict comparison rules out two cuts at the same place, so there is no empty
            // syllable.
            int before = 0;
            for (int c : cut.written) {
                ASSERT_GT(c, before) << word;
                before = c;
            }
            // The last cut must leave a letter after it. With no cuts at all the value is still 0,
            // which passes because a word has at least one letter.
            ASSERT_LT(before, static_cast<int>(word.size())) << word;
            // The oral form may only join written syllables. A cut of its own in another place
            // would break that.
            for (int c : cut.oral)
                ASSERT_NE(std::find(cut.written.begin(), cut.written.end(), c), cut.written.end()) << word;
            // The graphemes must tile the word: each begins where the one before ended, has at
            // least one letter, and together they reach the word's end, with no gap and no
            // overlap.
            int covered = 0;
            for (const auto& g : cut.graphemes) {
                ASSERT_EQ(g.start, covered) << word << ": graphemes follow each other";
                ASSERT_GE(g.length, 1) << word;
                covered += g.length;
            }
            ASSERT_EQ(covered, static_cast<int>(word.size())) << word;
        }
    }
}

TEST(LetterColours, SyllablesAlternateInEachWordAndAcrossApostrophes)
{
    struct Row {
        std::string text;
        LetterColouring how;
        std::string marks, checks;
    };
    // "papillon" gives 11 22 1111, the third syllable returning to the first colour. In "l'école"
    // the l and its apostrophe take the first colour, so é takes the second. In "chantent" the t
    // begins a second syllable, marked 2, and its "ent" is grey.
    const Row rows[] = {
        {"Le papillon.\r", Syllables(), "11.11221111..", "each word begins with the first colour"},
        {"l'\xE9" "cole\r", Syllables(), "1121122.", "l' | \xE9-co-le: the colours go on across the apostrophe"},
        {"l'\xE9" "cole\r", Syllables(true), "1121111.", "oral: \xE9-cole"},
        {"la table\r", Syllables(true, true), "11.1111g.", "the mute e greyed"},
        {"le chat\r", Syllables(false, true), "11.111g.", "the final t greyed"},
        {"ils chantent\r", Syllables(false, true), "11g.11112ggg.", "the verb's ent: grey, its own syllable"},
        {"le chocolat\r", Sounds(), "...CC.......", "only the complex graphemes"},
        {"le chocolat\r", Sounds(true), "...CC.....g.", "with the silent t"},
        {"un bonbon, 3 poissons\r", Sounds(), "II..NN.NN.....WW..NN..", "un, on, oi; digits and marks untouched"},
    };
    for (const Row& row : rows) EXPECT_EQ(MarksOf(row.text, row.how), row.marks) << row.checks;
}

TEST(LetterColours, APassageInsideWordsIsColouredAsTheWholeWordsAre)
{
    const std::string text = "Le chocolat fondu.\r";
    //                                            Le chocolat fondu.<CR>
    EXPECT_EQ(MarksOf(text, Syllables()), "11.11122111.11122..");
    // The passage begins at the o of "cho" and ends at the o of "fon". Its marks equal characters
    // 6 to 14 of the full result: the words are cut whole and only then limited to the range.
    // Cutting "ocolat" by itself would start the colours at the wrong letter.
    EXPECT_EQ(MarksOf(text, Syllables(), 6, 14), "122111.11") << "ocolat fo";
    EXPECT_EQ(MarksOf(text, Syllables(), 0, 3), "11.") << "a range reaching outside the text";
    EXPECT_EQ(MarksOf(text, Syllables(), 30, 40), "");
    LetterColouring none = Syllables();
    // With an empty list there is no colour to take in turn, so the characters come back
    // uncoloured, yet still one mark for each of the 19.
    none.colours.clear();
    EXPECT_EQ(MarksOf(text, none), "...................") << "a colouring without its colours colours nothing";
}

namespace {

struct LetterColouringView : ViewFixture {
    // k counts from 1. The result refers into the style table, so copy the entry if it is needed
    // after a call that may add entries.
    const StyleEntry& At(int k) const { return view.styles()[view.charStyles()[static_cast<std::size_t>(k)]]; }
    // A copy of the indices, unused slot 0 included, so that it can be compared after the view has
    // changed.
    std::vector<std::uint8_t> Chars() const { return {view.charStyles().begin(), view.charStyles().end()}; }
};

}  // namespace

TEST_F(LetterColouringView, OnlyTheFontColourChangesAndTwiceIsOnce)
{
    Given("Le chocolat fondu.\r");
    // The decorations overlap on character 8, which has both highlight and frame, and "fondu" gets
    // another font. The colouring thus meets several source styles and must derive new entries
    // from each.
    view.ApplyHighlight(4, 8, MakeColor(255, 255, 0));
    view.ApplyFrame(8, 12, clRed);
    Font bold = view.styles()[0].font;
    bold.name = "Liberation Serif";
    bold.style = fsBold;
    view.ApplyFont(13, 17, bold);
    // Copies, not references: the colouring adds entries to the table, which may move it.
    std::vector<StyleEntry> before;
    for (int k = 1; k <= view.Length(); ++k) before.push_back(At(k));

    view.ColourLetters(1, view.Length(), Syllables());
    for (int k = 1; k <= view.Length(); ++k) {
        const StyleEntry& a = before[static_cast<std::size_t>(k - 1)];
        const StyleEntry& b = At(k);
        EXPECT_EQ(b.highlight, a.highlight) << k;
        EXPECT_EQ(b.underline, a.underline) << k;
        EXPECT_EQ(b.frame, a.frame) << k;
        EXPECT_EQ(b.color, a.color) << k << ": the decorations keep their colour";
        EXPECT_EQ(b.font.name, a.font.name) << k;
        EXPECT_EQ(b.font.style, a.font.style) << k;
        EXPECT_EQ(b.font.Size(), a.font.Size()) << k;
    }
    EXPECT_EQ(At(4).font.color, kPink) << "cho";
    EXPECT_EQ(At(7).font.color, kBlue) << "co";
    // The list counts from 0 and the characters from 1, so before[2] is character 3.
    EXPECT_EQ(At(3).font.color, before[2].font.color) << "the space";

    // The second colouring asks for entries equal to those the characters already have. They are
    // found again, so neither the indices nor the table's size may change.
    const std::vector<std::uint8_t> once = Chars();
    const std::size_t entries = view.styles().size();
    view.ColourLetters(1, view.Length(), Syllables());
    EXPECT_EQ(Chars(), once);
    EXPECT_EQ(view.styles().size(), entries) << "no new entry the second time";
}

TEST_F(LetterColouringView, OneUndoTakesTheWholeColouringBackAndOneRedoBringsItAgain)
{
    Given("Le chocolat fondu.\r");
    view.ApplyHighlight(13, 17, clRed);
    const std::vector<std::uint8_t> charsBefore = Chars();
    const std::size_t entriesBefore = view.styles().size();
    // The journal's size before the command is the offset at which the new record begins; the
    // checks on its bytes and on the undo position use it.
    const auto size = journal().Size();

    const LetterColouring how = Sounds(true);
    view.ColourLetters(1, view.Length(), how);
    const std::vector<std::uint8_t> charsAfter = Chars();
    const auto bytes = journal().Bytes();
    ASSERT_GT(journal().Size(), size);
    // The record opens with its length in four bytes, so the kind is the fifth byte.
    EXPECT_EQ(bytes[static_cast<std::size_t>(size) + 4], 8) << "the record kind of a letter colouring";
    // After the snapshot: first, last, what, grey or not, the grey, the count and the
    // colours, then the record's length again.
    const auto u32 = [&](std::size_t at) {
        // Numbers are stored lowest byte first, so the loop goes from the fourth byte down to the
        // first.
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | bytes[at + static_cast<std::size_t>(b)];
        return v;
    };
    const std::size_t end = bytes.size();
    // The offsets are counted back from the record's end, which avoids having to know how long the
    // snapshot is. The closing length takes 4 bytes and each colour 4; the count, the grey and the
    // other fields lie just before the colours.
    const std::size_t colours = end - 4 - 4 * syllables::kSoundCount;
    EXPECT_EQ(bytes[colours - 1], syllables::kSoundCount);
    EXPECT_EQ(u32(colours - 5), kSilentGrey);
    EXPECT_EQ(bytes[colours - 6], 1) << "grey";
    EXPECT_EQ(bytes[colours - 7], LetterColouring::Sounds);
    EXPECT_EQ(u32(colours - 11), static_cast<std::uint32_t>(view.Length()));
    EXPECT_EQ(u32(colours - 15), 1u);
    for (int i = 0; i < syllables::kSoundCount; ++i) EXPECT_EQ(u32(colours + 4 * static_cast<std::size_t>(i)), how.colours[static_cast<std::size_t>(i)]);
    // The length stands at both ends of the record and the two must agree.
    EXPECT_EQ(u32(end - 4), u32(static_cast<std::size_t>(size)));

    view.Undo();
    EXPECT_EQ(Chars(), charsBefore);
    // Undo takes back the table as well as the indices, so the entries made for the colouring are
    // gone and the size is the earlier one.
    EXPECT_EQ(view.styles().size(), entriesBefore);
    EXPECT_EQ(journal().Position(), size) << "one undo steps over the whole colouring";
    EXPECT_TRUE(At(13).highlight) << "the earlier red highlight is still there";

    view.Redo();
    EXPECT_EQ(Chars(), charsAfter);
    // Redo moves the position to the end over the record that is already there. The bytes must
    // stay identical, or a redo would itself become a step to undo.
    EXPECT_EQ(journal().Position(), journal().Size());
    EXPECT_EQ(journal().Bytes(), bytes) << "redo writes no record";
}

TEST_F(LetterColouringView, AFullStyleTableLeavesTheCharactersThatNeedANewEntryAsTheyWere)
{
    Given("papa\r");
    AdoptChanged(view, [](StoredView& s) {
        // Fills the table up to its limit with highlighted entries of different colours. None is
        // plain text with a pink or blue font, so the colouring can reuse no entry and has no room
        // for a new one.
        for (int i = static_cast<int>(s.styles.size()); i < TEditeur::kNoStyle; ++i) {
            StyleEntry e = s.styles[0];
            e.highlight = true;
            e.color = MakeColor(i, 1, 2);
            s.styles.push_back(e);
        }
    });
    ASSERT_EQ(view.styles().size(), 255u);
    const std::vector<std::uint8_t> before = Chars();
    // Both syllables need an entry that cannot be made, pink for 1 to 2 and blue for 3 to 4. The
    // characters keep their index, and the table stays at 255 entries.
    view.ColourLetters(1, 4, Syllables());
    EXPECT_EQ(Chars(), before);
    EXPECT_EQ(view.styles().size(), 255u);
}
