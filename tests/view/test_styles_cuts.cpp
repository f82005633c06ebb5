/*
 * Exercises two kinds of marks that a view keeps on its text: the style of the characters and the
 * pauses cut between them. Positions count characters from 1. A character holds only an index into
 * the view's style table, so the style tests apply a decoration and then read the index, the entry
 * behind it and the table's size. The cut tests place the caret or run a cutting command, then
 * read the list of cuts with their positions and pauses. Given comes first in each test, because
 * it sets the text that the positions refer to.
 */
#include "ViewFixture.h"

#include <set>

using namespace platform;

namespace {

using Styles = ViewFixture;
using Cuts = ViewFixture;

constexpr Color kYellow = MakeColor(255, 255, 0);
constexpr Color kGreen = MakeColor(0, 255, 0);

// Entry 0 is the plain style, so yellow becomes entry 1 and green entry 2. An equal entry is
// looked for before one is added, and entries are not removed when their last character leaves
// them, so the indices held by other characters stay right.
TEST_F(Styles, EqualEntriesAreSharedAndUnusedOnesStay)
{
    Given("le chat noir\r");
    view.ApplyHighlight(4, 7, kYellow);
    EXPECT_EQ(view.styles().size(), 2u);
    view.ApplyHighlight(4, 7, kYellow);
    EXPECT_EQ(view.styles().size(), 2u) << "the same highlight again adds nothing";
    view.ApplyHighlight(4, 7, kGreen);
    EXPECT_EQ(view.styles().size(), 3u) << "the yellow entry stays although nothing uses it";
    for (int k = 4; k <= 7; ++k) EXPECT_EQ(view.charStyles()[k], 2);
    // Ranges include both ends: 4 to 7 is "chat"-wide, and the neighbours 3 and 8 must keep the
    // plain style.
    EXPECT_EQ(view.charStyles()[3], 0);
    EXPECT_EQ(view.charStyles()[8], 0);
}

TEST_F(Styles, EachSourceStyleGetsItsOwnDecoratedEntry)
{
    Given("abcdef\r");
    Font bold = view.styles()[0].font;
    bold.style = fsBold;
    view.ApplyFont(1, 3, bold);
    ASSERT_EQ(view.styles().size(), 2u);
    // The range crosses two source styles: 2 and 3 are bold, 4 and 5 plain. The underline is added
    // to a copy of each one, so the two entries there were become four.
    view.ApplyUnderline(2, 5, kGreen);
    // bold+underline and plain+underline.
    EXPECT_EQ(view.styles().size(), 4u);
    EXPECT_EQ(std::set<int>({view.charStyles()[2], view.charStyles()[3]}).size(), 1u);
    EXPECT_NE(view.charStyles()[3], view.charStyles()[4]);
    EXPECT_TRUE(view.styles()[view.charStyles()[2]].font.Bold());
    EXPECT_FALSE(view.styles()[view.charStyles()[4]].font.Bold());
    EXPECT_TRUE(view.styles()[view.charStyles()[4]].underline);
}

// A font passed straight from the style table: restyling grows the table (and may move it)
// while the font is still to be read.
TEST_F(Styles, AFontTakenFromTheTableItselfIsApplied)
{
    Given("abcdefg\r");
    Font bold = view.styles()[0].font;
    bold.style = fsBold;
    bold.name = "Liberation Serif";
    view.ApplyFont(7, 7, bold);
    for (int k = 1; k <= 5; ++k) view.ApplyHighlight(k, k, MakeColor(k * 40, 0, 7));
    // The index is kept, not a reference. The reference is formed only in the call below, so that
    // the font passed in lies inside the table while restyling adds to it.
    const std::size_t boldEntry = view.charStyles()[7];
    // Five new entries (the bold face with each highlight): the table grows under the font.
    view.ApplyFont(1, 5, view.styles()[boldEntry].font);
    // A font read after the table moved would show here as a wrong name or a lost bold. The
    // highlight must survive as well, since applying a font replaces only the font of an entry.
    for (int k = 1; k <= 5; ++k) {
        const StyleEntry& e = view.styles()[view.charStyles()[static_cast<std::size_t>(k)]];
        EXPECT_EQ(e.font.name, "Liberation Serif") << k;
        EXPECT_TRUE(e.font.Bold()) << k;
        EXPECT_TRUE(e.highlight) << k;
    }
}

// An entry has two flags but a single colour field. Underlining in red therefore overwrites the
// yellow, and the highlight, whose flag stays set, is red from then on.
TEST_F(Styles, OneColourServesEveryDecorationOfAnEntry)
{
    Given("abc\r");
    view.ApplyHighlight(1, 3, kYellow);
    view.ApplyUnderline(1, 3, clRed);
    const StyleEntry& e = view.styles()[view.charStyles()[1]];
    EXPECT_TRUE(e.highlight);
    EXPECT_TRUE(e.underline);
    EXPECT_EQ(e.color, clRed);
}

TEST_F(Styles, TheBaseFontChangesPlainTextOnly)
{
    Given("abcd\r");
    view.ApplyHighlight(3, 4, kYellow);
    Font big = view.styles()[0].font;
    big.name = "Liberation Serif";
    big.height = -40;
    // Cleared first, because the edits above may have set the flag. The value is then read back
    // and compared, so the test shows that a new base font does not count as a change to the
    // document.
    view.SetModified(false);
    const bool modifiedBefore = view.modified();
    view.SetBaseFont(big);
    EXPECT_EQ(view.modified(), modifiedBefore);
    EXPECT_EQ(view.styles()[view.charStyles()[1]].font.name, "Liberation Serif");
    EXPECT_EQ(view.styles()[view.charStyles()[3]].font.name, host.parentFont.name) << "decorated text keeps its font";
}

// Entry 0 takes the background colour when a text is set, not when the colour is chosen. It is
// still white after SetBackColor and turns yellow only with SetText.
TEST_F(Styles, BackgroundColourLeavesEntriesAloneUntilTheNextText)
{
    Given("abc\r");
    view.SetBackColor(kYellow);
    EXPECT_EQ(view.styles()[0].color, clWhite);
    view.SetText("x");
    EXPECT_EQ(view.styles()[0].color, kYellow);
}

TEST_F(Styles, OnlyAFrameRefreshesTheMainWindow)
{
    Given("abc\r");
    int refreshes = 0;
    // Counts the notifications. Highlight, underline and font must leave the counter at 0, and the
    // frame must raise it by exactly one, not once per character.
    view.SetOnStateChanged([&](TEditeur&) { ++refreshes; });
    view.ApplyHighlight(1, 2, kYellow);
    view.ApplyUnderline(1, 2, kYellow);
    view.ApplyFont(1, 2, view.styles()[0].font);
    EXPECT_EQ(refreshes, 0);
    view.ApplyFrame(1, 2, clBlack);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(view.modified());
}

TEST_F(Styles, AFullTableLeavesCharactersTheirStyleAndTheDocumentValid)
{
    std::string text(300, 'a');
    Given(text);
    // The colours all differ, also past 255: k = 256 gives (0, 1, 7) and k = 1 gives (1, 0, 7).
    // Each character thus asks for a new entry, and with the plain one the table is full after
    // character 254.
    for (int k = 1; k <= 300; ++k) view.ApplyHighlight(k, k, MakeColor(k % 256, k / 256, 7));
    EXPECT_EQ(view.styles().size(), 255u);
    // Characters 1..254 got their own entry; the rest could not and kept style 0.
    EXPECT_EQ(view.charStyles()[254], 254);
    EXPECT_EQ(view.charStyles()[255], 0);
    EXPECT_EQ(view.charStyles()[300], 0);
    // An index at or above the table's size would make any lookup of that character's style read
    // outside the table.
    for (std::uint8_t s : view.charStyles()) EXPECT_LT(s, view.styles().size());
    // An entry that already exists can still be used.
    view.ApplyHighlight(300, 300, MakeColor(10, 0, 7));
    // The colour (10, 0, 7) is the one made for k = 10, so the full table is searched and entry 10
    // found without adding anything.
    EXPECT_EQ(view.charStyles()[300], 10);
}

TEST_F(Styles, RangesOutsideTheTextTouchOnlyWhatIsInside)
{
    Given("abc\r");
    // Only the part inside the text is styled: -1 to 2 becomes 1 to 2, and 3 to 99 becomes 3 to 4.
    view.ApplyHighlight(-1, 2, kYellow);
    view.ApplyUnderline(3, 99, kYellow);
    // Four characters and an unused slot 0, which lets positions from 1 serve as indices. The
    // range that began at -1 must not have written to that slot.
    EXPECT_EQ(view.charStyles().size(), 5u);
    EXPECT_EQ(view.charStyles()[0], 0);
    EXPECT_NE(view.charStyles()[1], 0);
    EXPECT_NE(view.charStyles()[4], 0) << "the final CR is a character too";
}

TEST_F(Cuts, NoCutBeforeTheFirstCharacterNorOnTheFinalCr)
{
    Given("abc\r", 1);
    view.SetCutAtCaret(true);
    view.SetCaret(4);
    view.SetCutAtCaret(true);
    EXPECT_TRUE(view.cuts().empty());
    EXPECT_FALSE(journal().CanUndo()) << "nothing is recorded either";
}

TEST_F(Cuts, AManualCutTakesThePauseOfWhatPrecedesIt)
{
    // The caret stands on the character after the one that decides the pause. In "a, b" caret 3 is
    // the space, so the comma before it gives 2; in the last row caret 3 is a CR, whose 10 takes
    // precedence over the comma's 2.
    const struct {
        const char* text;
        int caret;
        int pause;
    } cases[] = {
        {"(a) b\r", 4, 4},   // after a closing parenthesis
        {"ab cd\r", 2, 2},   // after a letter
        {"a, b\r", 3, 2},    // comma
        {"a; b\r", 3, 3},
        {"a: b\r", 3, 3},
        {"a- b\r", 3, 4},
        {"a? b\r", 3, 6},
        {"a\x85 b\r", 3, 6},
        {"a,\rb\r", 3, 10},  // a paragraph end after the comma wins
    };
    for (const auto& c : cases) {
        program.Reset();
        Given(c.text, c.caret);
        view.SetCutAtCaret(true);
        ASSERT_EQ(view.cuts().size(), 1u) << c.text;
        EXPECT_EQ(view.cuts()[0].pause, c.pause) << c.text;
        EXPECT_EQ(view.cuts()[0].position, c.caret);
    }
}

TEST_F(Cuts, TheMarkIsMeasuredOnTheCutsCharacter)
{
    Given("abcd\r", 3);
    // The width keeps the zoomed 15 pixels and 2.875 is rounded up to 3, where dropping the
    // fraction would give 2. The height is divided by the zoom again, back to 20.
    PlaceSettingsField(view, &ViewSettings::zoom, 1.5);  // characters 15 x 30 pixels
    view.SetCutAtCaret(true);
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].markWidth, 3);    // 15 / 8 + 1 = 2.875
    EXPECT_EQ(view.cuts()[0].markHeight, 20);  // 30 / 1.5
}

TEST_F(Cuts, SentencesEndAtFullStopsColonsQuestionsExclamationsAndEllipses)
{
    Given("Il pleut. Il vente.\r");
    view.CutSentences();
    ASSERT_EQ(view.cuts().size(), 1u) << "no cut after the last sentence";
    EXPECT_EQ(view.cuts()[0].position, 10);
    EXPECT_EQ(view.cuts()[0].pause, 6);

    // \x85 is the ellipsis in Windows-1252. The marks stand at 2, 8, 11 and 14, and the cuts one
    // further on; the comma at 5 would have given a cut at 6.
    Given("a: b, c! d? e\x85 f\r");
    view.CutSentences();
    std::vector<int> positions;
    for (const Cut& c : view.cuts()) positions.push_back(c.position);
    EXPECT_EQ(positions, (std::vector<int>{3, 9, 12, 15})) << "a colon ends a sentence, a comma does not";
}

TEST_F(Cuts, PunctuationCutsFollowEveryMarkAndParagraphCutsStandOnTheCr)
{
    Given("a, b;\rc\r");
    view.CutPunctuation();
    ASSERT_EQ(view.cuts().size(), 2u);
    EXPECT_EQ(view.cuts()[0].pause, 2);
    EXPECT_EQ(view.cuts()[1].position, 6);
    EXPECT_EQ(view.cuts()[1].pause, 10) << "a mark followed by a paragraph end gets the paragraph pause";

    Given("\run\rdeux\rtrois\r");
    view.CutParagraphs();
    std::vector<int> positions;
    for (const Cut& c : view.cuts()) positions.push_back(c.position);
    EXPECT_EQ(positions, (std::vector<int>{4, 9})) << "no cut on a leading empty line nor on the final CR";
    for (const Cut& c : view.cuts()) EXPECT_EQ(c.pause, 10);
    // The flag lives in the program's journal, which outlasts the command, so it must be down
    // again when the cutting is finished.
    EXPECT_FALSE(program.journal.batchCutting);
}

// Marks that follow one another are one mark, as a reader takes them: an ellipsis typed or
// imported as three dots, "?!", "!!!". The cut follows the last, with the pause of an
// ellipsis for three dots or more; marks apart keep a cut each.
TEST_F(Cuts, MarksThatFollowOneAnotherGetOneCutAfterTheLast)
{
    // The pauses differ from one another, so the pause of a cut tells which mark decided it. "?!"
    // gives 5, that of its last mark, and two dots give 6, still a full stop's.
    program.punctuationPauses.pauseFullStop = 6;
    program.punctuationPauses.pauseEllipsis = 7;
    program.punctuationPauses.pauseExclamation = 5;
    program.punctuationPauses.pauseComma = 3;
    const struct {
        const char* text;
        void (TEditeur::*command)();
        std::vector<std::pair<int, int>> cuts;  // position, pause
    } cases[] = {
        {"Minou... Il dort.\r", &TEditeur::CutPunctuation, {{9, 7}}},
        {"Minou... Il dort.\r", &TEditeur::CutSentences, {{9, 7}}},
        {"Minou\x85 Il dort.\r", &TEditeur::CutPunctuation, {{7, 7}}},
        {"Quoi ?! Non.\r", &TEditeur::CutPunctuation, {{8, 5}}},
        {"Non !!! Oui.\r", &TEditeur::CutSentences, {{8, 5}}},
        {"Fin.. Oui.\r", &TEditeur::CutPunctuation, {{6, 6}}},
        {"Oui, non. Si.\r", &TEditeur::CutPunctuation, {{5, 3}, {10, 6}}},
        {"Oui. . Non.\r", &TEditeur::CutSentences, {{5, 6}, {7, 6}}},
        {"La fin...\r", &TEditeur::CutPunctuation, {}},
    };
    for (const auto& c : cases) {
        Given(c.text);
        (view.*c.command)();
        std::vector<std::pair<int, int>> cuts;
        for (const Cut& cut : view.cuts()) cuts.emplace_back(cut.position, cut.pause);
        EXPECT_EQ(cuts, c.cuts) << c.text;
    }
    // A cut made by hand after three dots takes the ellipsis's pause too.
    Given("Minou... Il dort.\r");
    view.SetCaret(9);
    view.SetCutAtCaret(true);
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].pause, 7);
}

TEST_F(Cuts, AMarkAtTheVeryEndGetsNoCutOnceTheFinalCrIsGone)
{
    // The position after the last character is refused to the caret; the cut must not then
    // land wherever the caret stood. Two rows are cases a random editing session found.
    const struct {
        const char* checks;
        const char* text;  // its final CR deleted
        int caret;
        void (TEditeur::*command)();
        std::vector<int> cuts;
    } cases[] = {
        {"a caret after a parenthesis gets no cut for the closing full stop", "a) b.", 2, &TEditeur::CutSentences, {}},
        {"a caret on a CR gets no paragraph cut for the closing full stop", "Un\rmot.", 3, &TEditeur::CutSentences, {}},
        {"a colon at the end, cutting at every mark", "Il dit:", 3, &TEditeur::CutPunctuation, {}},
        {"the marks before the end keep their cuts", "Oui. Non.", 2, &TEditeur::CutSentences, {5}},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        // The caret starts on the final CR, at the text's size plus one, so that Delete removes
        // just that character. For "a) b." the caret is 6, and the cut after the full stop would
        // need position 6 in a text of five characters.
        Given(text + "\r", static_cast<int>(text.size()) + 1);
        view.HandleKeyDown(VK_DELETE, 0);
        ASSERT_EQ(view.text(), text);
        view.SetCaret(c.caret);
        (view.*c.command)();
        std::vector<int> positions;
        for (const Cut& cut : view.cuts()) positions.push_back(cut.position);
        EXPECT_EQ(positions, c.cuts) << c.checks;
    }
}

// Positions that already have a cut are not given a second one, yet the journal still grows, so
// the number of records cannot be deduced from the number of cuts.
TEST_F(Cuts, RunningACommandTwiceAddsNothingButIsRecordedTwice)
{
    Given("a. b. c.\r");
    view.CutSentences();
    const auto cuts = view.cuts().size();
    const auto size = journal().Size();
    view.CutSentences();
    EXPECT_EQ(view.cuts().size(), cuts);
    EXPECT_GT(journal().Size(), size);
}

TEST_F(Cuts, PauseAtTheCaretCanBeReadAndChanged)
{
    Given("ab cd\r", 3);
    EXPECT_EQ(view.CutPauseAtCaret(), 0);
    // Setting a pause where there is no cut does not create one. Since 0 is read both there and
    // for a cut whose pause is 0, HasCutAtCaret is the way to ask whether a cut exists.
    view.SetCutPauseAtCaret(9);
    EXPECT_TRUE(view.cuts().empty());
    view.SetCutAtCaret(true);
    EXPECT_TRUE(view.HasCutAtCaret());
    view.SetCutPauseAtCaret(0);
    EXPECT_EQ(view.CutPauseAtCaret(), 0);
    view.SetCutAtCaret(false);
    EXPECT_FALSE(view.HasCutAtCaret());
}

}  // namespace
