// Guided reading in the program as it starts: the reading settings' dialogs made at start-up
// in their order, hidden and owned by the main window, and a text read in work mode with the
// reading button, the options in force taken from the dialog.
#include "app/Program.h"
#include "app/QorApplication.h"
#include "app/MainWindow.h"
#include "app/AboutDialog.h"
#include "app/SpeechDialog.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"
#include "app/CutPauseDialog.h"
#include "view/Editor.h"

#include "Modal.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the running application in process: the Program is reached through qApp, which must be a
// QorApplication because the cast is unchecked. One test compares the dialogs with the main
// window's child list. The other goes through the window's own actions and buttons: options
// dialog, cuts, work mode, reading, then emptying. Both use the same Program and window, so the
// second copies the work options before changing them and puts them back at its end. Modal dialogs
// are answered by callbacks given to WhileModal, since the triggering call is still running while
// they are open.
Program& TheProgram() { return static_cast<QorApplication*>(qApp)->TheProgram(); }

TEST(StartedProgram, TheReadingSettingsDialogsAreMadeAtStartUpInTheirOrder)
{
    Program& program = TheProgram();
    TFqor* window = program.mainWindow;
    ASSERT_NE(window, nullptr);
    const std::vector<std::pair<const char*, QWidget*>> order = {
        {"speech options", program.dlgSpeech}, {"work-mode options", program.dlgoptions}, {"about box", program.dlgInfo},
        {"cut pause", program.dlgtempo},       {"vocalisation prompt", program.dlgmodifson},
        {"punctuation pauses", program.dlgtempoponct},
    };
    // QObject keeps children in the order they were added, so a rising index stands for the order
    // of creation. A dialog that is not a child gives -1, which can never exceed previous and so
    // fails as well.
    const QObjectList children = window->children();
    int previous = -1;
    for (const auto& [what, dialog] : order) {
        ASSERT_NE(dialog, nullptr) << what;
        EXPECT_EQ(dialog->parent(), window) << what << " is owned by the main window";
        EXPECT_FALSE(dialog->isVisible()) << what << ": only the main window shows";
        const int at = static_cast<int>(children.indexOf(dialog));
        EXPECT_GT(at, previous) << what << " is made after the one before it";
        previous = at;
    }
    EXPECT_EQ(program.dlgoptions->DefaultsFilePath(), program.optionsFilePath);
    EXPECT_EQ(program.dlgtempoponct->DefaultsFilePath(), program.programFolder + "tempoponct.par");
}

TEST(StartedProgram, ATextIsReadInWorkModeWithTheOptionsOfTheDialog)
{
    Program& program = TheProgram();
    TFqor* window = program.mainWindow;
    ASSERT_NE(window, nullptr);
    TEditeur& view = window->Editor();
    const WorkOptions saved = program.workOptions;
    // Read without speech, quickly: the dialog's bar gives 1 ms per character.
    WhileModal([&] { window->OptionsModetravail1->trigger(); },
               [](QDialog& d) {
                   // The cast is unchecked: the action triggered above must open this dialog and
                   // no other.
                   auto& options = static_cast<Tdlgoptions&>(d);
                   options.CHBVocalisation->setChecked(false);
                   options.SBTemporisation->setValue(1);
                   options.BoutOk->click();
               });
    ASSERT_FALSE(program.workOptions.vocalisation);
    ASSERT_EQ(program.workOptions.scanTempo, 1);

    view.SetText("Le chat dort. Le chien court.\r");
    view.SetModified(false);
    window->Coupuresdesphrases1->trigger();
    window->Modetravail1->trigger();
    ASSERT_TRUE(window->BoutBalayage->isVisible());
    std::vector<int> segments;
    QString caption;
    QTimer watch;
    // The scan runs inside click() and lets events through, so this timer can sample it from
    // there. A segment is noted when its first character differs from the last one noted, so
    // repeated ticks add nothing.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Before its first segment a starting scan has none (0): the button's caption is shown
        // first, and the window's messages run meanwhile.
        if (view.scanning() && view.segFirst() > 0 && (segments.empty() || segments.back() != view.segFirst()))
            segments.push_back(view.segFirst());
        if (view.scanning()) caption = window->BoutBalayage->text();
    });
    watch.start(1);
    window->BoutBalayage->click();
    watch.stop();
    // Positions count from 1: the first sentence fills 1 to 13 with its full stop, so the second
    // segment starts at 14, on the space before "Le".
    EXPECT_EQ(segments, (std::vector<int>{1, 14})) << "segment by segment, cut after each sentence";
    EXPECT_EQ(caption, QStringLiteral("Stop"));
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale"));
    EXPECT_FALSE(view.scanning());

    // Emptying asks first, in the desktop's box; Oui empties.
    window->Modeprparation1->trigger();
    QString question, title, byDefault;
    QStringList buttons;
    WhileModal([&] { window->Viderletexte1->trigger(); },
               [&](QDialog& d) {
                   auto* box = qobject_cast<QMessageBox*>(&d);
                   ASSERT_NE(box, nullptr);
                   question = box->text();
                   title = box->windowTitle();
                   // Without a default button byDefault stays empty, and the comparison after the
                   // dialog fails instead of a null pointer being followed.
                   if (box->defaultButton()) byDefault = box->defaultButton()->text();
                   QAbstractButton* yes = nullptr;
                   for (QAbstractButton* b : box->buttons()) {
                       buttons << b->text();
                       // text() keeps the ampersand that marks the shortcut letter, so the label
                       // is compared with it.
                       if (b->text() == QStringLiteral("&Oui")) yes = b;
                   }
                   ASSERT_NE(yes, nullptr);
                   // This answers the box, so everything the later checks need has been copied out
                   // of it by now.
                   yes->click();
               });
    EXPECT_EQ(title, QStringLiteral("Confirmation"));
    EXPECT_EQ(question, QStringLiteral("Voulez-vous vraiment vider le texte ? Cette action ne peut pas être annulée."));
    EXPECT_EQ(buttons.size(), 2) << buttons.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Non")));
    EXPECT_EQ(byDefault, QStringLiteral("&Non")) << "Enter keeps the text";
    EXPECT_TRUE(view.text().empty());
    program.workOptions = saved;
}

}  // namespace
