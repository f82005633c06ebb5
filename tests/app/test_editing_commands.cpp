// Typing, styling, cutting, undoing and redoing through the main window's own keys, pointer
// and commands, the document checked after each step.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>

namespace {

struct EditingCommands : MainWindowFixture {
    ScriptedDialogs dialogs;

    void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    // The middle of character k on the screen.
    QPoint At(int k)
    {
        const platform::Rect r = view().CharRect(k);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    const StyleEntry& StyleOf(int k) { return view().styles().at(view().charStyles().at(static_cast<std::size_t>(k))); }
};

TEST_F(EditingCommands, TypeStyleCutUndoAndRedo)
{
    ClickView();
    Type(QStringLiteral("Le chat dort. Il pleut"));
    ASSERT_EQ(view().text(), "Le chat dort. Il pleut\r");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    Type(QStringLiteral("Fin..."));
    EXPECT_EQ(view().text(), "Le chat dort. Il pleu\rFin\x85\r");

    // A double click on "chat" selects it; "Surligne" highlights it in the chosen colour.
    // A double click arrives as a click and then the second press (QTest sends only that one).
    ClickView(At(5));
    QTest::mouseDClick(window->EditorHost(), Qt::LeftButton, Qt::NoModifier, At(5));
    EXPECT_EQ(view().selStart(), 4);
    EXPECT_EQ(view().selLength(), 4);
    window->RefreshControls();
    ASSERT_TRUE(window->BoutSurligne->isEnabled());
    dialogs.colors.push_back(platform::MakeColor(255, 255, 0));
    window->BoutSurligne->click();
    for (int k = 4; k <= 7; ++k) EXPECT_TRUE(StyleOf(k).highlight) << k;
    EXPECT_FALSE(StyleOf(8).highlight);

    // A click after "dort." and the cut button place a cut there.
    ClickView(At(15));
    const int caret = view().caret();
    ASSERT_TRUE(window->BoutCoupure->isEnabled());
    window->BoutCoupure->click();
    ASSERT_EQ(view().cuts().size(), 1u);
    EXPECT_EQ(view().cuts()[0].position, caret);

    // "Lecture par paragraphe" adds the cut on the first CR.
    window->Coupuresparagraphes1->trigger();
    EXPECT_EQ(view().cuts().size(), 2u);

    // Undo, step by step, with the menu's shortcut.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().cuts().size(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(view().cuts().empty());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(StyleOf(5).highlight);
    // The ellipsis took two records: the two dots deleted, then the ellipsis inserted.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Il pleu\rFin\r");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Il pleu\rFin..\r");

    // And redo with Ctrl+Alt+Z; "chat" is still selected and stays in the text.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Il pleu\rFin\r");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view().text(), "Le chat dort. Il pleu\rFin\x85\r");
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(StyleOf(5).highlight);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view().cuts().size(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view().cuts().size(), 2u);
    window->RefreshControls();
    EXPECT_FALSE(window->Refaire1->isEnabled());
    EXPECT_TRUE(window->Dfaire1->isEnabled());
}

}  // namespace

TEST_F(EditingCommands, PasteKeepsAWordProcessorsTypographyInItsNearestForm)
{
    view().SetText("");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(
        "Jaune\u202f! 5\u2009000 \u00ab\u202fcher\u202f\u00bb Saint\u2011\u00c9tienne \ufb01n \U0001F600\n"));
    window->Coller1->trigger();
    EXPECT_EQ(view().text(), "Jaune\xA0! 5 000 \xAB\xA0" "cher\xA0\xBB Saint-\xC9tienne fin ?\r");
    QGuiApplication::clipboard()->clear();  // the clipboard is the whole program's
}
