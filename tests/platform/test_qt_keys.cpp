// Key translation: the calls of the view's key handlers that each Qt key event and each
// input-method commit makes, recorded in order, and the modifier keys of pointer events.
#include "desktop/QtKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform;

namespace {

// Stands in for the reading view: writes down each handler call, e.g. "down 41 ctrl" for
// HandleKeyDown(0x41, ssCtrl) and "press E9" for HandleKeyPress(0xE9).
struct Recorder {
    // The calls in the order they came, separated by commas; it stays empty when the event made
    // none.
    std::string calls;

    // The recorder derives from no view class: the translation functions find the two handlers by
    // name, so these names and parameters must stay in step with what those functions call.
    void HandleKeyDown(int key, Shift shift)
    {
        // Two digits at least, so a key without a virtual key reads "00"; the buffer also has room
        // for the eight digits of a full int.
        char code[16];
        std::snprintf(code, sizeof code, "%02X", key);
        Add(std::string("down ") + code + ShiftName(shift));
    }
    // The byte is unsigned so that é prints as E9; a signed char would be extended and print as
    // FFFFFFE9.
    void HandleKeyPress(unsigned char ch)
    {
        char code[16];
        std::snprintf(code, sizeof code, "%02X", ch);
        Add(std::string("press ") + code);
    }

    // The names come in a fixed order whatever was pressed first, so the expected strings of the
    // tables must list shift, then alt, then ctrl.
    static std::string ShiftName(Shift s)
    {
        std::string name;
        if (s & ssShift) name += " shift";
        if (s & ssAlt) name += " alt";
        if (s & ssCtrl) name += " ctrl";
        // A bit outside the three known ones shows up as a word that no row expects, so a modifier
        // let through by mistake fails the test instead of passing unseen.
        if (s & ~(ssShift | ssAlt | ssCtrl)) name += " other";
        return name;
    }
    void Add(const std::string& call) { calls += (calls.empty() ? "" : ", ") + call; }
};

// Builds the key event directly, with no window involved, and gives each event a fresh recorder so
// that no call carries over from one row to the next.
std::string KeyCalls(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    const QKeyEvent event(QEvent::KeyPress, key, mods, text);
    Recorder r;
    SendKeyDown(r, &event);
    return r.calls;
}

// The event's constructor takes only the pre-edit string; the committed text has to be set
// afterwards. The two stay separate so that a row can show that only the commit types.
std::string CommitCalls(const QString& commit, const QString& preedit = QString())
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    Recorder r;
    SendCommit(r, &event);
    return r.calls;
}

TEST(KeyTranslation, EachKeyEventMakesAKeyDownThenThePressesOfWhatItTypes)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Ctrl and Alt together are one of the two ways AltGr is reported. That is why the pair lets a
    // character through, while Ctrl or Alt alone with a letter types nothing.
    const Qt::KeyboardModifiers ctrlAlt = ctrl | alt;
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Qt names no key for the euro sign; X11 gives its code point as the key.
    const int euro = 0x20AC;
    // The key decides the down call and the text the presses, so the two can disagree: é has no
    // virtual key, giving "down 00", yet its text still gives "press E9". The down codes are
    // Windows virtual keys: a letter is its capital's ASCII code, and the function keys run on
    // from 70, so F6 is 70 + 5 = 75 and F24 is 70 + 17 = 87 in hexadecimal. The key down comes
    // first, even when nothing is typed.
    const struct {
        const char* checks;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        const char* calls;
    } rows[] = {
        {"a letter: its capital's code, then its byte", Qt::Key_A, none, QStringLiteral("a"), "down 41, press 61"},
        {"the last letter", Qt::Key_Z, none, QStringLiteral("z"), "down 5A, press 7A"},
        {"Shift is held and the capital typed", Qt::Key_E, shift, QStringLiteral("E"), "down 45 shift, press 45"},
        {"digits of the number row", Qt::Key_0, none, QStringLiteral("0"), "down 30, press 30"},
        {"the last digit", Qt::Key_9, none, QStringLiteral("9"), "down 39, press 39"},
        {"a keypad digit: the keypad is no modifier of the view", Qt::Key_5, keypad, QStringLiteral("5"),
         "down 35, press 35"},
        {"an accented key has no virtual key but types its byte", Qt::Key_Eacute, none, QStringLiteral("é"),
         "down 00, press E9"},
        {"the space bar", Qt::Key_Space, none, QStringLiteral(" "), "down 20, press 20"},
        {"Backspace also types its control character, as on the desktop", Qt::Key_Backspace, none,
         QStringLiteral("\b"), "down 08, press 08"},
        {"Return", Qt::Key_Return, none, QStringLiteral("\r"), "down 0D, press 0D"},
        {"the keypad's Enter is Return", Qt::Key_Enter, keypad, QStringLiteral("\r"), "down 0D, press 0D"},
        {"Tab", Qt::Key_Tab, none, QStringLiteral("\t"), "down 09, press 09"},
        {"Shift+Tab arrives as Backtab and is Tab with Shift", Qt::Key_Backtab, shift, QString(), "down 09 shift"},
        {"Escape", Qt::Key_Escape, none, QStringLiteral("\x1B"), "down 1B, press 1B"},
        {"Delete carries DEL, which types nothing", Qt::Key_Delete, none, QStringLiteral("\x7F"), "down 2E"},
        {"Insert", Qt::Key_Insert, none, QString(), "down 2D"},
        {"Page Up", Qt::Key_PageUp, none, QString(), "down 21"},
        {"Page Down", Qt::Key_PageDown, none, QString(), "down 22"},
        {"End", Qt::Key_End, none, QString(), "down 23"},
        {"Home", Qt::Key_Home, none, QString(), "down 24"},
        {"Left", Qt::Key_Left, keypad, QString(), "down 25"},
        {"Up", Qt::Key_Up, none, QString(), "down 26"},
        {"Right with Shift", Qt::Key_Right, shift, QString(), "down 27 shift"},
        {"Down", Qt::Key_Down, none, QString(), "down 28"},
        // The window system reports the state before a modifier key went down; Qt adds the key.
        {"the Shift key pressed", Qt::Key_Shift, none, QString(), "down 10 shift"},
        {"the Ctrl key pressed", Qt::Key_Control, none, QString(), "down 11 ctrl"},
        {"the Alt key pressed", Qt::Key_Alt, none, QString(), "down 12 alt"},
        {"F1", Qt::Key_F1, none, QString(), "down 70"},
        {"F6, the work mode's shortcut", Qt::Key_F6, none, QString(), "down 75"},
        {"Ctrl+F6", Qt::Key_F6, ctrl, QString(), "down 75 ctrl"},
        {"F24, the last function key", Qt::Key_F24, none, QString(), "down 87"},
        {"Ctrl with a letter is a command and types nothing", Qt::Key_V, ctrl, QStringLiteral("\x16"), "down 56 ctrl"},
        {"Alt with a letter types nothing", Qt::Key_E, alt, QStringLiteral("e"), "down 45 alt"},
        {"Alt+Backspace still reaches the key handler", Qt::Key_Backspace, alt, QStringLiteral("\b"), "down 08 alt"},
        {"Meta is no modifier of the view, and types nothing", Qt::Key_E, Qt::MetaModifier, QStringLiteral("e"),
         "down 45"},
        {"Shift, Alt and Ctrl held together", Qt::Key_A, shift | ctrlAlt, QStringLiteral("A"),
         "down 41 shift alt ctrl, press 41"},
        {"AltGr on X11 (group switch) types the euro, no modifier held", euro, altGr, QStringLiteral("€"),
         "down 00, press 80"},
        {"AltGr on X11 with Ctrl still types", euro, altGr | ctrl, QStringLiteral("€"), "down 00 ctrl, press 80"},
        {"AltGr reported as Ctrl+Alt types, and the view sees both held", Qt::Key_At, ctrlAlt, QStringLiteral("@"),
         "down 00 alt ctrl, press 40"},
        {"a character outside the code page types nothing", 0x015D, none, QStringLiteral("ŝ"), "down 00"},
        {"a dead key with no input method types nothing", Qt::Key_Dead_Circumflex, none, QString(), "down 00"},
        {"several characters of one key event, in order", Qt::Key_unknown, none, QStringLiteral("œ…"),
         "down 00, press 9C, press 85"},
    };
    for (const auto& row : rows) {
        // Names the row in any failure, since the recorded strings alone would not say which case
        // they belong to.
        SCOPED_TRACE(row.checks);
        EXPECT_EQ(KeyCalls(row.key, row.mods, row.text), row.calls);
    }
}

// A commit belongs to no single key, so it makes no key-down call, not even "down 00"; a view that
// acts on key downs sees nothing of composed text.
TEST(KeyTranslation, ACommitMakesOnlyThePressesOfWhatItTypes)
{
    // A character with no byte in the code page is skipped, with no question mark in its place,
    // and its neighbours are still typed. The emoji takes two UTF-16 units, and neither may come
    // through as a press of its own.
    const struct {
        const char* checks;
        QString commit;
        // The text still being composed. In the first row the "^" is replaced by the committed "ê"
        // and must not be typed as well.
        QString preedit;
        const char* calls;
    } rows[] = {
        {"a composed letter", QStringLiteral("ê"), QStringLiteral("^"), "press EA"},
        {"several characters in order", QStringLiteral("où"), QString(), "press 6F, press F9"},
        {"characters of the code page's upper half", QStringLiteral("€œ«"), QString(), "press 80, press 9C, press AB"},
        {"a control character is passed on, DEL is not", QStringLiteral("a\tb\x7F"), QString(),
         "press 61, press 09, press 62"},
        {"a character without a Windows-1252 form is left out", QStringLiteral("aŝb"), QString(), "press 61, press 62"},
        {"a character outside the basic plane is left out whole", QStringLiteral("a\U0001F600b"), QString(),
         "press 61, press 62"},
        {"a pre-edit string alone makes no call", QString(), QStringLiteral("^"), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        EXPECT_EQ(CommitCalls(row.commit, row.preedit), row.calls);
    }
}

// Checks the modifier conversion by itself, without a key event.
TEST(KeyTranslation, ShiftStateHoldsOnlyShiftAltAndCtrl)
{
    // The last row sets three Qt modifiers at once and expects plain 0: what the view has no bit
    // for is dropped, not mapped to a neighbouring one.
    const struct {
        const char* checks;
        Qt::KeyboardModifiers mods;
        Shift shift;
    } rows[] = {
        {"nothing held", Qt::NoModifier, 0},
        {"Shift", Qt::ShiftModifier, ssShift},
        {"Alt", Qt::AltModifier, ssAlt},
        {"Ctrl", Qt::ControlModifier, ssCtrl},
        {"all three", Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Shift(ssShift | ssAlt | ssCtrl)},
        {"Meta, the keypad and the group switch are dropped",
         Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        // The whole value is compared, not one bit at a time, so an extra bit fails the row just
        // as a missing one does.
        EXPECT_EQ(ShiftOf(row.mods), row.shift);
    }
}

}  // namespace
