/*
 * Moves the window between preparation mode (0) and work mode (1) and checks which commands are
 * shown, enabled or changed in each. The tests often plant text or state directly in the view and
 * then call RefreshControls, or ShowReadingState for the reading button, so that the widgets
 * follow that state. Typing needs a click on the view first, since keys reach the document only
 * after one. Where a command opens a modal prompt, a timer armed beforehand answers it.
 */
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "app/EditorWidget.h"
#include "app/CutPauseDialog.h"
#include "view/Editor.h"
#include "PlaceState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ModesTest : MainWindowFixture {
    void SetUp() override
    {
        // The base set-up has to run first because the next line already uses the window.
        MainWindowFixture::SetUp();
        window->RefreshControls();
    }
    // Hides the base version so that the tests here click at one fixed point of the view.
    void ClickView() { MainWindowFixture::ClickView(QPoint(300, 200)); }
    // The keys go to whatever widget has the focus, not to the view by name, so ClickView() must
    // come before it for them to reach the document.
    void TypeIntoView(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys)); }
    void GiveText(const std::string& t)
    {
        view().SetText(t);
        window->RefreshControls();
    }
};

TEST_F(ModesTest, WithoutTextTheProgramStaysInPreparationMode)
{
    // Work mode is planted directly, past the disabled commands, to show that RefreshControls puts
    // the mode back to 0 when there is no text.
    PlaceReadingField(view(), &ReadingState::workMode, 1);
    window->RefreshControls();
    EXPECT_EQ(view().workMode(), 0);
    EXPECT_FALSE(window->Modetravail1->isEnabled());
    EXPECT_FALSE(window->BoutMode->isEnabled());
    EXPECT_TRUE(window->Coupuresparagraphes1->isEnabled());
    EXPECT_TRUE(window->Coupuresparagraphes1->isVisible());
    EXPECT_TRUE(window->Supprimertouteslescoupures1->isEnabled());
    EXPECT_FALSE(window->BoutZoomplus->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F6);
    EXPECT_EQ(view().workMode(), 0) << "F6 does nothing while \"Mode travail\" is disabled";
}

TEST_F(ModesTest, TypedKeysReachTheDocumentOnlyAfterAClickOnTheView)
{
    QTest::keyClicks(window.get(), QStringLiteral("ab"));
    EXPECT_TRUE(view().text().empty());
    ClickView();
    TypeIntoView("L");
    // The view keeps a closing carriage return of its own, so one typed letter gives a text of two
    // characters.
    EXPECT_EQ(view().text(), "L\r");
    EXPECT_TRUE(window->BoutMode->isEnabled());
    EXPECT_EQ(window->BoutMode->text(), QStringLiteral("=> Mode Trv."));
    EXPECT_EQ(window->BoutMode->toolTip(), QStringLiteral("Passer en mode travail"));
    EXPECT_TRUE(window->Dfaire1->isEnabled());
    EXPECT_TRUE(window->Viderletexte1->isEnabled());
}

TEST_F(ModesTest, WorkModeShowsTheReadingButtonAndHidesTheEditingCommands)
{
    GiveText("Il pleut.");
    QTest::keyClick(window.get(), Qt::Key_F6);
    ASSERT_EQ(view().workMode(), 1);
    EXPECT_EQ(window->BoutMode->text(), QStringLiteral("Mode prép. <="));
    EXPECT_EQ(window->BoutMode->toolTip(), QStringLiteral("Revenir en mode préparation"));
    // Commands are withdrawn in two ways: these stay in the menu greyed, while the next group
    // disappears from it.
    for (QAction* a : {window->Dfaire1, window->Refaire1, window->Coller1, window->Viderletexte1}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    for (QAction* a : {window->Modifierlasortievocale1, window->Coupuresdesphrases1, window->Coupuresaprschaqueponctuation1}) {
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    }
    EXPECT_TRUE(window->BoutBalayage->isVisible());
    EXPECT_TRUE(window->ChBPointsArret->isVisible());
    EXPECT_FALSE(window->BoutPolice->isVisible());
    EXPECT_FALSE(window->BoutZoomplus->isVisible());

    QTest::keyClick(window.get(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(view().workMode(), 0);
    EXPECT_FALSE(window->BoutBalayage->isVisible());

    // The two keys each lead to a given mode, but the button switches to the other one, here from
    // 0 back to 1.
    window->BoutMode->click();
    EXPECT_EQ(view().workMode(), 1);
    EXPECT_TRUE(window->BoutMode->isEnabled());
    // A push button with the focus would be pressed by the space bar, so the focus must not stay
    // on it.
    EXPECT_FALSE(window->BoutMode->hasFocus());
}

TEST_F(ModesTest, ReadingOptionsDecideWhatWorkModeShows)
{
    GiveText("abc");
    view().SetWorkMode(1);
    const struct {
        std::uint8_t readingMode;
        bool rewrite, highlightLast;
        // The expected visibility. Reading mode 1 hides both controls. In mode 0 the button stays,
        // and with rewriting on the check box shows only if the last word is highlighted too.
        bool button, checkBox;
    } cases[] = {
        {0, false, false, true, true},
        {1, false, false, false, false},
        {0, true, false, true, false},
        {0, true, true, true, true},
    };
    for (const auto& c : cases) {
        // A reference to the live options, so every row sets all three fields and inherits nothing
        // from the row before.
        WorkOptions& o = program.workOptions;
        o.readingMode = c.readingMode;
        o.rewriteText = c.rewrite;
        o.highlightLastWord = c.highlightLast;
        window->RefreshControls();
        EXPECT_EQ(window->BoutBalayage->isVisible(), c.button) << int(c.readingMode) << c.rewrite << c.highlightLast;
        EXPECT_EQ(window->ChBPointsArret->isVisible(), c.checkBox) << int(c.readingMode) << c.rewrite << c.highlightLast;
    }
}

TEST_F(ModesTest, SpacingAndSelectionEnableTheirButtons)
{
    GiveText("abc def");
    // Planted directly instead of clicked up to. The upper limit is 48: there the plus button is
    // off, and at 47 it is on again.
    PlaceSettingsField(view(), &ViewSettings::lineSpacing, 48);
    window->RefreshControls();
    EXPECT_FALSE(window->BoutIntLgplus->isEnabled());
    PlaceSettingsField(view(), &ViewSettings::lineSpacing, 47);
    window->RefreshControls();
    EXPECT_TRUE(window->BoutIntLgplus->isEnabled());
    EXPECT_TRUE(window->BoutIntLgmoins->isEnabled());

    for (QPushButton* b : {window->BoutPolice, window->BoutSurligne, window->BoutSouligne, window->BoutEncadre}) {
        EXPECT_FALSE(b->isEnabled());
    }
    // A single selected character is enough to enable the style buttons.
    view().SetSelStart(2);
    view().SetSelLength(1);
    window->RefreshControls();
    for (QPushButton* b : {window->BoutPolice, window->BoutSurligne, window->BoutSouligne, window->BoutEncadre}) {
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(ModesTest, StyleButtonsAskForAColourAndACancelChangesNothing)
{
    ScriptedDialogs dialogs;
    GiveText("abc def");
    view().SetSelStart(1);
    view().SetSelLength(3);
    // Cleared after the text is set, so that the check below measures the cancelled button alone.
    view().SetModified(false);
    const auto journalSize = program.journal.Size();
    window->BoutSurligne->click();  // no answer scripted: cancelled
    EXPECT_FALSE(view().modified());
    EXPECT_EQ(program.journal.Size(), journalSize);
    ASSERT_EQ(dialogs.colorPresets.size(), 1u);
    EXPECT_EQ(dialogs.colorPresets[0], view().backColor());

    dialogs.colors.push_back(platform::MakeColor(255, 255, 0));
    window->BoutSurligne->click();
    // Found in two steps: charStyles() gives the style number of a character and styles() the
    // style itself. Index 2 lies within the selection, which starts at 1 and covers three
    // characters.
    EXPECT_TRUE(view().styles()[view().charStyles()[2]].highlight);
    dialogs.colors.push_back(platform::clRed);
    window->BoutEncadre->click();
    EXPECT_EQ(dialogs.colorPresets.back(), platform::clBlack) << "the frame colour starts at black";
    EXPECT_TRUE(view().styles()[view().charStyles()[2]].frame);
}

TEST_F(ModesTest, PasteConvertsTheClipboardToTheDocumentsCodePage)
{
    GiveText("");
    QGuiApplication::clipboard()->setText(QStringLiteral("Été\r\nœuvre 日\n"));
    window->Coller1->trigger();
    // É, é and œ each become one byte, the character that the code page lacks becomes a question
    // mark, and both kinds of line end become a single carriage return.
    EXPECT_EQ(view().text(), "\xC9t\xE9\r\x9Cuvre ?\r");
}

TEST_F(ModesTest, TheCutButtonAddsACutThenAsksForItsPause)
{
    GiveText("ab cd");
    view().SetCaret(3);
    // The first click adds a cut at the caret. With a cut already there, the same button asks for
    // its pause instead.
    window->BoutCoupure->click();
    ASSERT_TRUE(view().HasCutAtCaret());
    EXPECT_TRUE(window->boutsupcoupure->isEnabled());

    Tdlgtempo prompt(window.get());
    program.dlgtempo = &prompt;
    int preset = -1;
    // Armed before the click because the prompt is modal and the click returns only when it is
    // closed. The preset is read before it is overwritten; a new cut starts at 2.
    QTimer::singleShot(50, [&] {
        preset = prompt.SpEditTempo->value();
        prompt.SpEditTempo->setValue(60);  // kept within 0..50
        prompt.BitBtn1->click();
    });
    window->BoutCoupure->click();
    EXPECT_EQ(preset, 2);
    EXPECT_EQ(view().CutPauseAtCaret(), 50);

    QTimer::singleShot(50, [&] {
        // A valid value that differs from 50, so an unchanged pause can only mean that the entry
        // was dropped.
        prompt.SpEditTempo->setValue(1);
        prompt.BitBtn2->click();
    });
    window->BoutCoupure->click();
    EXPECT_EQ(view().CutPauseAtCaret(), 50) << "Abort leaves the pause as it was";
    EXPECT_TRUE(prompt.BitBtn1->text().isEmpty());

    window->boutsupcoupure->click();
    EXPECT_FALSE(view().HasCutAtCaret());
    // The prompt is a local object, so the program must not keep its address past this test.
    program.dlgtempo = nullptr;
}

TEST_F(ModesTest, TheReadingButtonShowsTheReadingState)
{
    GiveText("abc");
    view().SetWorkMode(1);
    // Only the flag is planted and no reading runs, so the caption and the colour come from
    // ShowReadingState alone.
    PlaceReadingField(view(), &ReadingState::scanning, true);
    window->ShowReadingState();
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window->BoutBalayage->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    PlaceReadingField(view(), &ReadingState::scanning, false);
    window->ShowReadingState();
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale"));
    EXPECT_EQ(window->BoutBalayage->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
}

}  // namespace
