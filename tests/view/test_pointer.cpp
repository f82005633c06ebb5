/*
 * Drives the view with presses, moves, releases and clicks at pixel positions and checks the
 * selection, caret, reading position, spoken words and scrolling that result. The fixture loads
 * one short text on two lines, and its helpers send events in the order the platform would, which
 * matters because the view carries state from one event to the next: the start of a drag, a
 * pending double click, whether it has the keyboard. Selections are a start, a length and a caret,
 * and a drag covers the characters from the lower position up to but not including the higher one.
 */
#include "LayoutFixture.h"

#include "platform/RecordingVoice.h"
#include "speech/SpeechLayer.h"

#include <cmath>

using platform::MouseButton;
using platform::Rect;

namespace {

// "ab defg hi": line 1 is "ab defg " (characters 1..8, x 20..100, y 20..40), line 2 "hi" CR
// (9..11, y 40..60). The middle of character k of line 1 is at x = 15 + 10 k.
struct PointerTest : LayoutFixture {
    // The counter is attached after the text is loaded, so loading adds nothing to it. The focus
    // handler plays the part of the main window and gives the view the keyboard when it asks.
    PointerTest()
    {
        Doc("ab defg hi\r");
        view.SetOnStateChanged([this](TEditeur&) { ++stateChanges; });
        view.SetOnFocusWanted([this](TEditeur& v) { v.SetKeysToView(true); });
    }
    static int X(int k) { return 15 + 10 * k; }
    void Press(int x, int y, MouseButton b = MouseButton::Left) { view.MouseDown(b, 0, x, y); }
    void Drag(int x, int y) { view.MouseMove(platform::ssLeft, x, y); }
    void Release(int x, int y, MouseButton b = MouseButton::Left) { view.MouseUp(b, 0, x, y); }
    // A press, click and release, as the platform delivers a click.
    void ClickAt(int x, int y)
    {
        Press(x, y);
        view.Click();
        Release(x, y);
    }
    // Shares its name with the type used in &Selection::caret. Both work inside the tests because
    // the lookup of a name before :: passes over functions.
    void Selection(int start, int length, int caret, const char* what)
    {
        EXPECT_EQ(view.selStart(), start) << what;
        EXPECT_EQ(view.selLength(), length) << what;
        EXPECT_EQ(view.caret(), caret) << what;
    }
    int stateChanges = 0;
};

TEST_F(PointerTest, CaretAndSelectionSetters)
{
    PlaceSelectionField(view, &Selection::caret, 5);
    // The text has 11 characters with the CR, so 0 and 12 lie just outside the valid range on
    // either side and the caret keeps its old value.
    view.SetCaret(0);
    view.SetCaret(12);
    EXPECT_EQ(view.caret(), 5) << "outside 1..length";
    view.SetCaret(11);
    EXPECT_EQ(view.caret(), 11) << "before the final CR";
    EXPECT_EQ(stateChanges, 0) << "SetCaret raises no event";

    PlaceSelectionField(view, &Selection::selStart, 4);
    view.SetSelStart(4);
    EXPECT_EQ(stateChanges, 0) << "the same start changes nothing";
    view.SetSelStart(-1);
    EXPECT_EQ(view.selStart(), -1);
    EXPECT_EQ(view.caret(), 11) << "the caret refuses -1";
    EXPECT_EQ(stateChanges, 1);

    view.SetSelStart(4);
    view.SetSelLength(3);
    Selection(4, 3, 7, "a length puts the caret after the selection");
    // The start is 4 at this point. A length of -2 moves it back to 4 - 2 = 2, makes the length
    // positive, and leaves the caret at the old start, 4.
    view.SetSelLength(-2);
    Selection(2, 2, 4, "a negative length selects the characters before the start");
}

TEST_F(PointerTest, PressesPlaceTheCaret)
{
    struct Case {
        int x, y;
        MouseButton button;
        int selStart, caret;
        const char* what;
    };
    const Case cases[] = {
        {X(3), 25, MouseButton::Left, 3, 3, "on the third character of a line: before it"},
        {5, 45, MouseButton::Left, 8, 8, "in the left margin of line 2: before the last character of line 1"},
        {35, 45, MouseButton::Right, 10, 10, "a right press moves the caret like a left one"},
        {X(2), 5, MouseButton::Left, -1, 10, "above the text: selStart -1, the caret stays"},
    };
    for (const Case& c : cases) {
        Press(c.x, c.y, c.button);
        EXPECT_EQ(view.selStart(), c.selStart) << c.what;
        EXPECT_EQ(view.selLength(), 0) << c.what;
        EXPECT_EQ(view.caret(), c.caret) << c.what;
    }
}

TEST_F(PointerTest, DragsSelectBetweenThePressAndThePointer)
{
    view.SetKeysToView(true);
    Press(X(5), 25);
    Drag(X(7), 25);
    Selection(5, 2, 7, "moving right");
    Drag(25, 45);
    // The character under the pointer is not selected when moving right: 9 - 5 = 4 characters, 5
    // to 8, with the caret on 9.
    Selection(5, 4, 9, "from character 5 to a pointer over character 9: 5..8, caret 9");
    Release(25, 45);
    Selection(5, 4, 9, "the release keeps it");

    // To the left: from the character under the pointer to where the drag began.
    Press(25, 45);  // over 9
    Drag(X(5), 25);
    Selection(5, 4, 9, "dragging left from 9 to 5 selects 5..8");
    Drag(X(3), 25);
    Selection(3, 6, 9, "further left, still anchored at 9");
    // Each move is computed afresh from the anchor at 9, not from the selection before it, so
    // crossing back over the anchor drops 3 to 8 and selects from 9 up to the pointer on 10.
    Drag(35, 45);
    Selection(9, 1, 10, "back past the anchor: 9 alone");
    Release(35, 45);
    Selection(9, 1, 10, "released");

    // Only moves with the left button held extend the selection.
    Press(X(2), 25, MouseButton::Right);
    view.MouseMove(platform::ssRight, X(6), 25);
    Selection(2, 0, 2, "a move with the right button");
}

TEST_F(PointerTest, ADragGoesOnInTheNewTextFromItsStartWhenTheTextIsReplaced)
{
    // Found by the soak: a press held over character 9 while the text was replaced (a document
    // opened from the keyboard) went on selecting from 9 in the new text, past its end.
    const struct {
        const char* checks;
        std::string newText;
        int dragX, dragY;
        int start, length;
    } rows[] = {
        {"an empty text: nothing to select", "", X(5), 25, 0, 1},
        {"a shorter text: from its start to the pointer", "abc\r", X(2), 25, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        Doc("ab defg hi\r");
        view.SetKeysToView(true);
        Press(25, 45);  // over 9
        // The text changes between the press and the move, while the button is still down, so the
        // position remembered from the press belongs to a text that is gone.
        view.SetText(row.newText);
        Drag(row.dragX, row.dragY);
        EXPECT_EQ(view.CheckInvariants(), "");
        // Start plus length minus 1 is the last selected character, and it may lie at most one
        // past the end of the new text.
        EXPECT_LE(view.selStart() + view.selLength() - 1, view.Length() + 1);
        if (!row.newText.empty()) Selection(row.start, row.length, row.start + row.length, "from the new text's start");
        Release(row.dragX, row.dragY);
    }
}

TEST_F(PointerTest, AClickInsideASelectionClearsItAndKeepsTheCaret)
{
    view.SetKeysToView(true);
    view.SetSelStart(5);
    view.SetSelLength(4);
    Selection(5, 4, 9, "5..8");
    // A press inside the selection has to wait for the release to take effect, since it could not
    // yet be told from the start of some other gesture. Character 5 is the first selected one, so
    // the lower edge counts as inside.
    Press(X(5), 25);
    Selection(5, 4, 9, "the press on character 5 changes nothing");
    Release(X(5), 25);
    Selection(5, 0, 9, "the release clears the selection; the caret stays at 9");
}

TEST_F(PointerTest, MovesNeedTheKeyboardButTheFirstReleaseSelects)
{
    ASSERT_FALSE(view.keysToView());
    Press(X(5), 25);
    Drag(25, 45);
    Selection(5, 0, 5, "moves do nothing before the view has the keyboard");
    // The click comes between the move and the release, as in a real first click. It gives the
    // view the keyboard through the handler set in the fixture, and so the release can act where
    // the move could not.
    view.Click();  // the main window gives the keyboard to the view
    Release(25, 45);
    Selection(5, 4, 9, "the release after the first click selects");
}

TEST_F(PointerTest, DoubleClickSelectsTheWordAndItsSecondPressIsIgnored)
{
    view.SetKeysToView(true);
    ClickAt(X(5), 25);
    view.DblClick();
    Selection(4, 4, 8, "characters 4..7, the caret on the space after them");
    EXPECT_TRUE(view.dblClickPending());
    // The second press would place the caret and clear the word if it were handled normally. It is
    // swallowed once, and after its release the pending flag is down again.
    Press(X(5), 25);
    Release(X(5), 25);
    Selection(4, 4, 8, "the second press and release leave the word selected");
    EXPECT_FALSE(view.dblClickPending());

    struct Case {
        int x, y, caret;
        const char* what;
    };
    const Case cases[] = {
        {X(3), 25, 3, "a space"},
        {X(8), 25, 8, "the space ending line 1"},
        {60, 45, 11, "the line end"},
    };
    for (const Case& c : cases) {
        ClickAt(c.x, c.y);
        view.DblClick();
        // The press and release use up the pending double click, so the next row starts without
        // it.
        Press(c.x, c.y);
        Release(c.x, c.y);
        Selection(c.caret, 0, c.caret, c.what);
    }
    Doc("a-bc d\r");
    ClickAt(X(4), 25);
    view.DblClick();
    // "b" and "c" are characters 3 and 4, and the caret lands on the space at 5.
    Selection(3, 2, 5, "a hyphen ends a word");
}

TEST_F(PointerTest, InWorkModeAPressMovesTheReadingStartAndNeverSelects)
{
    PlaceReadingField(view, &ReadingState::workMode, 1);
    view.SetKeysToView(true);
    Press(X(6), 25);
    // Character 6 lies in "defg", which starts at 4. The reading start is the space before the
    // word, 3, so the first character to read is the one after it, and the marker stands there.
    EXPECT_EQ(view.readingStart(), 3) << "the break character before the word";
    EXPECT_EQ(view.markerRect(), view.CharRect(4));
    view.MouseMove(platform::ssLeft, 25, 45);
    Release(25, 45);
    EXPECT_EQ(view.selLength(), 0);
    AdoptChanged(view, [](StoredView& s) { s.cuts = {{6, 1, 20, 2}}; });
    Press(25, 45);
    EXPECT_EQ(view.readingStart(), 6) << "with cuts: the last cut before the pointer";
}

TEST_F(PointerTest, PointerReadingFollowsOneLineWordByWord)
{
    PlaceReadingField(view, &ReadingState::workMode, 1);
    view.SetKeysToView(true);
    PlaceReadingField(view, &ReadingState::hoverSuspended, true);
    PlaceReadingField(view, &ReadingState::hoverLineTop, -1);
    program.workOptions.readingMode = 1;
    auto recording = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
    platform::RecordingVoice& voice = *recording;
    voice.current = voice.voices[0];
    // The reference stays valid after the move because only the ownership passes on, not the
    // recording object itself.
    program.speech.voiceObject = std::move(recording);
    const auto spokenWords = [&] {
        std::vector<std::string> out;
        for (const std::string& call : voice.Spoken()) {
            // Calls with a pitch tag are left out, and the rest is cut after its first colon.
            // Without a colon, find gives npos and npos + 1 wraps to 0, so the call is kept whole.
            if (call.find("<pitch") == std::string::npos) out.push_back(call.substr(call.find(':') + 1));
        }
        return out;
    };
    Doc("ab cd\ref gh\r");  // line 1: 1..6, line 2: 7..12

    std::vector<int> words;  // hoverFirst after each move that changed it
    const auto move = [&](int x, int y) {
        const int before = view.hoverFirst();
        view.MouseMove(0, x, y);
        if (view.hoverFirst() != before) words.push_back(view.hoverFirst());
    };
    move(X(1), 25);
    EXPECT_TRUE(words.empty()) << "suspended until the pointer passes through the left margin";
    move(5, 25);
    move(X(1), 25);
    move(X(2), 25);
    EXPECT_EQ(view.hoverLineTop(), 20);
    EXPECT_EQ(view.hoverLineBottom(), 40);
    move(X(4), 25);
    move(X(5), 25);
    move(X(1), 25);
    EXPECT_EQ(words, (std::vector<int>{1, 4, 1})) << "each word once when entered, the first again when back";
    EXPECT_EQ(spokenWords(), (std::vector<std::string>{"ab", "cd", "ab"}));
    EXPECT_EQ(host.repaintedRects.back(), (Rect{20, 20, 40, 40})) << "the word is repainted";

    move(X(2), 45);
    EXPECT_EQ(view.hoverFirst(), 1) << "another line is ignored once a line is chosen";
    move(X(3), 25);
    EXPECT_EQ(view.hoverFirst(), 0) << "a space leaves the word";

    move(X(2), 5);
    EXPECT_TRUE(view.hoverSuspended()) << "above the text";
    EXPECT_EQ(view.hoverLineTop(), -1);
    move(X(2), 45);
    EXPECT_EQ(view.hoverFirst(), 0) << "suspended again";
    // Passing through the left margin lifts the suspension. The next move lands on character 8,
    // the "f" of "ef", and the word is reported by its first character, 7.
    move(5, 45);
    move(X(2), 45);
    EXPECT_EQ(view.hoverFirst(), 7) << "after the left margin, line 2 can be chosen";
    EXPECT_EQ(view.hoverLineTop(), 40);

    // While a word is heard, the pointer moving on to the next word neither interrupts it
    // nor queues the next one.
    voice.ClearCalls();
    voice.waitsPerSpeech = 1;
    // The wait handler moves the pointer back to "ef" while "gh" is still being spoken, so the
    // view gets a move inside its own handling of a move. Neither the speech nor the hovered word
    // may change.
    voice.onWait = [&] { move(X(1), 45); };
    move(X(5), 45);
    EXPECT_EQ(spokenWords(), (std::vector<std::string>{"gh"}));
    EXPECT_EQ(view.hoverFirst(), 10);

    program.workOptions.vocalisation = false;
    voice.onWait = nullptr;
    voice.ClearCalls();
    move(X(1), 45);
    EXPECT_EQ(view.hoverFirst(), 7);
    EXPECT_TRUE(spokenWords().empty()) << "without vocalisation the words are only shown";
}

TEST_F(PointerTest, ScrollingMovesTheTextAndShowsPassagesBelowTheView)
{
    PlaceSettingsField(view, &ViewSettings::zoom, std::pow(1.2, 3));
    view.ScrollTo(3);
    // One scroll step is 10 unzoomed pixels: the margin of 20 less 3 x 10 gives -10. The zoom of
    // 1.728 is applied afterwards, to the place on the screen.
    EXPECT_EQ(view.topMargin(), -10);
    EXPECT_EQ(view.CharRect(1).top, -17) << "round(-10 x 1.728)";
    EXPECT_EQ(view.markerRect(), view.CharRect(view.readingStart() + 1));
    PlaceSettingsField(view, &ViewSettings::zoom, 1.0);
    view.ScrollTo(0);

    struct Case {
        int startPosition;
        Rect passage;
        bool shown;
        int endPosition;
        const char* what;
    };
    // The number of steps is the passage's height divided by 10, not how far it sticks out: 390 to
    // 450 passes the bottom of the view, 400, by 50 but moves 6 steps. A passage ending exactly at
    // 400 still counts as inside. In the last row 97 + 20 would be 117 and stops at 100.
    const Case cases[] = {
        {0, {0, 350, 10, 400}, false, 0, "inside the view"},
        {0, {0, 390, 10, 450}, true, 6, "60 pixels below: 6 steps"},
        {0, {0, 401, 10, 410}, true, 0, "less than 10 pixels tall: no step, but reported"},
        {97, {0, 300, 10, 500}, true, 100, "at most to 100"},
    };
    for (const Case& c : cases) {
        host.SetScrollPosition(c.startPosition);
        EXPECT_EQ(view.ScrollToShow(c.passage), c.shown) << c.what;
        EXPECT_EQ(host.scrollPosition, c.endPosition) << c.what;
        EXPECT_EQ(view.topMargin(), 20 - 10 * c.endPosition) << c.what;
    }
}

TEST_F(PointerTest, RefreshRangeRepaintsLineByLineAndScrollsDown)
{
    host.size = {140, 50};
    Doc("abcd efgh ijkl\r");
    view.RefreshRange(3, 12);
    // Line 2 (y 40..60) reaches below the view: two steps up, and so does line 3 then.
    const std::vector<Rect> expected = {{40, 20, 70, 40}, {20, 20, 70, 40}, {20, 20, 40, 40}};
    EXPECT_EQ(host.repaintedRects, expected);
    EXPECT_EQ(host.scrollPosition, 4);
    EXPECT_EQ(view.topMargin(), -20);
}

}  // namespace
