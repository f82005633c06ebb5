// Typing into the document through the main window as a French keyboard delivers it: the
// input method's commits (dead keys, composed characters), keys held with Alt, AltGr, Ctrl
// or Meta, and the controls that take the keys back from the view.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace {

struct Typing : MainWindowFixture {
    ScriptedDialogs dialogs;

    // What an input method sends to the focused control when a composed character is done.
    static void Commit(QWidget* target, const QString& text, const QString& preedit = QString())
    {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }
    void CommitToFocus(const QString& text) { Commit(QApplication::focusWidget(), text); }
    void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    // A key press and release carrying exactly this character and these modifiers, as the
    // window system gives them.
    void Key(Qt::Key key, const QString& text, Qt::KeyboardModifiers mods)
    {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, mods);
    }
    // An empty document with the keys given to the view.
    void FreshDocument()
    {
        view().SetText(std::string());
        ClickView();
        ASSERT_TRUE(view().keysToView());
    }
};

TEST_F(Typing, DeadKeysAndComposedCharactersReachTheDocumentAsWindows1252)
{
    // "fen", then ^ and e through the input method, then "tre".
    ClickView();
    Type(QStringLiteral("fen"));
    CommitToFocus(QStringLiteral("ê"));
    Type(QStringLiteral("tre"));
    EXPECT_EQ(view().text(), "fen\xEAtre\r");
    EXPECT_EQ(view().caret(), 8);
    EXPECT_TRUE(window->Dummy->text().isEmpty()) << "the hidden focus holder never gets the text";

    const struct {
        const char* checks;
        QString commit;
        std::string inserted;
    } rows[] = {
        {"each accented letter of a French keyboard's dead keys", QStringLiteral("êâîôûëïüÿ"),
         "\xEA\xE2\xEE\xF4\xFB\xEB\xEF\xFC\xFF"},
        {"capitals composed with Shift", QStringLiteral("ÊÂÎÔÛËÏ"), "\xCA\xC2\xCE\xD4\xDB\xCB\xCF"},
        {"characters of the code page's upper half", QStringLiteral("œŒ€…«»"), "\x9C\x8C\x80\x85\xAB\xBB"},
        {"several characters in one commit, in order", QStringLiteral("où ça"), "o\xF9 \xE7" "a"},
        {"three dots committed one after another make one ellipsis, as three typed dots do",
         QStringLiteral("..."), "\x85"},
        {"a character without a Windows-1252 form is left out", QStringLiteral("aŝb"), "ab"},
        {"a character outside the basic plane is left out whole", QStringLiteral("a\U0001F600b"), "ab"},
        {"a combining accent, which the code page lacks, is left out", QStringLiteral("a\u0302"), "a"},
        {"control characters of a commit type nothing, DEL included", QStringLiteral("a\tb\x7F"), "ab"},
        {"a pre-edit string alone types nothing", QString(), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        FreshDocument();
        Commit(QApplication::focusWidget(), row.commit, QStringLiteral("^"));
        EXPECT_EQ(view().text(), row.inserted.empty() ? std::string() : row.inserted + "\r");
        EXPECT_TRUE(window->Dummy->text().isEmpty());
    }
}

TEST_F(Typing, ACommitFollowsTheKeysWhereverTheyGo)
{
    view().SetText("abc");
    // Before the view has been clicked, the document does not get the commit.
    CommitToFocus(QStringLiteral("é"));
    EXPECT_EQ(view().text(), "abc\r");
    // Whatever the focus holder got then, it gets nothing more once the view has the keys.
    const QString holderBefore = window->Dummy->text();

    // A commit that reaches the view's own widget goes to the view like the focus holder's.
    ClickView(QPoint(1, 1));
    ASSERT_EQ(view().caret(), 1);
    Commit(window->EditorHost(), QStringLiteral("à"));
    EXPECT_EQ(view().text(), "\xE0" "abc\r");

    // While the name is typed, the name box gets the composed letter.
    window->EditNomEleve->setFocus();
    Type(QStringLiteral("L"));
    CommitToFocus(QStringLiteral("é"));
    Type(QStringLiteral("a"));
    EXPECT_EQ(window->EditNomEleve->text(), QStringLiteral("Léa"));
    EXPECT_EQ(view().text(), "\xE0" "abc\r");

    // In work mode the keyboard does not edit.
    ClickView();
    window->Modetravail1->trigger();
    ASSERT_EQ(view().workMode(), 1);
    CommitToFocus(QStringLiteral("ê"));
    EXPECT_EQ(view().text(), "\xE0" "abc\r");
    EXPECT_EQ(window->Dummy->text(), holderBefore);
}

TEST_F(Typing, AltCtrlAndMetaKeysTypeNothingButAltGrDoes)
{
    // Qt names no key for the euro sign; X11 gives its code point as the key.
    const auto kEuro = static_cast<Qt::Key>(0x20AC);
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const struct {
        const char* checks;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers mods;
        std::string inserted;
    } rows[] = {
        {"a plain letter", Qt::Key_E, QStringLiteral("e"), none, "e"},
        {"a capital with Shift", Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier, "E"},
        {"a key of the number row unshifted on a French keyboard", Qt::Key_Eacute, QStringLiteral("é"), none, "\xE9"},
        {"a keypad digit", Qt::Key_5, QStringLiteral("5"), Qt::KeypadModifier, "5"},
        {"Alt with a letter", Qt::Key_E, QStringLiteral("e"), Qt::AltModifier, ""},
        {"Alt and Shift with a letter", Qt::Key_E, QStringLiteral("E"), Qt::AltModifier | Qt::ShiftModifier, ""},
        {"Alt with an accented key", Qt::Key_Agrave, QStringLiteral("à"), Qt::AltModifier, ""},
        {"Ctrl with a digit", Qt::Key_1, QStringLiteral("1"), Qt::ControlModifier, ""},
        {"Ctrl with an accented key", Qt::Key_Egrave, QStringLiteral("è"), Qt::ControlModifier, ""},
        {"Meta with a letter", Qt::Key_E, QStringLiteral("e"), Qt::MetaModifier, ""},
        {"AltGr+E on X11 (group switch) gives the euro", kEuro, QStringLiteral("€"), altGr, "\x80"},
        {"AltGr+0 on X11 gives @", Qt::Key_At, QStringLiteral("@"), altGr, "@"},
        {"AltGr+3 on X11 gives #", Qt::Key_NumberSign, QStringLiteral("#"), altGr, "#"},
        {"AltGr+4 on X11 gives {", Qt::Key_BraceLeft, QStringLiteral("{"), altGr, "{"},
        {"AltGr+= on X11 gives }", Qt::Key_BraceRight, QStringLiteral("}"), altGr, "}"},
        {"Ctrl and AltGr on X11", kEuro, QStringLiteral("€"), altGr | Qt::ControlModifier, "\x80"},
        {"AltGr reported as Ctrl+Alt (Windows, remote desktops)", Qt::Key_At, QStringLiteral("@"), ctrlAlt, "@"},
        {"AltGr reported as Ctrl+Alt, euro", kEuro, QStringLiteral("€"), ctrlAlt, "\x80"},
        {"Ctrl+Alt with a letter gives a control character", Qt::Key_E, QStringLiteral("\x05"), ctrlAlt, ""},
        {"a dead key pressed where no input method composes", Qt::Key_Dead_Circumflex, QString(), none, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        FreshDocument();
        Key(row.key, row.text, row.mods);
        EXPECT_EQ(view().text(), row.inserted.empty() ? std::string() : row.inserted + "\r");
        EXPECT_TRUE(window->Dummy->text().isEmpty());
    }

    // Alt still reaches the view's key handler: Alt+Backspace deletes as Backspace does.
    FreshDocument();
    Type(QStringLiteral("ab"));
    Key(Qt::Key_Backspace, QStringLiteral("\b"), Qt::AltModifier);
    EXPECT_EQ(view().text(), "a\r");
}

TEST_F(Typing, TheHistoryListTakesTheKeysBackFromTheView)
{
    ClickView();
    Type(QStringLiteral("ab"));
    ASSERT_EQ(view().text(), "ab\r");

    // A click into the list's edit field: letters, composed ones too, go into the list.
    QTest::mouseClick(window->combohst->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(window->combohst->hasFocus());
    EXPECT_FALSE(view().keysToView());
    Type(QStringLiteral("Lundi "));
    CommitToFocus(QStringLiteral("é"));
    EXPECT_EQ(window->combohst->currentText(), QStringLiteral("Lundi é"));
    EXPECT_EQ(view().text(), "ab\r");

    // The next click on the view gives the keys back.
    ClickView();
    Type(QStringLiteral("c"));
    EXPECT_EQ(view().text().size(), 4u);
    EXPECT_NE(view().text().find('c'), std::string::npos);

    // Reaching the list with the keyboard's focus takes the keys as well.
    window->combohst->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(view().keysToView());
    Type(QStringLiteral("x"));
    EXPECT_EQ(view().text().size(), 4u);
}

TEST_F(Typing, AClickOnTheViewOfAnInactiveWindowGivesItTheKeys)
{
    // Another window is active when the view is clicked, as when the teacher comes back from
    // another program and clicks straight into the text.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());
    ClickView();
    EXPECT_TRUE(view().keysToView());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(window->Dummy->hasFocus());
    Type(QStringLiteral("oui"));
    EXPECT_EQ(view().text(), "oui\r");
}

}  // namespace
