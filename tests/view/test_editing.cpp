/*
 * Drives a view through typed characters, virtual keys and direct calls, and checks the text
 * together with what has to stay in step with it: caret, character styles, cuts, selection, undo
 * and the caret timer. Positions count from 1, so caret k stands before character k, and
 * charStyles has one entry more than the text because entry 0 belongs to no character. A text
 * closed by a CR lets the caret go no further than that CR; once the CR is deleted, the place
 * after the last character becomes valid. Tests set up a text, place inner state directly where
 * editing calls would not produce it, act, then read the view back. Mode 0 is preparation, where
 * keys edit; mode 1 is work mode, where the editing keys tried here do nothing.
 */
#include "ViewFixture.h"
#include "platform/Keys.h"

#include <vector>

using namespace platform;

namespace {

using Editing = ViewFixture;

// Keeps the cuts in their stored order, without sorting, so a comparison also fails if an edit
// reorders the list. The other fields of a cut are not compared.
std::vector<int> CutPositions(const TEditeur& v)
{
    std::vector<int> out;
    for (const Cut& c : v.cuts()) out.push_back(c.position);
    return out;
}

TEST_F(Editing, TypingIntoAnEmptyViewGivesTheLetterAndAClosingCr)
{
    int stateChanges = 0;
    view.SetOnStateChanged([&](TEditeur&) { ++stateChanges; });
    Type("a");
    EXPECT_EQ(view.text(), "a\r");
    // Two characters, the letter and the closing CR, plus entry 0 make three entries.
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(view.caret(), 2);
    EXPECT_TRUE(view.modified());
    EXPECT_TRUE(host.timers.at(0)->Enabled()) << "the caret blinks once there is text";
    EXPECT_GE(stateChanges, 1) << "the main window hears of the first character at once";
    ASSERT_EQ(view.styles().size(), 1u);
    EXPECT_EQ(view.styles()[0].font, host.parentFont) << "the base style is a copy of the view's font";
}

// Each row gives a text and caret, the inserted string and the result. In the first row CR LF
// shrinks to CR, so three characters go in and the caret moves from 1 to 4, onto the closing CR
// that was added. In the second row the inserted CR itself closes the text, so position 4 would
// lie after it and the caret stays at 1.
TEST_F(Editing, InsertedTextLosesItsCrLfPairsAndTheCaretFollowsIt)
{
    const struct {
        const char* before;
        int caret;
        const char* inserted;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"", 1, "x\r\ny", "x\ry\r", 4},
        {"", 1, "ab\r", "ab\r", 1},  // the position after the final CR is refused
        {"ab\r", 2, "XY", "aXYb\r", 4},
        {"ab\r", 1, "\n", "\nab\r", 2},  // a lone LF stays an ordinary character
        {"ab\r", 3, "c", "abc\r", 4},
    };
    for (const auto& c : cases) {
        program.Reset();
        if (*c.before) Given(c.before, c.caret);
        else view.SetText("");
        view.InsertText(c.inserted);
        EXPECT_EQ(view.text(), c.after) << c.inserted;
        EXPECT_EQ(view.caret(), c.caretAfter) << c.inserted;
        // Holds after every insertion: dropped LFs and an added closing CR must be counted in the
        // styles too, or the later entries would belong to the wrong characters.
        EXPECT_EQ(view.charStyles().size(), view.text().size() + 1);
    }
}

// The third dot replaces the two before it with the single character \x85. After "a.." the caret
// is at 4; the replacement leaves two characters before it, hence 3. Two dots alone must stay as
// typed, since only the third one triggers the change.
TEST_F(Editing, ThreeTypedDotsBecomeOneEllipsis)
{
    Given("");
    Type("a...");
    EXPECT_EQ(view.text(), "a\x85\r");
    EXPECT_EQ(view.caret(), 3);
    view.SetText("");
    Type("..");
    EXPECT_EQ(view.text(), "..\r") << "a dot after a single dot leaves two dots";
    Type(".");
    EXPECT_EQ(view.text(), "\x85\r");
}

TEST_F(Editing, ControlCharactersAreNotTypedButHighCharactersAre)
{
    Given("");
    // None of these characters may reach the text, and since nothing is inserted, no closing CR is
    // added either.
    Type("\b\t\x1b\r");
    EXPECT_EQ(view.text(), "");
    // Both bytes are above 0x7F, so they are negative where char is signed; a test for control
    // characters that compared them as signed values would reject them.
    Type("\xE9\x80");
    EXPECT_EQ(view.text(), "\xE9\x80\r");
}

TEST_F(Editing, InsertedCharactersTakeTheStyleOfTheCharacterBeforeThem)
{
    Given("abcd\r");
    StyleEntry highlighted = view.styles()[0];
    highlighted.highlight = true;
    AdoptChanged(view, [&](StoredView& s) {
        s.styles.push_back(highlighted);
        // Entry 0 comes first, so the 1s at indexes 2 and 3 belong to b and c, while a, d and the
        // CR keep style 0.
        s.charStyles = {0, 0, 1, 1, 0, 0};
    });
    ASSERT_EQ(view.styles().size(), 2u);
    ASSERT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0}));
    view.SetCaret(4);  // after the highlighted "b c"
    view.InsertText("XY");
    EXPECT_EQ(view.text(), "abcXYd\r");
    // X and Y go in at 4 and 5 and copy the style of c at position 3. The entries of d and the CR
    // move up by two with their values unchanged.
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1, 0, 0}));
    view.SetCaret(1);
    view.InsertText("Z");
    EXPECT_EQ(view.charStyles()[1], 0) << "before character 1 the style is style 0";
}

// A cut at p stands before character p. Deleting the character at caret c removes a cut at c - 1,
// moves the cuts at c or later down by one and leaves earlier ones alone. With cuts 3 and 4 and
// the caret at 4, 3 is dropped and 4 becomes 3, so the two do not end up at the same place.
TEST_F(Editing, CutsFollowTheTextAndDisappearWithIt)
{
    // "ab.xy" CR with cuts; Delete at a caret.
    const struct {
        std::vector<int> cuts;
        int caret;
        std::vector<int> after;
    } deletions[] = {
        {{4}, 4, {3}},     // deleting x moves the cut between b and the full stop
        {{4}, 3, {3}},     // deleting the full stop: the cut now stands before x
        {{3, 4}, 4, {3}},  // the cut at 3 goes, the one at 4 moves to 3
        {{2, 5}, 6, {2}},  // the cut just before the deleted character goes with it
    };
    for (const auto& d : deletions) {
        Given("ab.xy\r");
        AdoptChanged(view, [&](StoredView& s) {
            for (int p : d.cuts) s.cuts.push_back(Cut{p, 1, 20, 2});
        });
        view.SetCaret(d.caret);
        Key(VK_DELETE);
        EXPECT_EQ(CutPositions(view), d.after) << "caret " << d.caret;
    }

    Given("abcdef\r");
    // The cuts are stored out of order on purpose: the expected {5, 2} shows that each is shifted
    // by itself and that the list is not sorted. Inserting two characters at 3 moves the cut at 3
    // to 5, and the one at 2 stays.
    AdoptChanged(view, [](StoredView& s) { s.cuts = {Cut{3, 1, 20, 2}, Cut{2, 1, 20, 2}}; });
    view.SetCaret(3);
    view.InsertText("XY");
    EXPECT_EQ(CutPositions(view), (std::vector<int>{5, 2})) << "a cut at the caret moves after the insertion";
}

TEST_F(Editing, DeletingDoesNotMarkTheDocumentModified)
{
    Given("abc\r", 2);
    // Clears the flag after the set-up, so that what is read below depends only on the keys.
    view.SetModified(false);
    Key(VK_DELETE);
    // Delete has taken b and left the caret at 2, so Backspace takes a.
    Key(VK_BACK);
    EXPECT_EQ(view.text(), "c\r");
    EXPECT_FALSE(view.modified());
    Type("z");
    EXPECT_TRUE(view.modified());
}

// The closing CR can be deleted like another character. The caret then stays at 3, one past the
// two characters left, and typing there must append without bringing the CR back.
TEST_F(Editing, DeleteOnTheFinalCrRemovesIt)
{
    Given("ab\r", 3);
    Key(VK_DELETE);
    EXPECT_EQ(view.text(), "ab");
    EXPECT_EQ(view.charStyles().size(), 3u);

    // The caret still stands after the last character: typing there appends, and undo takes
    // the typed character away again.
    Type("c");
    EXPECT_EQ(view.text(), "abc");
    EXPECT_EQ(view.charStyles().size(), 4u);
    view.Undo();
    EXPECT_EQ(view.text(), "ab");

    // Typed characters keep their order, and the caret is shown where the next one goes.
    Type("cde");
    EXPECT_EQ(view.text(), "abcde");
    EXPECT_EQ(view.caret(), 6);
    const Rect last = view.CharRect(5);
    // Position 6 has no character in "abcde", yet it must give a rectangle, because the caret is
    // drawn there. It starts at the right edge of e and has the same top and bottom.
    const Rect after = view.CharRect(6);
    EXPECT_EQ(after.left, last.right);
    EXPECT_EQ(after.top, last.top);
    EXPECT_EQ(after.bottom, last.bottom);
}

// When a key leaves the text closed by a CR again, the caret has to step back onto that CR. In the
// first row Delete gives "ab" with the caret at 3, and Enter restores "ab\r"; the usual step
// forward would give 4, but 3 is right. Undo followed by redo must reach the same caret as the key
// itself.
TEST_F(Editing, AKeyThatClosesTheTextAgainLeavesTheCaretOnItsCr)
{
    // Found by the soak: the caret stood after the CR that closed the text again, where the
    // next character typed went after the text's end.
    const struct {
        const char* checks;
        const char* text;
        int caret;
        std::vector<int> keys;
        const char* after;
        int caretAfter;
    } rows[] = {
        {"Enter typed after the last character once the final CR is deleted", "ab\r", 3, {VK_DELETE, VK_RETURN},
         "ab\r", 3},
        {"Delete on the final CR of an empty last line", "ab\r\r", 4, {VK_DELETE}, "ab\r", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        Given(row.text, row.caret);
        for (const int key : row.keys) Key(key);
        EXPECT_EQ(view.text(), row.after);
        EXPECT_EQ(view.caret(), row.caretAfter) << "on the CR, not after it";
        EXPECT_EQ(view.CheckInvariants(), "");
        view.Undo();
        view.Redo();
        EXPECT_EQ(view.text(), row.after);
        EXPECT_EQ(view.caret(), row.caretAfter) << "redone, the key leaves the caret where it did";
        EXPECT_EQ(view.CheckInvariants(), "");
        Type("c");
        // Positions count from 1 and string indexes from 0, hence the - 1: caret 3 inserts at
        // index 2 and gives "abc\r".
        EXPECT_EQ(view.text(), std::string(row.after).insert(static_cast<std::size_t>(row.caretAfter - 1), "c"))
            << "typed before the closing CR";
        EXPECT_EQ(view.CheckInvariants(), "");
    }

    // A selection up to the end of a text without its final CR, deleted with Backspace.
    Given("ab\rcd\r", 6);
    Key(VK_DELETE);
    // Characters 4 and 5 are c and d, now the end of the text. Removing them leaves the first
    // line's CR as the last character, so the selection's start at 4 would be after the closing CR
    // and the caret goes to 3.
    view.SetSelStart(4);
    view.SetSelLength(2);
    Key(VK_BACK);
    EXPECT_EQ(view.text(), "ab\r");
    EXPECT_EQ(view.caret(), 3);
    EXPECT_EQ(view.CheckInvariants(), "");
}

// With a selection, Backspace and Delete remove just the selected characters and leave the caret
// at its start, wherever it stood before. Enter removes the selection first: "abcd\r" with b and c
// selected becomes "ad\r", then the CR goes in at 2 and the caret ends at 3.
TEST_F(Editing, KeysOfPreparationMode)
{
    const struct {
        const char* what;
        int caret;
        int selStart, selLength;
        int key;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"backspace", 3, 0, 0, VK_BACK, "acd\r", 2},
        {"backspace at 1", 1, 0, 0, VK_BACK, "abcd\r", 1},
        {"backspace on a selection", 5, 2, 2, VK_BACK, "ad\r", 2},
        {"delete on a selection", 1, 1, 3, VK_DELETE, "d\r", 1},
        {"enter", 3, 0, 0, VK_RETURN, "ab\rcd\r", 4},
        {"enter on a selection", 4, 2, 2, VK_RETURN, "a\rd\r", 3},
        {"left", 3, 0, 0, VK_LEFT, "abcd\r", 2},
        {"left at 1", 1, 0, 0, VK_LEFT, "abcd\r", 1},
        {"right", 3, 0, 0, VK_RIGHT, "abcd\r", 4},
        {"right on the final CR", 5, 0, 0, VK_RIGHT, "abcd\r", 5},
    };
    for (const auto& c : cases) {
        program.Reset();
        Given("abcd\r", c.caret);
        if (c.selLength > 0) {
            view.SetSelStart(c.selStart);
            view.SetSelLength(c.selLength);
            // Set after the selection so that the row's own caret is the one in force when the key
            // arrives, whatever the selection calls did to it.
            view.SetCaret(c.caret);
        }
        Key(c.key);
        EXPECT_EQ(view.text(), c.after) << c.what;
        EXPECT_EQ(view.caret(), c.caretAfter) << c.what;
        EXPECT_EQ(view.selLength(), 0) << c.what;
    }
}

// Up and Down look for the place under or above the caret in the next line. Position 7 is the
// third in its line, so Up gives 3, the third of the first line. The last line holds only i and j
// at 11 and 12, so Down ends on its CR at 13.
TEST_F(Editing, UpAndDownMoveTheCaretBetweenLines)
{
    Given("abc\rdefgh\rij\r", 7);  // before "f"
    Key(VK_UP);
    EXPECT_EQ(view.caret(), 3);
    Key(VK_UP);
    EXPECT_EQ(view.caret(), 3) << "above the first line the caret stays";
    view.SetCaret(7);
    Key(VK_DOWN);
    EXPECT_EQ(view.caret(), 13) << "right of the short last line: its CR";
}

TEST_F(Editing, InWorkModeOnlyTheSpaceBarActs)
{
    Given("abc\r", 2);
    view.SetWorkMode(1);
    for (int key : {VK_BACK, VK_DELETE, VK_RETURN, VK_LEFT, VK_RIGHT}) Key(key);
    Type("xyz");
    EXPECT_EQ(view.text(), "abc\r");
    // An unchanged text is not enough: an ignored key must not leave a step in the journal either.
    EXPECT_FALSE(journal().CanUndo());
}

TEST_F(Editing, ASelectionReachingOutsideTheTextDeletesOnlyWhatIsInside)
{
    Given("abcd\r", 2);
    // The fields are placed directly to get a range that starts before the text. Of the three
    // positions only character 1 exists, so one character and one style entry are removed.
    PlaceSelectionField(view, &Selection::selStart, -1);
    PlaceSelectionField(view, &Selection::selLength, 3);  // -1, 0 and character 1
    view.DeleteSelection();
    EXPECT_EQ(view.text(), "bcd\r");
    EXPECT_EQ(view.charStyles().size(), 5u);
    EXPECT_EQ(view.selLength(), 0);

    Given("abcd\r", 4);
    // From caret 4 only d and the CR are left, so the count of 50 is cut down to two.
    view.DeleteChars(50);
    EXPECT_EQ(view.text(), "abc");
    EXPECT_EQ(view.charStyles().size(), 4u) << "never more entries removed than characters";
}

TEST_F(Editing, ATextReplacedInWorkModeShowsNoBlinkingCaret)
{
    // Opening or importing a document keeps the mode; the new text must not bring the
    // caret's blinking into work mode, where no caret is shown.
    Given("abc def\r", 5);
    // Needed for the check on the tick to mean something: without the keyboard the caret is not
    // drawn in either mode.
    view.SetKeysToView(true);
    view.SetWorkMode(1);
    view.SetText("Un autre texte.");
    platform::ManualTimer& timer = *host.timers.at(0);
    EXPECT_FALSE(timer.Enabled());
    // Drops what was drawn during the set-up, so that only the tick can put an operation here.
    host.canvas.ops.clear();
    timer.Fire();
    EXPECT_TRUE(host.canvas.ops.empty()) << "a tick inverted the caret box in work mode";

    view.SetWorkMode(0);
    EXPECT_TRUE(timer.Enabled()) << "back in preparation mode the caret blinks again";
    view.SetText("");
    EXPECT_FALSE(timer.Enabled()) << "an empty text has no caret to blink";
    view.SetText("x");
    EXPECT_TRUE(timer.Enabled());
}

// A real change of mode clears the stop points, sets or stops the caret timer and reports one
// change of reading state. Setting the mode already in force must return before any of this, or a
// repeated call would wipe a reading under way. While a situation is being loaded, the switch
// leaves the stop points and reading start just placed by the load.
TEST_F(Editing, SwitchingModesResetsTheReadingState)
{
    Given("abc def\r", 5);
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{StopPoint{1, 3}});
    int readingChanges = 0;
    view.SetOnReadingStateChanged([&](TEditeur&) { ++readingChanges; });
    view.SetWorkMode(1);
    EXPECT_EQ(view.workMode(), 1);
    EXPECT_TRUE(view.stopPoints().empty());
    EXPECT_TRUE(view.hoverSuspended());
    EXPECT_EQ(view.hoverLineTop(), -1);
    EXPECT_FALSE(host.timers.at(0)->Enabled());
    EXPECT_EQ(readingChanges, 1);
    view.SetWorkMode(1);
    EXPECT_EQ(readingChanges, 1) << "the same mode changes nothing";

    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{StopPoint{1, 3}});
    view.SetWorkMode(0);
    EXPECT_FALSE(view.scanning()) << "leaving work mode stops a reading";
    EXPECT_EQ(view.caret(), 1);
    EXPECT_TRUE(view.stopPoints().empty());
    EXPECT_TRUE(host.timers.at(0)->Enabled());

    PlaceReadingField(view, &ReadingState::loadingSituation, true);
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{StopPoint{1, 3}});
    PlaceReadingField(view, &ReadingState::readingStart, 4);
    view.SetWorkMode(1);
    EXPECT_EQ(view.stopPoints().size(), 1u) << "a situation being read keeps its work state";
    EXPECT_EQ(view.readingStart(), 4);
}

}  // namespace
