/*
 * Drives the main window the way a user does, through actions, clicks and key events, and reads
 * the result back from the widgets, the view and the program. Most tests share a fixture that
 * supplies `window`, `program` and `view()`. A test that changes the view directly calls
 * RefreshControls before it uses the buttons, since a disabled button ignores a click. A test that
 * may raise a message creates a ScriptedDialogs first and then looks at what it recorded. The date
 * caption and the error report are tested without the window: one is a static function of date and
 * locale, the other delivers events to an object that throws.
 */
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "platform/Errors.h"
#include "app/Program.h"
#include "app/QorApplication.h"
#include "app/MainWindow.h"
#include "app/AboutDialog.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <QKeyEvent>

namespace {

// Counts the key presses (other than Control) that reach a widget.
struct KeyCounter : QObject {
    // A running total that is not reset between checks, so a later expectation includes the
    // earlier presses.
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Modifier keys pressed on their own are not counted.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control) ++presses;
        // Returning false lets the event go on to the widget, so counting does not change how the
        // widget behaves.
        return false;
    }
};

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, StartsWithTheUntitledCaptionTodaysDateAndTheDesignStates)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR : : sansnom.qor"));
    EXPECT_EQ(window->CurrentFileName(), "sansnom.qor");
    EXPECT_TRUE(window->labelDate->text().startsWith(QStringLiteral("Le ")));
    // The expected caption is built from the same inputs, today's date and the system locale, so
    // the check does not depend on the regional settings of the machine.
    EXPECT_EQ(window->labelDate->text(), TFqor::DateCaption(QDate::currentDate(), QLocale::system()));

    for (QAction* a : {window->Enregistrer1, window->Enregistrersous1, window->Viderletexte1}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_FALSE(window->BoutEnregSituation->isEnabled());
    EXPECT_FALSE(window->BoutRestaureSit->isEnabled());
    // Greyed but still in place: in preparation mode the style buttons wait for a selection, and
    // it is work mode that hides them.
    for (QPushButton* b : {window->BoutPolice, window->BoutSurligne, window->BoutSouligne, window->BoutEncadre}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(b->isVisible());
    }
    // The reading controls belong to work mode, so they are hidden here rather than disabled.
    EXPECT_FALSE(window->BoutBalayage->isVisible());
    EXPECT_FALSE(window->ChBPointsArret->isVisible());
    // The first activation refreshes the commands: preparation mode, almost all disabled.
    EXPECT_EQ(window->BoutMode->text(), QStringLiteral("=> Mode Trv."));
    EXPECT_FALSE(window->BoutMode->isEnabled());
    EXPECT_FALSE(window->Modetravail1->isEnabled());
    EXPECT_FALSE(window->BoutZoomplus->isEnabled());

    // The view fills the client panel and the scroll bar runs along its right edge.
    EXPECT_EQ(window->EditorHost()->size(), window->Panel3->size());
    EXPECT_EQ(window->ScrollBar1->width(), 20);
    EXPECT_EQ(window->ScrollBar1->maximum(), 100);
    EXPECT_EQ(window->Panel1->height(), 50);
    EXPECT_EQ(window->Panel2->height(), 42);
    // The program must point at the very view the window hosts; a second view would take commands
    // that never show on screen.
    EXPECT_EQ(program.view, &view());
    EXPECT_FALSE(view().keysToView());
    // A plain concatenation: no separator is put between the two, so the folder string has to end
    // with its own.
    EXPECT_EQ(program.optionsFilePath, program.programFolder + "optionsqor.opt");
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsShortcutsAndSeparators)
{
    // Flattens a menu into one string, with a dash for a separator, so a single comparison covers
    // the captions, their order and their grouping. The ampersands stay in because they mark the
    // access keys, which are part of what is checked.
    auto captions = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out.join(QLatin1Char('|'));
    };
    EXPECT_EQ(window->Fichiers1->title(), QStringLiteral("&Fichiers"));
    EXPECT_EQ(captions(window->Fichiers1),
              QStringLiteral("&Ouvrir|Documents &récents|&Enregistrer|Enregistrer &sous|-|&Importer fichier \"txt\"|"
                             "E&xporter la lecture en fichier son…|-|Im&primer|"
                             "&Aperçu avant impression|-|&Quitter"));
    EXPECT_EQ(window->Edition1->title(), QStringLiteral("&Edition"));
    EXPECT_EQ(captions(window->Edition1),
              QStringLiteral("&Défaire|&Refaire|-|Co&uper|&Copier|C&oller|&Tout sélectionner|&Vider le texte|-|"
                             "Colorier les &syllabes|Colorier les so&ns"));
    EXPECT_EQ(window->Options1->title(), QStringLiteral("&Options"));
    EXPECT_EQ(captions(window->Options1),
              QStringLiteral("&Police de caractères|&Couleur de fond|&Guides visibles|-|Co&nsigne|-|Lecture par p&onctuation|"
                             "Lecture par p&hrase|Lecture par p&aragraphe|-|&Modifier la sortie vocale|-|"
                             "&Supprimer toutes les coupures|-|Modifier la &temporisation des ponctuations"));
    EXPECT_EQ(window->Modes1->title(), QStringLiteral("&Modes"));
    EXPECT_EQ(captions(window->Modes1), QStringLiteral("Mode &préparation|-|Mode &travail|P&aramètres du mode travail"));
    EXPECT_EQ(window->Aide1->title(), QStringLiteral("&?"));
    EXPECT_EQ(captions(window->Aide1), QStringLiteral("&Guide de l'enseignant|À &propos de QOR"));

    // Holds the primary shortcut of each action. For an action with several, shortcut() returns
    // the first of the list, which is why redo appears here with Ctrl+Alt+Z only.
    const struct {
        QAction* action;
        QKeySequence keys;
    } shortcuts[] = {
        {window->Ouvrir1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {window->Enregistrer1, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {window->Dfaire1, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {window->Refaire1, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {window->Couper1, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {window->Copier1, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {window->Coller1, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {window->Toutslectionner1, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {window->Guidedelenseignant1, QKeySequence(Qt::Key_F1)},
        {window->Modeprparation1, QKeySequence(Qt::CTRL | Qt::Key_F6)},
        {window->Modetravail1, QKeySequence(Qt::Key_F6)},
    };
    for (const auto& s : shortcuts) EXPECT_EQ(s.action->shortcut(), s.keys) << s.action->text().toStdString();
    EXPECT_TRUE(window->Enregistrersous1->shortcut().isEmpty());
    // Ctrl+Y is redo's second shortcut.
    EXPECT_EQ(window->Refaire1->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));

    EXPECT_EQ(window->BoutCoupure->toolTip(), QStringLiteral("Coupure du texte"));
    EXPECT_EQ(window->BoutEspmotmoins->toolTip(), QStringLiteral("Diminue l'espace entre les mots"));
    EXPECT_FALSE(window->BoutZoomplus->icon().isNull());
}

TEST_F(MainWindowTest, SettingTheSameFileNameLeavesTheCaptionAlone)
{
    // This title serves as a marker. The window already holds the name "sansnom.qor", so setting
    // it again must change nothing and the marker survives; the second name differs, so the
    // caption is rebuilt.
    window->setWindowTitle(QStringLiteral("changed elsewhere"));
    window->SetCurrentFileName("sansnom.qor");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("changed elsewhere"));
    window->SetCurrentFileName("/home/prof/lecture.qor");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR : : /home/prof/lecture.qor"));
}

TEST_F(MainWindowTest, KeysGoToTheViewOnlyAfterAClickAndNotWhileTheNameIsTyped)
{
    EXPECT_FALSE(view().keysToView());
    ClickView();
    EXPECT_TRUE(view().keysToView());
    // Dummy holds the keyboard focus on behalf of the view. Keys are therefore sent to the focus
    // widget, and they must be diverted to the view before Dummy can take them as its own text.
    EXPECT_TRUE(window->Dummy->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_TRUE(window->Dummy->text().isEmpty()) << "keys routed to the view never reach the focus holder";

    // Gaining the focus is enough to stop the routing. It has to stop before the first letter, or
    // the start of the name would be typed into the document.
    window->EditNomEleve->setFocus();
    EXPECT_FALSE(view().keysToView());
    QTest::keyClicks(window->EditNomEleve, QStringLiteral("Lea"));
    EXPECT_EQ(window->EditNomEleve->text(), QStringLiteral("Lea"));

    // Leaving the name box does not give the keys back; the next click on the view does.
    window->combohst->setFocus();
    EXPECT_FALSE(view().keysToView());
    ClickView();
    EXPECT_TRUE(view().keysToView());
}

TEST_F(MainWindowTest, MenuShortcutsComeFirstAndADisabledOnesKeyDoesNothing)
{
    window->EditNomEleve->setFocus();
    KeyCounter counter;
    // The filter sits on the name box itself, so it sees a key only when no shortcut has taken it
    // first.
    window->EditNomEleve->installEventFilter(&counter);

    // "Coller" is served by the menu even though the name box has a paste of its own.
    ASSERT_TRUE(window->Coller1->isEnabled());
    QSignalSpy paste(window->Coller1, &QAction::triggered);
    // QTest offers the key to the shortcuts before it delivers the press, as a real key stroke
    // would be. One trigger and no counted press show that the menu took it and the box did not
    // paste as well.
    QTest::keyClick(window->EditNomEleve, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(paste.count(), 1);
    EXPECT_EQ(counter.presses, 0);

    // "Enregistrer" is disabled: its shortcut is taken and does nothing.
    ASSERT_FALSE(window->Enregistrer1->isEnabled());
    // A disabled action does not emit triggered(), so this count alone cannot tell a swallowed key
    // from one passed on to the name box. The counter settles it: it is still 0 after the paste
    // above.
    QSignalSpy save(window->Enregistrer1, &QAction::triggered);
    QTest::keyClick(window->EditNomEleve, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(save.count(), 0);
    EXPECT_EQ(counter.presses, 0) << "the key of a disabled item does not reach the focused control";

    // Without Control the key matches no shortcut and arrives. This also shows that the filter was
    // working while it counted nothing.
    QTest::keyClick(window->EditNomEleve, Qt::Key_S);
    EXPECT_EQ(counter.presses, 1);
    // The counter is local to the test while the name box lives on in the fixture, so the link is
    // undone here.
    window->EditNomEleve->removeEventFilter(&counter);
}

TEST_F(MainWindowTest, ToolbarAndScrollBarDriveTheViewSettings)
{
    view().SetText("Il pleut.");
    // Brings the buttons in line with the new text. The zoom buttons are disabled without text,
    // and click() on a disabled button does nothing.
    window->RefreshControls();
    window->BoutZoomplus->click();
    // One click multiplies or divides the zoom by 1.2. From 1 it goes to 1.2, then two steps down
    // give 1 and 0.8333, compared with a tolerance because the operations round.
    EXPECT_NEAR(view().zoom(), 1.2, 1e-12);
    window->BoutZoomMoins->click();
    window->BoutZoomMoins->click();
    EXPECT_NEAR(view().zoom(), 1.0 / 1.2, 1e-12);
    window->BoutIntLgplus->click();
    window->BoutIntLgplus->click();
    // Two clicks up give 4 and one click down leaves 2, so a step is worth 2.
    EXPECT_EQ(view().lineSpacing(), 4);
    window->BoutIntLgmoins->click();
    EXPECT_EQ(view().lineSpacing(), 2);

    window->ScrollBar1->setValue(3);
    // Moving the bar down gives the view a negative top margin, which shifts the text upwards.
    EXPECT_EQ(view().topMargin(), -10);

    // The same action switches the guides on and off, and its check mark has to agree with the
    // view after each trigger.
    window->guidesvisibles1->trigger();
    EXPECT_TRUE(view().guidesVisible());
    EXPECT_TRUE(window->guidesvisibles1->isChecked());
    window->guidesvisibles1->trigger();
    EXPECT_FALSE(view().guidesVisible());
    EXPECT_FALSE(window->guidesvisibles1->isChecked());
}

TEST_F(MainWindowTest, TheViewPaintsItsBackgroundAndGuides)
{
    view().SetGuidesVisible(true);
    QTest::qWait(20);
    window->EditorHost()->repaint();
    const QImage& img = window->EditorHost()->Buffer();
    // The three probes share row 50: five pixels in from the left, five from the right, and the
    // middle. The view has no text, so nothing else can colour the middle pixel.
    EXPECT_EQ(QColor(img.pixel(5, 50)), QColor(0, 255, 0)) << "left guide";
    EXPECT_EQ(QColor(img.pixel(img.width() - 5, 50)), QColor(255, 0, 0)) << "right guide";
    EXPECT_EQ(QColor(img.pixel(img.width() / 2, 50)), QColor(Qt::white)) << "white background";
}

TEST_F(MainWindowTest, ClosingUnmodifiedWorkWithTheCloseBoxEndsWithoutAPrompt)
{
    ScriptedDialogs dialogs;
    // The premise of the test: only for unmodified work is the absence of a question the expected
    // result.
    ASSERT_FALSE(view().modified());
    window->close();
    EXPECT_TRUE(program.closing);
    EXPECT_TRUE(dialogs.confirmations.empty());
}

TEST_F(MainWindowTest, TheAboutBoxIsModalCentredAndClosedByItsButtonEscapeOrEnter)
{
    TdlgInfo info(window.get());
    // The menu command reaches the box through this pointer. The box is a local object, so the
    // pointer is reset at the end of the test, before the box is destroyed.
    program.dlgInfo = &info;
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Information"));
    EXPECT_EQ(info.size(), QSize(274, 331));
    ASSERT_NE(info.BoutOk, nullptr);
    EXPECT_EQ(info.BoutOk->text(), QStringLiteral("OK"));
    EXPECT_TRUE(info.rect().contains(info.BoutOk->geometry())) << "the button shows whole in the box";

    // Each way of closing it, from two places of the main window: the box is centred on it
    // and the key or the button closes it.
    const struct {
        const char* what;
        std::function<void()> close;
    } ways[] = {
        {"Escape", [&] { QTest::keyClick(&info, Qt::Key_Escape); }},
        {"Enter", [&] { QTest::keyClick(&info, Qt::Key_Return); }},
        {"the OK button", [&] { info.BoutOk->click(); }},
    };
    int round = 0;
    for (const auto& way : ways) {
        // Rounds 0 and 2 place the window at (40, 30) and round 1 at (240, 80). A box that merely
        // kept its last position would be off centre in the next round.
        window->move(40 + 200 * (round % 2), 30 + 50 * (round % 2));
        ++round;
        bool closedByIt = false;
        QPoint centre;
        // Armed before the trigger because the box is modal: trigger() returns only once the box
        // is closed, and it is the box's own event loop that runs this function meanwhile.
        QTimer::singleShot(50, [&] {
            centre = info.frameGeometry().center();
            way.close();
            // Noted before the fallback below, so that the forced close cannot pass for a success.
            closedByIt = !info.isVisible();
            // Never left open, whatever happened.
            if (info.isVisible()) info.close();
        });
        window->N3->trigger();
        EXPECT_TRUE(closedByIt) << way.what;
        // A few pixels are allowed because halving odd sizes rounds.
        EXPECT_LE((centre - window->frameGeometry().center()).manhattanLength(), 4) << way.what;
    }
    program.dlgInfo = nullptr;
}

TEST(DateCaption, UsesTheLocalesDateSeparator)
{
    // Day and month are both below ten, so the leading zeros are checked along with the separator.
    const QDate d(2014, 2, 5);
    EXPECT_EQ(TFqor::DateCaption(d, QLocale(QLocale::French, QLocale::France)), QStringLiteral("Le 05/02/2014"));
    EXPECT_EQ(TFqor::DateCaption(d, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("Le 05.02.2014"));
    EXPECT_EQ(TFqor::DateCaption(d, QLocale(QLocale::Dutch, QLocale::Netherlands)), QStringLiteral("Le 05-02-2014"));
}

}  // namespace

namespace {

// A handler that fails, as a file command does when its file cannot be opened.
struct FailingHandler : QObject {
    int calls = 0;
    // User events fail and the rest go to QObject as usual. The call is counted before the throw,
    // so a failed delivery still shows in the count.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++calls;
        throw platform::FileOpenError("Impossible d'ouvrir le fichier \"x.qor\". Accès refusé.");
    }
};

TEST(DefaultErrorReport, AHandlersErrorIsShownAndTheNextEventIsStillDelivered)
{
    ScriptedDialogs dialogs;
    FailingHandler handler;
    // Two separate events: the second one shows that the first failure did not stop later
    // deliveries.
    QEvent first(QEvent::User), second(QEvent::User);
    // The exception must not leave this call. It comes back as false, and the text of the
    // exception goes to the error dialog unchanged.
    EXPECT_FALSE(QorApplication::DeliverReportingErrors(*qApp, &handler, &first));
    EXPECT_FALSE(QorApplication::DeliverReportingErrors(*qApp, &handler, &second));
    EXPECT_EQ(handler.calls, 2);
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[0], "Impossible d'ouvrir le fichier \"x.qor\". Accès refusé.");
}

}  // namespace
