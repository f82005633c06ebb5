// What a teacher expects of any word processor, through the main window: the wheel and
// Ctrl with the wheel, the caret keys with and without Shift, the clipboard commands and
// their undo, undo by words, a click below the text, the recent files, files dropped onto
// the window, the menus' access keys and the teacher's guide.
#include "MainWindowFixture.h"
#include "OfficeFiles.h"
#include "ScriptedDialogs.h"

#include "app/RecentFiles.h"
#include "desktop/Browser.h"
#include "platform/DataFiles.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// The main window on settings and a documents folder of the test's own.
struct WordProcessor : MainWindowFixture {
    // The scripted answers stand in for the desktop's dialogs during each test.
    // MessageBoxesAreTitledQor takes them out with SetDialogs(nullptr) and has to put them back
    // before it ends.
    ScriptedDialogs dialogs;
    // Declared before the store, so it is destroyed after it: members go in reverse order, and the
    // settings file lies inside this folder.
    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    std::string documents;

    // The settings store and the documents folder are in place before the base class sets up, so
    // whatever the window reads while it is built comes from the test's own folder and not from
    // the user's.
    void SetUp() override
    {
        store = std::make_unique<platform::SettingsStore>(dir.path().toStdString() + "/qor.ini");
        platform::SetUserSettings(store.get());
        // The final slash matters: the tests compare dialog folders with this string character by
        // character.
        documents = dir.path().toStdString() + "/Documents/";
        fs::create_directories(documents);
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer hold it afterwards. An empty string stands for a variable that was
        // not set.
        if (const char* old = std::getenv("QOR_DOCUMENTS_DIR")) savedDocuments = old;
        ::setenv("QOR_DOCUMENTS_DIR", documents.c_str(), 1);
        MainWindowFixture::SetUp();
    }
    // The reverse of SetUp. The base class goes first, while the settings it may still use exist.
    // The global pointer to the store is then cleared, since the store dies with this fixture.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        platform::SetUserSettings(nullptr);
        // Drops the function F1OpensTheGuideInTheBrowser installs: it refers to local variables of
        // that test, which are gone by now.
        platform::SetBrowser({});
        if (savedDocuments.empty()) ::unsetenv("QOR_DOCUMENTS_DIR");
        else ::setenv("QOR_DOCUMENTS_DIR", savedDocuments.c_str(), 1);
    }
    std::string savedDocuments;

    // Starting point of most tests: the text is set, the commands are brought up to date, and a
    // click near the top left corner gives the view the keys, which Key and Type need because they
    // send to the focused widget. A test that wants another caret sets it afterwards.
    void Given(const std::string& text)
    {
        view().SetText(text);
        window->RefreshControls();
        ClickView(QPoint(5, 5));
        // repaint() paints before it returns, where update() would only queue the painting, so a
        // test can read the bar's maximum on its next line.
        window->EditorHost()->repaint();  // the scroll bar takes the text's range
    }
    // The key goes to whichever widget has the focus, so a test must have given the view the keys
    // first, with Given or ClickView.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    // Each character as a key typed; the letters beyond ASCII with their Latin-1 key.
    void Type(const QString& keys)
    {
        for (const QChar c : keys) {
            // QTest turns a plain char into a key for ASCII only. For the others the key code is
            // the capital's code point and the text is the letter itself: "é" (U+00E9) is sent as
            // key 0xC9, which is Qt::Key_Eacute, with the text "é".
            if (c.unicode() < 128)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), static_cast<Qt::Key>(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
        }
    }
    // One wheel event sent straight to the editor's widget. The angle is in eighths of a degree,
    // so a notch of an ordinary wheel is 120; a positive angle turns away from the user and moves
    // the text back towards its start. The pixels are what a touchpad reports, and stay zero for a
    // wheel.
    void Wheel(int angle, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint pixels = {})
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, window->EditorHost()->mapToGlobal(at), pixels, QPoint(0, angle), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->EditorHost(), &e);
    }
    int Position() { return window->ScrollBar1->value(); }
    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    // A saved document with this text.
    std::string SavedDocument(const std::string& name, const std::string& text)
    {
        // Saving goes through the view and the window, so it has side effects: the view's text is
        // replaced and the file enters the recent files. Tests set the text they want after
        // calling this. The folder in the name must already exist.
        view().SetText(text);
        window->WriteDocument(Path(name));
        return Path(name);
    }
    static std::string Lines(int n)
    {
        // Each line is a paragraph closed by a CR. "Ligne 1 du texte." has 17 characters, so the
        // first line takes positions 1 to 18 with its CR and the second begins at 19.
        std::string t;
        for (int i = 1; i <= n; ++i) t += "Ligne " + std::to_string(i) + " du texte.\r";
        return t;
    }
};

// --- The wheel ---------------------------------------------------------------------------

TEST_F(WordProcessor, TheWheelScrollsThreeLinesANotchWithinTheScrollBarsRangeInBothModes)
{
    Given(Lines(80));
    ASSERT_GT(window->ScrollBar1->maximum(), 100) << "a text longer than the bar's first steps";
    // One step of the bar moves the text by 10 units before zooming, hence 10 times the zoom in
    // screen pixels. The top margin is counted without the zoom, which is why the check on it
    // below uses a bare 10.
    const double step = 10.0 * view().zoom();
    const int line = view().LinePixels();
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "preparation mode" : "work mode");
        view().SetWorkMode(static_cast<std::uint8_t>(mode));
        // The preparation mode pass ends near the bottom of the text, so the bar is put back
        // before work mode is measured.
        window->ScrollBar1->setValue(0);
        // Notch by notch the text goes up by three lines, give or take what is smaller than
        // one step of the bar, which the next notch makes up.
        for (int notches = 1; notches <= 4; ++notches) {
            Wheel(-120);
            // The tolerance stays one step however many notches were turned, so a remainder that
            // was dropped each time would show. With a line of 25 pixels at zoom 1, a notch is 75
            // pixels, or 7 steps and 5 pixels over; losing those 5 four times would leave the text
            // 20 pixels short, twice what is allowed.
            EXPECT_NEAR(Position() * step, notches * 3.0 * line, step) << notches << " notches";
        }
        EXPECT_EQ(view().topMargin(), 20 - 10 * Position()) << "the view follows the bar";
        // Up again: back to the top, and no further.
        for (int k = 0; k < 8; ++k) Wheel(120);
        // Eight notches up after four down: the surplus must stop at zero.
        EXPECT_EQ(Position(), 0);
        // Down to the bar's end and no further; the first notch back moves at once.
        for (int k = 0; k < 400; ++k) Wheel(-120);
        // 400 notches ask for 1200 lines in a text of 80, far beyond the end.
        EXPECT_EQ(Position(), window->ScrollBar1->maximum());
        const int bottom = Position();
        // The turns made past the end must not be stored up. If they were, this notch would first
        // have to work them off and the bar would stay where it is.
        Wheel(120);
        EXPECT_LT(Position(), bottom);
    }
}

TEST_F(WordProcessor, ATouchpadsPixelsAndAFineWheelsSmallTurnsAddUp)
{
    Given(Lines(80));
    // The counts below are worked out for a step of exactly 10 pixels, that is for zoom 1; the
    // assertion stops the test if the view starts at another zoom.
    const double step = 10.0 * view().zoom();
    // Moves of three pixels: nothing until they make a step, then the step.
    ASSERT_EQ(step, 10.0);
    // Three moves make 9 pixels, one short of a step. The fourth makes 12, which gives one step
    // and 2 pixels over.
    for (int k = 0; k < 3; ++k) Wheel(0, Qt::NoModifier, QPoint(0, -3));
    EXPECT_EQ(Position(), 0);
    Wheel(0, Qt::NoModifier, QPoint(0, -3));
    EXPECT_EQ(Position(), 1);
    window->ScrollBar1->setValue(0);
    for (int k = 0; k < 10; ++k) Wheel(0, Qt::NoModifier, QPoint(0, -25));
    // Ten moves of 25 pixels are 250, or 25 steps. Each move alone is two and a half steps, so
    // cutting every one down to whole steps would give 20 and fail. The tolerance leaves room for
    // a remainder from the moves before.
    EXPECT_NEAR(Position() * step, 250, step);
    // A wheel that turns by eighths of a notch: eight of them are a notch.
    window->ScrollBar1->setValue(0);
    for (int k = 0; k < 8; ++k) Wheel(-15);
    // Eight turns of 15 make 120, the angle of one notch, so the text has to move by three lines
    // as it does for a whole notch.
    EXPECT_NEAR(Position() * step, 3.0 * view().LinePixels(), step);
}

TEST_F(WordProcessor, CtrlWheelZoomsByTheZoomButtonsStepsAndLimitsInPreparationModeOnly)
{
    Given("Il pleut.\r");
    // What the buttons give, press by press, up to their limit.
    std::vector<double> byButton;
    // Twenty presses are more than the limit allows, so the list ends with repeated values. If a
    // step is a factor of 1.2, as the lower bound further down takes it, twelve presses from 1.0
    // give about 8.92 and a thirteenth would give 10.7.
    for (int k = 0; k < 20; ++k) {
        window->BoutZoomplus->click();
        byButton.push_back(view().zoom());
    }
    EXPECT_LT(byButton.back(), 10.0);
    EXPECT_EQ(byButton.back(), byButton[byButton.size() - 2]) << "the buttons stop below 10";
    view().SetZoom(1.0);
    // The repeated values at the end of the list are played too, so notches turned at the limit
    // must leave the zoom alone just as the button does. The list was recorded from the zoom the
    // window starts with, so the two agree only if that is 1.0.
    for (double expected : byButton) {
        Wheel(120, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(view().zoom(), expected);
    }
    view().SetZoom(1.0);
    for (int k = 0; k < 20; ++k) Wheel(-120, Qt::ControlModifier);
    EXPECT_GT(view().zoom(), 0.2);
    // Together the two bounds say that one more step would reach 0.2 or pass it. With a factor of
    // 1.2, eight steps down from 1.0 give about 0.233, and a ninth would give 0.194.
    EXPECT_LT(view().zoom(), 0.2 * 1.2) << "down to the buttons' lower limit";
    // Ctrl+wheel does not scroll.
    EXPECT_EQ(Position(), 0);

    // In work mode the zoom buttons are not offered, and neither is the zoom by the wheel.
    view().SetZoom(1.0);
    // The mode is changed through the menu command, as the teacher does it, and the assertion
    // makes sure that it took effect; otherwise the unchanged zoom below would be looked for in
    // the wrong mode.
    window->Modetravail1->trigger();
    ASSERT_EQ(view().workMode(), 1);
    Wheel(120, Qt::ControlModifier);
    Wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view().zoom(), 1.0);
}

// --- Keys -----------------------------------------------------------------------------

// "Le chat dort." is 1..13, its CR 14; "Il pleut fort." 15..28, CR 29; "Fin." 30..33, CR 34.
constexpr char kThreeLines[] = "Le chat dort.\rIl pleut fort.\rFin.\r";

TEST_F(WordProcessor, EveryCaretKeyWithAndWithoutShift)
{
    // Positions count from 1 and the caret stands before the character of its number, so caret 18
    // is before the "p" of "pleut". A selection covers selLength characters from selStart,
    // wherever the caret is: at its end after Shift+End, at its start after Shift+Home.
    struct Row {
        const char* what;
        int caret;  // before the key, no selection
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int caretAfter;
        int selStart, selLength;  // selLength 0: no selection
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The lengths follow from the positions. Shift+End goes from 18 to 29 and selects 18 to 28, 11
    // characters; Shift+Ctrl+End goes from 18 to 34 and selects 16, leaving out the CR at 34. A
    // full stop is a stop of its own for Ctrl+Right: from "fort" at 24 to the stop at 28, then to
    // the CR at 29.
    const Row rows[] = {
        {"Home", 18, Qt::Key_Home, none, 15, 0, 0},
        {"Shift+Home", 18, Qt::Key_Home, shift, 15, 15, 3},
        {"End", 18, Qt::Key_End, none, 29, 0, 0},
        {"Shift+End", 18, Qt::Key_End, shift, 29, 18, 11},
        {"End on the last line stops before the final CR", 31, Qt::Key_End, none, 34, 0, 0},
        {"Ctrl+Home", 18, Qt::Key_Home, ctrl, 1, 0, 0},
        {"Shift+Ctrl+Home", 18, Qt::Key_Home, ctrlShift, 1, 1, 17},
        {"Ctrl+End: before the final CR", 18, Qt::Key_End, ctrl, 34, 0, 0},
        {"Shift+Ctrl+End: up to the final CR, not with it", 18, Qt::Key_End, ctrlShift, 34, 18, 16},
        {"Ctrl+Right: the next word", 15, Qt::Key_Right, ctrl, 18, 0, 0},
        {"Shift+Ctrl+Right", 15, Qt::Key_Right, ctrlShift, 18, 15, 3},
        {"Ctrl+Right before a full stop", 24, Qt::Key_Right, ctrl, 28, 0, 0},
        {"Ctrl+Right at the line's end", 28, Qt::Key_Right, ctrl, 29, 0, 0},
        {"Ctrl+Left inside a word: its start", 20, Qt::Key_Left, ctrl, 18, 0, 0},
        {"Ctrl+Left at a word's start: the word before", 18, Qt::Key_Left, ctrl, 15, 0, 0},
        {"Shift+Ctrl+Left", 20, Qt::Key_Left, ctrlShift, 18, 18, 2},
        {"Shift+Right", 18, Qt::Key_Right, shift, 19, 18, 1},
        {"Shift+Left", 18, Qt::Key_Left, shift, 17, 17, 1},
        {"Page down in a short text: its end", 3, Qt::Key_PageDown, none, 34, 0, 0},
        {"Shift+Page down", 3, Qt::Key_PageDown, shift, 34, 3, 31},
        {"Page up in a short text: the first line", 31, Qt::Key_PageUp, none, 1, 0, 0},
        {"Shift+Page up", 31, Qt::Key_PageUp, shift, 1, 1, 30},
    };
    Given(kThreeLines);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one document. No key here changes its text, so putting back the caret and
        // the selection is enough to make a row independent of the one before. The assertion ends
        // the test if a row does not begin where its numbers assume.
        view().SetSelStart(0);
        view().SetSelStart(r.caret);
        ASSERT_EQ(view().caret(), r.caret);
        Key(r.key, r.mods);
        EXPECT_EQ(view().caret(), r.caretAfter);
        EXPECT_EQ(view().selLength(), r.selLength);
        // Without a selection the start is left unchecked; the 0 in those rows is a filler.
        if (r.selLength > 0) EXPECT_EQ(view().selStart(), r.selStart);
    }

    // Shift with Up and Down: where the plain key goes, selected from where the caret was.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        // Down starts on the first line and Up on the second, so that each has a line to go to.
        const int from = key == Qt::Key_Down ? 3 : 17;
        view().SetSelStart(0);
        view().SetSelStart(from);
        // Where the caret lands on the neighbouring line depends on the widths of the characters,
        // so the plain key is tried first and its result serves as the expected value for the same
        // key with Shift.
        Key(key);
        const int to = view().caret();
        ASSERT_NE(to, from);
        view().SetSelStart(0);
        view().SetSelStart(from);
        Key(key, Qt::ShiftModifier);
        EXPECT_EQ(view().caret(), to);
        EXPECT_EQ(view().selStart(), std::min(from, to));
        EXPECT_EQ(view().selLength(), std::abs(to - from));
    }

    // None of them in work mode, where only the space bar acts.
    window->Modetravail1->trigger();
    ASSERT_EQ(view().workMode(), 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("work mode: ") + r.what);
        // The state is read again before every key instead of being taken from the rows, so one
        // key that does act does not make the rows after it fail as well.
        const int caret = view().caret(), selStart = view().selStart(), selLength = view().selLength();
        Key(r.key, r.mods);
        EXPECT_EQ(view().caret(), caret);
        EXPECT_EQ(view().selStart(), selStart);
        EXPECT_EQ(view().selLength(), selLength);
    }
    // The Shift+Up tried last in preparation mode left a selection, and the loop above accepts
    // whatever length it finds. This check therefore also needs the switch to work mode to have
    // dropped that selection.
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view().selLength(), 0) << "Ctrl+A selects nothing in work mode";
}

TEST_F(WordProcessor, ShiftKeepsTheSelectionsFixedEndAndAPlainKeyDropsIt)
{
    Given(kThreeLines);
    // 18 is the fixed end for the steps that follow. Two moves right put the caret at 20 with 18
    // and 19 selected; three moves left bring it to 17, so the selection is then the one character
    // on the other side of 18.
    view().SetSelStart(18);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view().selStart(), 18);
    EXPECT_EQ(view().selLength(), 2);
    // Back across the fixed end: the selection turns round it.
    for (int k = 0; k < 3; ++k) Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view().selStart(), 17);
    EXPECT_EQ(view().selLength(), 1);
    EXPECT_EQ(view().caret(), 17);
    // Shift+End from there: from the fixed end, 18, to the line's end.
    Key(Qt::Key_End, Qt::ShiftModifier);
    // The caret was at 17, but the selection is measured from the fixed end: 18 to 28, 11
    // characters, with the caret at 29. Measured from the caret it would be 12.
    EXPECT_EQ(view().selStart(), 18);
    EXPECT_EQ(view().selLength(), 11);
    // Typing replaces what the keys selected.
    Type(QStringLiteral("x"));
    EXPECT_EQ(view().text(), "Le chat dort.\rIl x\rFin.\r");
    Key(Qt::Key_Home, Qt::ShiftModifier);
    // Makes sure there is something to drop; without it the check after End would pass on an empty
    // selection.
    ASSERT_GT(view().selLength(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(view().selLength(), 0) << "a key without Shift drops the selection";

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view().selStart(), 1);
    // The text is now 14 + 5 + 5 = 24 characters with its CRs, so 23 are selected and the caret
    // stands at 24, before the final CR. Length() counts that CR.
    EXPECT_EQ(view().selLength(), view().Length() - 1) << "everything but the final CR";
    EXPECT_EQ(view().caret(), view().Length());
}

TEST_F(WordProcessor, PageKeysMoveByTheViewsHeightAndKeepTheCaretInSight)
{
    Given(Lines(80));
    const int height = window->EditorHost()->height();
    view().SetSelStart(1);
    // CharRect gives the place inside the widget, scrolling included. A caret that moves a page
    // while the view scrolls a page keeps nearly the same top, and that is what the comparison
    // below relies on.
    const int top = view().CharRect(view().caret()).top;
    Key(Qt::Key_PageDown);
    const platform::Rect r = view().CharRect(view().caret());
    EXPECT_GT(Position(), 0) << "the view scrolled";
    // One line of tolerance, because the caret moves by whole lines and the view by whole steps of
    // the bar, which need not come to the same number of pixels.
    EXPECT_NEAR(r.top, top, view().LinePixels()) << "the caret kept its place on the screen";
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, height);
    // The caret after the first Page down is the fixed end of the selection that the second one
    // makes with Shift.
    const int page = view().caret();
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(view().selStart(), page);
    EXPECT_GT(view().selLength(), 0);
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp);
    // Two pages up undo the two pages down. Position 30 lies in the second line, which runs from
    // 19 to 36, so the caret may end at most one line below the start.
    EXPECT_LE(view().caret(), 30) << "back on the first lines";

    // Ctrl+End shows the text's end, Ctrl+Home its start.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view().caret(), view().Length());
    EXPECT_LE(view().CharRect(view().caret()).bottom, height);
    EXPECT_GE(view().CharRect(view().caret()).top, 0);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view().caret(), 1);
    EXPECT_EQ(Position(), 0);
}

TEST_F(WordProcessor, AClickBelowTheLastLinePutsTheCaretAfterTheLastCharacter)
{
    Given("Le jardin.\r");
    // Ten pixels above the widget's lower edge, well below the only line. The horizontal position
    // falls under the text, so a click that looked at it alone would put the caret inside the line
    // instead of at 11.
    ClickView(QPoint(30, window->EditorHost()->height() - 10));
    EXPECT_EQ(view().caret(), 11) << "after the full stop, before the final CR";
    Type(QStringLiteral("X"));
    EXPECT_EQ(view().text(), "Le jardin.X\r");
    // A drag from the text to below it selects up to the end.
    const platform::Rect r = view().CharRect(4);
    QTest::mousePress(window->EditorHost(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 1, (r.top + r.bottom) / 2));
    // The move between press and release is what makes this a drag. The press was one pixel inside
    // the left edge of character 4, the "j", so that the caret falls before it and not after it.
    QTest::mouseMove(window->EditorHost(), QPoint(30, window->EditorHost()->height() - 10));
    QTest::mouseRelease(window->EditorHost(), Qt::LeftButton, Qt::NoModifier, QPoint(30, window->EditorHost()->height() - 10));
    // With the X typed above, the text runs from 1 to 11 and its CR is at 12; from 4 to 11 makes 8
    // characters.
    EXPECT_EQ(view().selStart(), 4);
    EXPECT_EQ(view().selLength(), 8) << "\"jardin.X\", not the final CR";
}

// --- The clipboard ----------------------------------------------------------------------

TEST_F(WordProcessor, CutCopyAndPasteGoThroughTheJournalOneUndoEach)
{
    Given("Le chat dort.\rIl pleut.\r");
    window->RefreshControls();
    EXPECT_FALSE(window->Copier1->isEnabled()) << "nothing selected";
    EXPECT_FALSE(window->Couper1->isEnabled());
    EXPECT_TRUE(window->Toutslectionner1->isEnabled());

    // "chat dort.", the CR and "Il": copied with the desktop's line end.
    view().SetSelStart(4);
    // Ten characters of "chat dort.", the CR at 14 and the two of "Il" make 13, so the selection
    // crosses a paragraph end. The commands are checked without another RefreshControls: the
    // change of selection has to enable them by itself.
    view().SetSelLength(13);
    EXPECT_TRUE(window->Copier1->isEnabled());
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("chat dort.\nIl"));
    EXPECT_EQ(view().text(), "Le chat dort.\rIl pleut.\r") << "copying changes nothing";

    Key(Qt::Key_X, Qt::ControlModifier);
    // Two spaces remain, the one before "chat" and the one after "Il", and the two paragraphs have
    // become one because the CR between them was cut. The undo must bring back the paragraph end
    // along with the words.
    EXPECT_EQ(view().text(), "Le  pleut.\r");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("chat dort.\nIl"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort.\rIl pleut.\r") << "one undo puts the cut text back";

    // Pasted at the end of the first line, the line end comes back as a CR; one undo takes
    // the whole paste out, Ctrl+Y puts it back.
    view().SetSelStart(14);
    QGuiApplication::clipboard()->setText(QStringLiteral(" Le chien\naboie."));
    // Position 14 is the CR of the first line, so the paste goes in before it. The "\n" in the
    // pasted text becomes a CR and splits the paragraph: "aboie." takes over the line end that the
    // first line had.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Le chien\raboie.\rIl pleut.\r");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort.\rIl pleut.\r");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Le chien\raboie.\rIl pleut.\r");

    // Pasted over a selection: one undo gives the selected text back.
    view().SetSelStart(1);
    view().SetSelLength(2);
    // The paste removes "Le" and inserts "Mon", two changes to the text that a single undo has to
    // reverse and a single redo has to repeat.
    QGuiApplication::clipboard()->setText(QStringLiteral("Mon"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Mon chat dort. Le chien\raboie.\rIl pleut.\r");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Le chien\raboie.\rIl pleut.\r");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Mon chat dort. Le chien\raboie.\rIl pleut.\r");

    // In work mode none of them is offered.
    window->Modetravail1->trigger();
    view().SetSelStart(1);
    // A selection is made on purpose, and the clipboard still holds "Mon", so that cut, copy and
    // paste would each have something to work on. Work mode must be what disables them.
    view().SetSelLength(3);
    window->RefreshControls();
    for (QAction* a : {window->Couper1, window->Copier1, window->Coller1, window->Toutslectionner1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(WordProcessor, TheNameBoxKeepsItsOwnCopyCutAndSelectAll)
{
    Given("Le chat dort.\r");
    // The document keeps a selection of its own, "chat", while the name box has the keys. A Ctrl+C
    // or Ctrl+X that went to the document instead would put "chat" on the clipboard or take it out
    // of the text.
    view().SetSelStart(4);
    view().SetSelLength(4);
    window->EditNomEleve->setFocus();
    ASSERT_FALSE(view().keysToView());
    QTest::keyClicks(window->EditNomEleve, QStringLiteral("Paul"));
    QTest::keyClick(window->EditNomEleve, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->EditNomEleve->selectedText(), QStringLiteral("Paul"));
    QTest::keyClick(window->EditNomEleve, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Paul"));
    QTest::keyClick(window->EditNomEleve, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(window->EditNomEleve->text().isEmpty());
    EXPECT_EQ(view().text(), "Le chat dort.\r") << "the document is left alone";
    EXPECT_EQ(view().selLength(), 4);
}

// --- Undo by words -------------------------------------------------------------------------

TEST_F(WordProcessor, TypedLettersOfOneWordAreUndoneAndRedoneInOneStep)
{
    // One undo is made for each entry of afterUndos, and after the last the command must be
    // disabled, so the list fixes the exact number of steps and not just the final text.
    struct Row {
        const char* what;
        std::string given;                   // the text before; the caret at its end
        std::function<void(WordProcessor&)> edit;
        std::vector<std::string> afterUndos;  // the text after each "Défaire", in turn
    };
    // Letters, accented ones and digits extend a word. A space, an apostrophe, a caret move or a
    // paste closes it. "l'ami" therefore takes three undos: "ami", the apostrophe, then the "l". A
    // document emptied by undoing holds a lone CR.
    const Row rows[] = {
        {"a word", "", [](WordProcessor& t) { t.Type(QStringLiteral("chat")); }, {"\r"}},
        {"two words: each word, and the space between",
         "",
         [](WordProcessor& t) { t.Type(QStringLiteral("le chat")); },
         {"le \r", "le\r", "\r"}},
        {"a word with a caret move inside",
         "",
         [](WordProcessor& t) {
             t.Type(QStringLiteral("cht"));
             t.Key(Qt::Key_Left);
             t.Type(QStringLiteral("a"));
         },
         {"cht\r", "\r"}},
        {"a pasted text: the paste, then the word typed before it",
         "",
         [](WordProcessor& t) {
             t.Type(QStringLiteral("le"));
             QGuiApplication::clipboard()->setText(QStringLiteral("chat"));
             t.Key(Qt::Key_V, Qt::ControlModifier);
             t.Type(QStringLiteral("s"));
         },
         {"lechat\r", "le\r", "\r"}},
        {"a word typed over a selection: the selection comes back",
         "le chien",
         [](WordProcessor& t) {
             t.view().SetSelStart(4);
             t.view().SetSelLength(5);
             t.Type(QStringLiteral("chat"));
         },
         {"le chien\r"}},
        {"a word with an accent and a digit", "", [](WordProcessor& t) { t.Type(QStringLiteral("été2")); }, {"\r"}},
        {"an apostrophe ends the word", "", [](WordProcessor& t) { t.Type(QStringLiteral("l'ami")); }, {"l'\r", "l\r", "\r"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Records left by the row before would keep "Défaire" enabled and be undone in this row.
        // Given comes after the clearing, so setting its text must not leave a step of its own to
        // undo.
        program.journal.Clear();
        Given(r.given);
        // Length() counts the final CR, so this puts the caret just before it: "le chien" gives 9.
        // The minimum of 1 is for the rows that start from an empty text, since positions begin at
        // 1.
        view().SetSelStart(std::max(1, view().Length()));
        r.edit(*this);
        const std::string edited = view().text();
        // Taken before the first undo and compared after the last redo: going back and forth must
        // neither add records nor merge those of a word into one.
        const std::int64_t size = program.journal.Size();
        for (const std::string& expected : r.afterUndos) {
            ASSERT_TRUE(window->Dfaire1->isEnabled());
            Key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(view().text(), expected);
        }
        window->RefreshControls();
        EXPECT_FALSE(window->Dfaire1->isEnabled()) << "nothing more to undo";
        // Redo comes back by the same steps, to the edited text.
        for (std::size_t k = 0; k < r.afterUndos.size(); ++k) Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        // The redo above is given as Ctrl+Alt+Z, while the clipboard test uses Ctrl+Y; both
        // shortcuts have to keep working.
        EXPECT_EQ(view().text(), edited);
        window->RefreshControls();
        EXPECT_FALSE(window->Refaire1->isEnabled());
        EXPECT_EQ(program.journal.Size(), size) << "the records are those of the edit, unchanged";
    }
}

// --- Recent files and dialogs' folders -------------------------------------------------------

TEST_F(WordProcessor, RecentFilesListTheLastEightOpenedOrSavedNewestFirst)
{
    std::vector<std::string> saved;
    for (int i = 1; i <= 10; ++i) saved.push_back(SavedDocument("texte" + std::to_string(i) + ".qor", "Texte.\r"));
    // Ten files are saved and eight are kept, so the list runs from texte10 down to texte3; texte1
    // and texte2 have dropped off its end.
    std::vector<std::string> expected(saved.rbegin(), saved.rbegin() + 8);
    EXPECT_EQ(RecentFiles(), expected);

    // Reading one again makes it the newest, once.
    window->ReadDocument(saved[5]);
    // saved[5] is texte6, fifth in the list. It is moved and not added a second time, so the order
    // becomes 6, 10, 9, 8, 7, 5, 4, 3 and nothing falls off the end.
    expected.erase(std::find(expected.begin(), expected.end(), saved[5]));
    expected.insert(expected.begin(), saved[5]);
    EXPECT_EQ(RecentFiles(), expected);

    // The menu shows them in that order, numbered, and a choice opens the file.
    window->FillRecentMenu();
    const QList<QAction*> items = window->Documentsrcents1->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 ") + QString::fromStdString(saved[5]));
    EXPECT_EQ(items[7]->text(), QStringLiteral("&8 ") + QString::fromStdString(expected[7]));
    view().SetText("Autre.\r");
    // With the text marked as unmodified, opening a file from the menu does not stop at the prompt
    // about unsaved work. The other text shows afterwards that the file was really read.
    view().SetModified(false);
    items[3]->trigger();
    EXPECT_EQ(window->CurrentFileName(), expected[3]);
    EXPECT_EQ(view().text(), "Texte.\r");
    EXPECT_EQ(RecentFiles().front(), expected[3]);

    // A file that is gone: a notice, and it leaves the list; the document stays.
    const std::string gone = RecentFiles()[2];
    fs::remove(gone);
    window->FillRecentMenu();
    window->Documentsrcents1->actions()[2]->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find(gone), std::string::npos);
    EXPECT_NE(dialogs.messages[0].find("n'existe plus"), std::string::npos);
    const std::vector<std::string> left = RecentFiles();
    // Seven, not eight: the files that dropped off earlier do not come back to fill the gap.
    EXPECT_EQ(left.size(), 7u);
    EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0);
    EXPECT_EQ(window->CurrentFileName(), expected[3]);

    // A situation saved is a recent file too.
    window->EditNomEleve->setText(QStringLiteral("Paul"));
    const std::string situation = window->situations.SaveSituation("Paul", false);
    EXPECT_EQ(RecentFiles().front(), situation);
}

TEST_F(WordProcessor, FileDialogsOpenInTheFolderLastUsedForTheirKindFirstInTheDocuments)
{
    // Written with a final slash, the form in which the dialogs' folders are recorded and compared
    // below.
    const std::string classe = Path("classe/");
    const std::string textes = Path("textes/");
    fs::create_directories(classe);
    fs::create_directories(textes);

    // No path is waiting in openPaths, so this trigger serves to read the folder the dialog was
    // given. The later triggers without a path are used in the same way.
    window->Ouvrir1->trigger();
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    EXPECT_EQ(dialogs.openDialogs.back().folder, documents) << "the first time: the user's documents";

    dialogs.openPaths.push_back(SavedDocument("classe/conte.qor", "Il était une fois.\r"));
    window->Ouvrir1->trigger();
    // The stream is a temporary and is closed at the end of this statement, so the text is in the
    // file before the import reads it.
    std::ofstream(textes + "poeme.txt") << "Un poeme.\n";
    dialogs.openPaths.push_back(textes + "poeme.txt");
    window->Importerfichiertxt1->trigger();
    ASSERT_EQ(view().text(), "Un poeme.\r");
    view().SetModified(false);

    window->Ouvrir1->trigger();
    // The import came last, yet the documents' dialog returns to "classe": each kind remembers its
    // own folder. The save dialog below shares the one for documents.
    EXPECT_EQ(dialogs.openDialogs.back().folder, classe) << "documents: where the last was opened";
    window->Importerfichiertxt1->trigger();
    EXPECT_EQ(dialogs.openDialogs.back().folder, textes) << "texts: where the last was imported";

    // The save dialog: "Enregistrement d'un fichier QOR", in the documents' folder.
    window->Enregistrersous1->trigger();
    ASSERT_FALSE(dialogs.saveDialogs.empty());
    EXPECT_EQ(dialogs.saveDialogs.back().title, "Enregistrement d'un fichier QOR");
    EXPECT_EQ(dialogs.saveDialogs.back().folder, classe);

    // A folder that is gone: the documents again.
    fs::remove_all(classe);
    window->Ouvrir1->trigger();
    EXPECT_EQ(dialogs.openDialogs.back().folder, documents);
}

// --- Files dropped onto the window ---------------------------------------------------------

TEST_F(WordProcessor, AFileDroppedOpensAsQorFileDoesAfterTheUnsavedWorkPrompt)
{
    // The files are made first because SavedDocument and SaveSituation both work on the view's
    // current text. Each gets a text of its own, so the checks can tell which file was opened.
    const std::string document = SavedDocument("conte.qor", "Il était une fois.\r");
    const std::string imported = SavedDocument("lecture.brv", "Un texte importé.\r");
    view().SetText("La situation.\r");
    window->EditNomEleve->setText(QStringLiteral("Paul"));
    const std::string situation = window->situations.SaveSituation("Paul", false);
    std::ofstream(Path("poeme.txt")) << "Un poeme.\n";
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    };
    const std::string docx = write("lettre.docx", office::Docx("<w:p><w:r><w:t>Une lettre.</w:t></w:r></w:p>"));
    const std::string odt = write("note.odt", office::Odt("<text:p>Une note.</text:p>"));
    const std::string other = write("image.png", {1, 2, 3});

    // A drop as the desktop delivers it: first the drag entering the window, then the drop itself,
    // both with the same data, which has to outlive the two events. The wait lets the event loop
    // run, so that work put off until after the drop is done before the checks.
    const auto drop = [&](const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at(200, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // Expected for the picture too: a file that cannot be opened is accepted at the drag and
        // answered with a message after the drop.
        EXPECT_TRUE(enter.isAccepted()) << path;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QTest::qWait(20);
    };
    struct Row {
        std::string path;
        std::string text;      // the document's text afterwards
        std::string fileName;  // the current file name afterwards
    };
    // Imported texts take the .brv name beside their source, so the .txt, .docx or .odt file does
    // not become the current file. The situation's row expects the name that the loop sets before
    // each drop.
    const Row rows[] = {
        {document, "Il était une fois.\r", document},
        {imported, "Un texte importé.\r", imported},
        {situation, "La situation.\r", document},  // a situation leaves the file name as it was
        {Path("poeme.txt"), "Un poeme.\r", Path("poeme.brv")},
        {docx, "Une lettre.\r", Path("lettre.brv")},
        {odt, "Une note.\r", Path("note.brv")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Unsaved work: "Annuler" keeps it, "Non" lets the file in.
        view().SetText("Travail en cours.\r");
        window->files.SetCurrentFileName(document);
        // The confirmations are counted per file: one after the cancelled drop, two after the
        // accepted one. The prompt appears because the text just set counts as unsaved.
        dialogs.confirmations.clear();
        dialogs.answers = {platform::ModalResult::Cancel};
        drop(r.path);
        EXPECT_EQ(dialogs.confirmations.size(), 1u);
        EXPECT_EQ(view().text(), "Travail en cours.\r");
        dialogs.answers = {platform::ModalResult::No};
        drop(r.path);
        EXPECT_EQ(dialogs.confirmations.size(), 2u) << "one prompt a drop";
        EXPECT_EQ(view().text(), r.text);
        EXPECT_EQ(window->CurrentFileName(), r.fileName);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.errors.empty());
    }

    // Another kind: the message of "qor FILE", nothing asked, nothing changed.
    view().SetText("Travail en cours.\r");
    dialogs.confirmations.clear();
    drop(other);
    // The kind of file is checked before the prompt, so the teacher is not asked to give up work
    // for a file that will not open anyway.
    EXPECT_TRUE(dialogs.confirmations.empty());
    EXPECT_EQ(view().text(), "Travail en cours.\r");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "QOR n'ouvre pas le fichier \"" + other +
                                       "\" : il ouvre les documents (.qor, .brv), les situations (.hst) et les textes "
                                       "(.txt, .docx, .odt).");
}

// --- Menus from the keyboard ---------------------------------------------------------------

TEST_F(WordProcessor, EveryMenuAndItemHasAnAccessKeyUniqueInItsMenu)
{
    // The recent files too, once there are some.
    SavedDocument("a.qor", "A.\r");
    SavedDocument("b&c.qor", "B.\r");
    window->FillRecentMenu();

    // The letter after a single "&"; 0 when there is none.
    const auto accessKey = [](const QString& caption) -> QChar {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != QLatin1Char('&')) continue;
            // "&&" is a literal ampersand. The extra step here and the loop's own skip both
            // characters, so in "R&&D &x" the search goes on at the "D" and finds "x".
            if (caption[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            // Compared in lower case, since Alt with "F" and Alt with "f" are the same key.
            return caption[i + 1].toLower();
        }
        return QChar();
    };
    int menusWalked = 0;
    std::function<void(const QString&, const QList<QAction*>&)> walk = [&](const QString& name, const QList<QAction*>& actions) {
        ++menusWalked;
        // Made anew for each menu: two menus may use the same letter, two items of one menu may
        // not.
        std::map<QChar, QString> seen;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QChar key = accessKey(a->text());
            EXPECT_FALSE(key.isNull()) << name.toStdString() << ": \"" << a->text().toStdString() << "\" has no access key";
            if (key.isNull()) continue;
            // When the letter is taken, emplace inserts nothing and returns the entry already
            // there, so the message can name both captions.
            const auto [it, fresh] = seen.emplace(key, a->text());
            EXPECT_TRUE(fresh) << name.toStdString() << ": \"" << a->text().toStdString() << "\" and \""
                               << it->second.toStdString() << "\" share the key " << QString(key).toStdString();
            // A capital first, as in every menu of the desktop.
            const QString shown = QString(a->text()).remove(QLatin1Char('&'));
            // The recent files begin with their number and are passed over by this check.
            if (shown[0].isLetter()) EXPECT_TRUE(shown[0].isUpper()) << shown.toStdString();
            if (a->menu()) walk(a->text(), a->menu()->actions());
        }
    };
    walk(QStringLiteral("the menu bar"), window->menuBar()->actions());
    EXPECT_EQ(menusWalked, 7) << "the bar, its five menus and the recent files";

    // Alt and a letter in the window itself: the menus, the text buttons and the name's label
    // each have their own.
    std::map<QChar, QString> windowKeys;
    QStringList captions;
    for (QAction* a : window->menuBar()->actions()) captions << a->text();
    for (QPushButton* b : {window->BoutPolice, window->BoutSurligne, window->BoutSouligne, window->BoutEncadre})
        captions << b->text();
    captions << window->Label1->text();
    for (const QString& caption : captions) {
        const QChar key = accessKey(caption);
        EXPECT_FALSE(key.isNull()) << caption.toStdString();
        const auto [it, fresh] = windowKeys.emplace(key, caption);
        EXPECT_TRUE(fresh) << caption.toStdString() << " and " << it->second.toStdString();
    }
    // The access key of a label moves the focus to its buddy; without one, the underlined letter
    // would do nothing.
    EXPECT_EQ(window->Label1->buddy(), window->EditNomEleve);

    // F10 opens the first menu, Alt and a letter the menu of that letter.
    Given("Il pleut.\r");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // The menu opens through the event loop, so the test waits for it, for a second at most,
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Fichiers1->isVisible(); }, 1000)) << "F10 opens Fichiers";
    // Escape closes the menu, a second one leaves the menu bar.
    QTest::keyClick(window->Fichiers1, Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Fichiers1->isVisible(); }, 1000));
    ClickView(QPoint(5, 5));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Edition1->isVisible(); }, 1000)) << "Alt+E opens Edition";
    // An open popup menu would go on taking the keys and clicks after this test's last check.
    window->Edition1->close();
}

TEST_F(WordProcessor, MessageBoxesAreTitledQor)
{
    platform::SetDialogs(nullptr);  // the desktop's boxes
    for (const auto& show : std::vector<std::function<void()>>{[] { platform::UserDialogs().ShowError("Erreur."); },
                                                               [] { platform::UserDialogs().ShowMessage("Message."); }}) {
        QString title;
        // The timer is started before show(), which does not return while the box is open. It
        // fires inside the box's own event loop, reads the title and accepts the box, and that is
        // what lets show() return.
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->accept();
            }
        });
        show();
        EXPECT_EQ(title, QStringLiteral("QOR"));
    }
    platform::SetDialogs(&dialogs);
}

// --- The teacher's guide --------------------------------------------------------------------

TEST_F(WordProcessor, F1OpensTheGuideInTheBrowser)
{
    std::vector<std::string> handed;
    bool answer = true;
    // Stands in for the browser: it records each address and reports success or failure through
    // answer. Both variables are captured by reference, so changing answer later in the test
    // changes what the window is told.
    platform::SetBrowser([&](const std::string& url) {
        handed.push_back(url);
        return answer;
    });
    ClickView();
    Key(Qt::Key_F1);
    ASSERT_EQ(handed.size(), 1u) << "F1 hands the browser one page";
    const QUrl url(QString::fromStdString(handed[0]));
    ASSERT_TRUE(url.isLocalFile()) << handed[0];
    const std::string path = url.toLocalFile().toStdString();
    EXPECT_EQ(path, platform::FindDataFile("guide/guide.html")) << "found beside the program";
    EXPECT_TRUE(dialogs.errors.empty());

    // The page is the guide rendered, with the anchors its contents link to and every
    // picture it shows beside it.
    QFile page(QString::fromStdString(path));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1 id=\"qor--guide-de-lenseignant\">QOR — guide de l'enseignant</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"#9-le-mode-travail\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2 id=\"9-le-mode-travail\">")));
    int pictures = 0;
    // Each picture's path is relative to the page, so it is looked up from the page's folder. The
    // count is raised once per match, and the check after the loop makes sure that the pattern
    // found something, as a loop without matches would pass unnoticed.
    for (auto it = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html); it.hasNext(); ++pictures) {
        const std::string picture = fs::path(path).parent_path() / it.next().captured(1).toStdString();
        EXPECT_TRUE(fs::is_regular_file(picture)) << picture;
    }
    EXPECT_GT(pictures, 0);

    // A desktop without a browser: the teacher is told.
    answer = false;
    // The menu command this time, instead of F1: it goes through the same browser function, which
    // now reports failure. The error has to name the page's path, so that the teacher can open it
    // by hand.
    window->Guidedelenseignant1->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find(path), std::string::npos);
}

// Works on folders alone, without a window or the fixture's settings. The program's folder is
// "bin", and the guide is expected in "share/qor" next to it. The user's own data folder is passed
// as well but does not exist, so the search has to get past it.
TEST(GuideFolders, TheInstalledGuideIsFoundInTheProgramsDataFolder)
{
    QTemporaryDir root;
    const std::string prefix = root.path().toStdString();
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/qor/guide");
    std::ofstream(prefix + "/share/qor/guide/guide.html") << "<html></html>";
    const platform::DataFolders folders = platform::DataFoldersOf(prefix + "/bin/", prefix + "/home/.local/share/qor/");
    EXPECT_EQ(platform::FindDataFile(folders, "guide/guide.html"), prefix + "/share/qor/guide/guide.html");
}

}  // namespace
