// The syllables of French words as the French hyphenation patterns (hyphen-fr, through
// libhyphen) cut them, and the colouring that highlights them in two alternating colours:
// its styles on a small text, selections inside words, fonts and decorations kept, the
// table full, one journal record undone and redone as one step, no patterns at all.
#include "ViewFixture.h"
#include "platform/Hyphenation.h"
#include "view/Syllables.h"

using namespace platform;

namespace {

constexpr Color kPink = MakeColor(255, 180, 180);
constexpr Color kBlue = MakeColor(168, 200, 255);

const HyphenationPatterns& Patterns()
{
    const HyphenationPatterns* p = FrenchPatterns();
    if (!p) throw std::runtime_error("no French hyphenation patterns in /usr/share/hyphen (package hyphen-fr)");
    return *p;
}

// Windows-1252 words, written with their accents' bytes.
const std::string kEcole = "\xE9" "cole";

}  // namespace

TEST(FrenchSyllables, ThePatternsFileIsFoundAndRead)
{
    EXPECT_EQ(FrenchPatternsPath(), "/usr/share/hyphen/hyph_fr.dic");
    EXPECT_EQ(FrenchPatternsPath("/nonexistent"), "");
    EXPECT_TRUE(HyphenationPatterns(FrenchPatternsPath()).Loaded());
    EXPECT_FALSE(HyphenationPatterns("/nonexistent/hyph_fr.dic").Loaded());
    ASSERT_NE(FrenchPatterns(), nullptr);
}

// Words whose spoken syllables the patterns find. A final syllable of a mute e is no spoken
// syllable ("table" is said in one), and the patterns do not cut before it either.
TEST(FrenchSyllables, WordsThePatternsCutIntoTheirSpokenSyllables)
{
    struct Row {
        std::string word, syllables, checks;
    };
    const Row rows[] = {
        {"chat", "chat", "one syllable, no cut"},
        {"papa", "pa-pa", "two open syllables"},
        {"maman", "ma-man", "a nasal vowel at the end"},
        {"lapin", "la-pin", "a nasal vowel after a cut"},
        {"maison", "mai-son", "a vowel digraph stays whole"},
        {"chanson", "chan-son", "a digraph at the start, a nasal before the cut"},
        {"oiseau", "oi-seau", "two digraphs"},
        {"bateau", "ba-teau", "three-letter vowel at the end"},
        {"chocolat", "cho-co-lat", "three syllables, ch stays whole"},
        {"kangourou", "kan-gou-rou", "ng split between nasal and consonant"},
        {"escargot", "es-car-got", "two consonants split"},
        {"ordinateur", "or-di-na-teur", "four syllables"},
        {"parapluie", "pa-ra-pluie", "pl stays with its vowel"},
        {"crocodile", "cro-co-dile", "a mute final e is no syllable"},
        {"table", "table", "bl and a mute e: one spoken syllable"},
        {"pomme", "pomme", "a double consonant before a mute e"},
        {"cartable", "car-table", "rt split, the mute e kept"},
        {"fen\xEAtre", "fe-n\xEAtre", "an accented letter (Windows-1252)"},
        {"v\xE9lo", "v\xE9-lo", "an accented vowel at a cut"},
        {"num\xE9ro", "nu-m\xE9-ro", "three syllables with an accent"},
        {"camion", "ca-mion", "io said as one syllable"},
        {"piano", "pia-no", "ia said as one syllable"},
        {"CHOCOLAT", "CHO-CO-LAT", "capitals cut as lower case"},
        {"V\xC9LO", "V\xC9-LO", "an accented capital"},
        {"l'enfant", "l'en-fant", "an elided article stays with its word"},
        {"l\x92" "enfant", "l\x92" "en-fant", "the typographic apostrophe as the plain one"},
        {"aujourd'hui", "au-jour-d'hui", "an apostrophe inside the word"},
    };
    for (const Row& row : rows) EXPECT_EQ(HyphenatedWord(row.word, Patterns()), row.syllables) << row.checks;
}

// KNOWN DIFFERENCES, kept apart: words whose spoken syllables the patterns get wrong, since
// they give the points where a printed word may be broken, not syllables. The patterns never
// cut after a single first letter (even with the minimum distances from the ends set to 1),
// nor between two vowels said apart, nor inside "ill" or before "y". Each row asserts what
// the patterns really give, so that a change of the patterns shows here.
TEST(FrenchSyllables, KnownDifferencesBetweenThePatternsAndSpokenSyllables)
{
    struct Row {
        std::string word, patterns, spoken, why;
    };
    const Row rows[] = {
        {kEcole, kEcole, "\xE9-cole", "a first syllable of one vowel"},
        {"ami", "ami", "a-mi", "a first syllable of one vowel"},
        {"abricot", "abri-cot", "a-bri-cot", "a first syllable of one vowel"},
        {"animal", "ani-mal", "a-ni-mal", "a first syllable of one vowel"},
        {"orange", "orange", "o-range", "a first syllable of one vowel"},
        {"\xE9l\xE8ve", "\xE9l\xE8ve", "\xE9-l\xE8ve", "a first syllable of one vowel"},
        {"\xE9l\xE9phant", "\xE9l\xE9-phant", "\xE9-l\xE9-phant", "a first syllable of one vowel"},
        {"op\xE9ra", "op\xE9-ra", "o-p\xE9-ra", "a first syllable of one vowel"},
        {"a\xE9roport", "a\xE9-ro-port", "a-\xE9-ro-port", "two vowels said apart"},
        {"biblioth\xE8que", "bi-blio-th\xE8que", "bi-bli-o-th\xE8que", "two vowels said apart"},
        {"oublier", "ou-blier", "ou-bli-er", "two vowels said apart"},
        {"papillon", "pa-pillon", "pa-pi-llon", "ill said as one sound"},
        {"crayon", "crayon", "cra-yon", "a y between vowels"},
    };
    for (const Row& row : rows) {
        const std::string got = HyphenatedWord(row.word, Patterns());
        EXPECT_EQ(got, row.patterns) << row.why << " (spoken " << row.spoken << ")";
        EXPECT_NE(got, row.spoken) << "the patterns now cut " << row.spoken << ": move the row to the other table";
    }
}

TEST(FrenchSyllables, ClassesFollowTheWordsWholeWhateverThePassage)
{
    //                        1234567890123456789012
    const std::string text = "Le chocolat, l'ami 42\r";
    struct Row {
        int first, last;
        std::string classes, checks;
    };
    // 1 and 2: the odd and even syllables of a word; 0: outside every word.
    const Row rows[] = {
        {1, 22, "1101112211100111110000", "each word begins with the first colour; marks, digits and spaces stay out"},
        {6, 8, "122", "a passage inside a word is coloured as the whole word is"},
        {-5, 2, "11", "a passage before the text is cut at its start"},
        {20, 99, "000", "a passage after the text is cut at its end"},
        {9, 8, "", "an empty passage"},
    };
    for (const Row& row : rows) {
        std::string got;
        for (std::uint8_t c : SyllableClasses(text, row.first, row.last, Patterns())) got += static_cast<char>('0' + c);
        EXPECT_EQ(got, row.classes) << row.checks;
    }
}

struct SyllableColouring : ViewFixture {
    // The style entry of character k.
    const StyleEntry& At(int k) const { return view.styles()[view.charStyles()[static_cast<std::size_t>(k)]]; }
    std::string Marks() const
    {
        // What each character shows: '.' nothing, 'p' the pink highlight, 'b' the blue one.
        std::string s;
        for (int k = 1; k <= view.Length(); ++k) {
            const StyleEntry& e = At(k);
            s += !e.highlight ? '.' : e.color == kPink ? 'p' : e.color == kBlue ? 'b' : '?';
        }
        return s;
    }
};

TEST_F(SyllableColouring, SyllablesAlternateInTwoHighlightEntriesThatKeepFontAndDecorations)
{
    Given("Le chocolat fondu.\r");
    Font bold = view.styles()[0].font;
    bold.style = fsBold;
    view.ApplyFont(4, 6, bold);                    // "cho" in bold
    view.ApplyUnderline(7, 8, MakeColor(0, 128, 0));  // "co" underlined in green
    const std::size_t entriesBefore = view.styles().size();
    view.document().SetModified(false);

    ASSERT_TRUE(view.ColourSyllables(1, view.Length(), kPink, kBlue));
    //                 Le chocolat fondu.<CR>
    EXPECT_EQ(Marks(), "pp.pppbbppp.pppbb..");
    EXPECT_TRUE(view.modified());
    // Bold "cho" stays bold in pink; underlined "co" stays underlined, now in blue, the one
    // colour of its entry; the plain letters share one entry per colour.
    EXPECT_EQ(At(4).font.style, fsBold);
    EXPECT_EQ(At(4).color, kPink);
    EXPECT_TRUE(At(7).underline);
    EXPECT_EQ(At(7).color, kBlue);
    EXPECT_EQ(At(7).font.style, 0);
    EXPECT_EQ(view.charStyles()[1], view.charStyles()[9]);    // "L" and "l" of "lat": plain, pink
    EXPECT_EQ(view.charStyles()[16], view.charStyles()[17]);  // "du": plain, blue
    EXPECT_EQ(view.charStyles()[3], 0);                         // the space keeps the base style
    // Plain pink, plain blue, bold pink, underlined blue.
    EXPECT_EQ(view.styles().size(), entriesBefore + 4);

    // Colouring again in the same colours adds no entry and changes nothing.
    const std::vector<std::uint8_t> once(view.charStyles().begin(), view.charStyles().end());
    view.ColourSyllables(1, view.Length(), kPink, kBlue);
    EXPECT_EQ(std::vector<std::uint8_t>(view.charStyles().begin(), view.charStyles().end()), once);
    EXPECT_EQ(view.styles().size(), entriesBefore + 4);
}

TEST_F(SyllableColouring, APassageColouredInPiecesEqualsTheWholeColoured)
{
    Given("Le chocolat fondu.\r");
    view.ColourSyllables(1, 7, kPink, kBlue);
    view.ColourSyllables(8, view.Length(), kPink, kBlue);
    const std::string pieces = Marks();
    Given("Le chocolat fondu.\r");
    view.ColourSyllables(1, view.Length(), kPink, kBlue);
    EXPECT_EQ(pieces, Marks());
    // Only the selected letters change: "oco" of "chocolat".
    Given("Le chocolat fondu.\r");
    view.ColourSyllables(6, 8, kPink, kBlue);
    EXPECT_EQ(Marks(), ".....pbb...........");
}

TEST_F(SyllableColouring, OneUndoTakesTheWholeColouringBackAndOneRedoBringsItAgain)
{
    Given("Le chocolat fondu.\r");
    view.ApplyHighlight(13, 17, clRed);
    const std::vector<std::uint8_t> charsBefore(view.charStyles().begin(), view.charStyles().end());
    const std::size_t entriesBefore = view.styles().size();
    const auto size = journal().Size();

    view.ColourSyllables(1, view.Length(), kPink, kBlue);
    const std::string coloured = Marks();
    const std::vector<std::uint8_t> charsAfter(view.charStyles().begin(), view.charStyles().end());
    const auto bytes = journal().Bytes();
    ASSERT_GT(journal().Size(), size);
    EXPECT_EQ(bytes[static_cast<std::size_t>(size) + 4], 7) << "the record kind of a syllable colouring";
    // After the snapshot: first, last and the two colours, then the record's length again.
    const auto i32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | bytes[at + static_cast<std::size_t>(b)];
        return v;
    };
    const std::size_t end = bytes.size();
    EXPECT_EQ(i32(end - 20), 1u);
    EXPECT_EQ(i32(end - 16), static_cast<std::uint32_t>(view.Length()));
    EXPECT_EQ(i32(end - 12), kPink);
    EXPECT_EQ(i32(end - 8), kBlue);
    EXPECT_EQ(i32(end - 4), i32(static_cast<std::size_t>(size)));

    view.Undo();
    EXPECT_EQ(std::vector<std::uint8_t>(view.charStyles().begin(), view.charStyles().end()), charsBefore);
    EXPECT_EQ(view.styles().size(), entriesBefore);
    EXPECT_EQ(journal().Position(), size) << "one undo steps over the whole colouring";
    EXPECT_TRUE(At(13).highlight) << "the earlier red highlight is still there";
    EXPECT_EQ(At(13).color, clRed);

    view.Redo();
    EXPECT_EQ(Marks(), coloured);
    EXPECT_EQ(std::vector<std::uint8_t>(view.charStyles().begin(), view.charStyles().end()), charsAfter);
    EXPECT_EQ(journal().Position(), journal().Size());
    EXPECT_EQ(journal().Bytes(), bytes) << "redo writes no record";

    // Undo twice: the colouring, then the red highlight.
    view.Undo();
    view.Undo();
    EXPECT_FALSE(At(13).highlight);
}

TEST_F(SyllableColouring, AFullStyleTableLeavesTheCharactersThatNeedANewEntryAsTheyWere)
{
    Given("papa\r");
    // Fill the table: every entry a different highlight colour.
    for (int i = static_cast<int>(view.styles().size()); i < TEditeur::kNoStyle; ++i) {
        StyleEntry e = view.styles()[0];
        e.highlight = true;
        e.color = MakeColor(i, 1, 2);
        view.document().AddStyle(e);
    }
    ASSERT_EQ(view.styles().size(), 255u);
    view.ColourSyllables(1, 4, kPink, kBlue);
    EXPECT_EQ(Marks(), ".....");
    EXPECT_EQ(view.styles().size(), 255u);
}

TEST_F(SyllableColouring, WithoutPatternsNothingIsColouredNorRecorded)
{
    Given("chocolat\r");
    view.document().SetModified(false);
    const auto size = journal().Size();
    SetFrenchPatterns(nullptr);
    const bool coloured = view.ColourSyllables(1, 8, kPink, kBlue);
    ResetFrenchPatterns();
    EXPECT_FALSE(coloured);
    EXPECT_EQ(Marks(), ".........");
    EXPECT_EQ(journal().Size(), size);
    EXPECT_FALSE(view.modified());
}
