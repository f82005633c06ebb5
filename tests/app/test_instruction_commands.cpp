// The instruction window and printing as the main window drives them: the toolbar button
// "Consigne" and its enabling, the menu "consigne" (also while the instruction is presented
// and spoken), keys that reach the main window during a presentation, the instruction window
// following the main window, a read document's settings, the printed page's header, and
// "Imprimer" and "Aperçu avant impression" from the menu, printed to a real PDF file.
#include "app/Printing.h"
#include "app/InstructionWindow.h"
#include "platform/RecordingVoice.h"

#include "MainWindowFixture.h"
#include "Modal.h"
#include "PdfPages.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture of the tests below: the main window from the base fixture, its dialogs answered by a
// script, a temporary folder for the files written, and a voice that records its calls, so that
// what was spoken can be compared as text.
struct InstructionCommands : MainWindowFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // Not owned: program.speech.voiceObject holds the object once SetUp has moved it there, and
    // this pointer keeps a typed way to it.
    platform::RecordingVoice* voice = nullptr;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        auto v = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
        // The raw pointer is taken before the move below, because a moved unique_ptr is left null.
        voice = v.get();
        voice->current = voice->voices[0];
        program.speech.voiceObject = std::move(v);
    }
    void TearDown() override
    {
        // The hook set by a test captures that test's local variables by reference. It is dropped
        // before the base tears down, so that a wait during the teardown cannot call into a
        // finished function. The pointer is null when SetUp stopped early.
        if (voice) voice->onWait = nullptr;
        MainWindowFixture::TearDown();
    }
    TFconsigne& consigne() { return *program.instructionWindow; }
    // Reads the text back one character at a time. Positions run from 1 to Length() inclusive, and
    // the paragraph end counts as a character: "Texte\r" comes back as six.
    std::string Document()
    {
        std::string text;
        for (int i = 1; i <= view().Length(); ++i) text += static_cast<char>(view().Ch(i));
        return text;
    }
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // The texts given to the voice, pitch tags left out.
    std::vector<std::string> Spoken() const
    {
        std::vector<std::string> texts;
        for (const auto& c : voice->calls) {
            // The flags must be equal to this pair, not merely contain it, which is how the other
            // Speak calls are left out. The text goes from UTF-16 to UTF-8, so expected strings
            // are in UTF-8, while instructionText holds accents as single bytes such as \xE9.
            if (c.op == "Speak" && c.value == (platform::SVSFlagsAsync | platform::SVSFIsXML)) {
                texts.push_back(QString::fromStdU16String(c.text).toStdString());
            }
        }
        return texts;
    }
    // Chooses "consigne", runs `inside` in the editor, then closes it with the button.
    void EditFromTheMenu(const std::function<void()>& inside, QPushButton* TFconsigne::*button)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (inside) inside();
            // Set before the click that closes the editor, so it is already true when trigger()
            // returns.
            ran = true;
            QTest::mouseClick(consigne().*button, Qt::LeftButton);
        });
        window->consigne1->trigger();
        EXPECT_TRUE(ran) << "the editor opened";
    }
};

TEST_F(InstructionCommands, TheToolbarButtonIsEnabledWhileThereIsAnInstruction)
{
    const std::string path = Path("consigne.qor");
    // One stage of a single continuing story: `act` starts from what the previous stage left, and
    // `enabled` is the button's state expected after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    const Step steps[] = {
        {"at start-up the instruction is empty", [] {}, false},
        {"a text typed in the editor, OK",
         [&] { EditFromTheMenu([&] { consigne().Memo1->setPlainText(QStringLiteral("Lis.")); }, &TFconsigne::BitBtn1); },
         true},
        {"emptied in the editor, Annuler: the text is taken back",
         [&] { EditFromTheMenu([&] { consigne().Memo1->clear(); }, &TFconsigne::BitBtn2); }, true},
        {"written with the document, then emptied and OK",
         [&] {
             view().SetText("Texte\r");
             // The file is written while the instruction is still "Lis."; the emptying that
             // follows changes the program's copy and leaves the file as it was.
             window->WriteDocument(path);
             EditFromTheMenu([&] { consigne().Memo1->clear(); }, &TFconsigne::BitBtn1);
         },
         false},
        {"the document read again with its instruction",
         [&] {
             // The answer to the open dialog must be waiting before the command is triggered,
             // since the command asks for it at once.
             dialogs.openPaths.push_back(path);
             window->Ouvrir1->trigger();
         },
         true},
    };
    for (const Step& s : steps) {
        s.act();
        // The button and the window's own idea of an empty instruction are checked together, so
        // they cannot drift apart.
        EXPECT_EQ(window->boutConsigne->isEnabled(), s.enabled) << s.what;
        EXPECT_EQ(consigne().IsInstructionEmpty(), !s.enabled) << s.what;
    }
    // The fourth stage emptied the instruction, so this text can have come back only from the
    // file.
    EXPECT_EQ(program.instruction.instructionText, "Lis.");
}

TEST_F(InstructionCommands, TheMenuEditsWithTheKeysTakenFromTheViewAndGivesThemBack)
{
    view().SetText("Texte\r");
    ClickView();
    ASSERT_TRUE(view().keysToView());
    // Both flags start at the value the test must not find, so they fail the checks if the editor
    // never ran the lambda.
    bool keysToViewWhileEditing = true;
    bool modal = false;
    EditFromTheMenu(
        [&] {
            keysToViewWhileEditing = view().keysToView();
            modal = consigne().isModal() && consigne().isVisible() && !consigne().Memo1->isReadOnly();
            consigne().Memo1->setPlainText(QStringLiteral("Souligne|soulign\u00E8 les verbes."));
        },
        &TFconsigne::BitBtn1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(keysToViewWhileEditing);
    EXPECT_TRUE(view().keysToView()) << "the keys go back to the view";
    // The accent typed as U+00E8 is stored as the single byte E8, and the bar between written and
    // spoken form is kept as typed.
    EXPECT_EQ(program.instruction.instructionText, "Souligne|soulign\xE8 les verbes.");
    EXPECT_EQ(Document(), "Texte\r") << "nothing typed into the document";
}

TEST_F(InstructionCommands, TheToolbarButtonPresentsTheWrittenFormOverTheMainWindow)
{
    // The bar joins the written form of a word to its spoken form: the window shows "texte" and
    // the voice gets "tekst". The escape \xE9 ends at the "p", which is not a hexadecimal digit; a
    // letter from a to f there would be taken into it.
    program.instruction.instructionText = "Lis le texte|tekst puis r\xE9ponds.";
    window->RefreshControls();
    // Sized once its frame is known, the main window puts the instruction over its top.
    window->resize(960, 620);
    const QPoint mainTop = window->frameGeometry().topLeft();
    QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
    EXPECT_TRUE(consigne().Displayed());
    EXPECT_TRUE(consigne().isVisible());
    EXPECT_FALSE(consigne().isModal());
    EXPECT_EQ(consigne().Memo1->toPlainText().toStdString(), "Lis le texte puis réponds.");
    EXPECT_EQ(consigne().frameGeometry().topLeft(), mainTop);
    EXPECT_EQ(consigne().width(), window->width());
    EXPECT_TRUE(Spoken().empty()) << "speakOnOpen is off";

    // Spoken only: the button speaks the spoken form and shows nothing.
    consigne().HideInstruction();
    program.instruction.spokenOnly = true;
    QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
    EXPECT_FALSE(consigne().isVisible());
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Lis le tekst puis réponds."}));
}

TEST_F(InstructionCommands, ConsigneWhilePresentedAndSpokenStopsTheSpeechEndsThePresentationThenEdits)
{
    program.instruction.instructionText = "Lis le texte|tekst.";
    program.instruction.speakOnOpen = true;
    window->RefreshControls();
    ClickView();
    bool editorOpenedAlone = false;
    bool keysToViewWhileEditing = true;
    // Makes a speech last long enough for its third wait to come while the instruction is still
    // being heard.
    voice->waitsPerSpeech = 50;
    int waits = 0;
    voice->onWait = [&] {
        // The editor opens from the third wait alone. The counter goes on rising, so waits that
        // come later, even while the editor is open, do not open a second one.
        if (++waits != 3) return;
        // The teacher chooses "consigne" while the instruction is heard.
        EditFromTheMenu(
            [&] {
                // Read inside the editor: it is modal and visible with its panel, while the
                // presentation and the speech have both ended already. Checking this after the
                // click would be too late to show the order.
                editorOpenedAlone = consigne().isModal() && consigne().isVisible() && !consigne().Displayed() &&
                                    !program.speech.speaking && consigne().Panel1->isVisible();
                keysToViewWhileEditing = view().keysToView();
                consigne().Memo1->setPlainText(QStringLiteral("Relis."));
            },
            &TFconsigne::BitBtn1);
    };
    // Everything happens within this click: the presentation opens, speech starts, the third wait
    // runs the editor to its OK, and then the call returns.
    QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
    voice->onWait = nullptr;
    EXPECT_TRUE(editorOpenedAlone) << "the speech stopped and the presentation ended before the editor opened";
    EXPECT_FALSE(keysToViewWhileEditing);
    int skips = 0;
    // Each comparison adds 0 or 1, so the sum is the number of Skip calls; exactly one means the
    // speech was cut once.
    for (const auto& c : voice->calls) skips += c.op == "Skip";
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(program.instruction.instructionText, "Relis.");
    EXPECT_FALSE(consigne().isVisible());
    EXPECT_FALSE(consigne().Displayed());
    EXPECT_TRUE(view().keysToView());
    EXPECT_TRUE(window->boutConsigne->isEnabled());
}

TEST_F(InstructionCommands, KeysThatReachTheMainWindowDuringAPresentationAreTheInstructions)
{
    view().SetText("Le chat.\r");
    // The spoken form is "le cha", so a repeat by the voice can be told from the written "le
    // chat".
    program.instruction.instructionText = "le chat|cha";
    window->RefreshControls();
    // One key sent during a fresh presentation. `hides` says whether it ends the presentation; a
    // key that does not must make the voice speak again.
    struct Case {
        Qt::Key key;
        bool hides;
        const char* checks;
    };
    const Case cases[] = {
        {Qt::Key_Space, false, "the space bar speaks the instruction again"},
        {Qt::Key_A, true, "a letter ends it and is not typed into the document"},
        {Qt::Key_F6, true, "a menu shortcut ends it and does not switch to work mode"},
        {Qt::Key_Delete, true, "an editing key ends it and deletes nothing"},
    };
    for (const Case& c : cases) {
        ClickView();
        ASSERT_TRUE(view().keysToView()) << c.checks;
        // Cleared before the click, so Spoken() covers this round alone. speakOnOpen is off, so
        // the click adds nothing and a text found there comes from the key.
        voice->ClearCalls();
        QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
        ASSERT_TRUE(consigne().Displayed()) << c.checks;
        // The key goes to the main window's own control, not to the instruction window, as when
        // the main window still has the focus.
        QTest::keyClick(window->Dummy, c.key);
        EXPECT_EQ(!consigne().Displayed(), c.hides) << c.checks;
        EXPECT_EQ(Spoken(), c.hides ? std::vector<std::string>{} : std::vector<std::string>{"le cha"}) << c.checks;
        EXPECT_EQ(Document(), "Le chat.\r") << c.checks;
        EXPECT_EQ(view().workMode(), 0) << c.checks;
        // After the space bar the instruction is still presented; hiding it lets the next round
        // start from the view.
        consigne().HideInstruction();
    }
    // Once it is hidden, keys go to the view again.
    QTest::keyClick(window->Dummy, Qt::Key_B);
    const std::string typed = Document();
    // "Le chat.\r" has 9 characters, so one typed letter makes 10. The text had no "b" before, and
    // its place is not checked because it depends on where the view was clicked.
    EXPECT_EQ(typed.size(), 10u);
    EXPECT_NE(typed.find('b'), std::string::npos) << typed;
}

TEST_F(InstructionCommands, TheInstructionWindowFollowsTheMainWindowUntilItCloses)
{
    // Start-up placed it; the main window's first size, as it was shown, gave it its width.
    EXPECT_EQ(program.instruction.instructionBounds.width, window->width());
    EXPECT_EQ(program.instruction.instructionBounds.height, 154);

    // The main window's place as its resize leaves it (the offscreen platform moves a sized
    // window by its frame's margins afterwards, which is not a resize).
    window->resize(900, 640);
    QPoint mainTop = window->frameGeometry().topLeft();
    // The corner is the main window's frame corner and the width is the new 900, while the height
    // remains 154.
    EXPECT_EQ(program.instruction.instructionBounds, (InstructionBounds{mainTop.x(), mainTop.y(), 900, 154}))
        << "its height stays";
    EXPECT_EQ(consigne().width(), 900);
    // Its own area lies below the allowance for the desktop's frame.
    EXPECT_EQ(consigne().geometry().topLeft(), mainTop + QPoint(0, TFconsigne::kFrameHeight));

    program.instruction.instructionText = "Lis.";
    consigne().PresentInstruction();
    window->resize(1000, 640);
    // Read again after the resize, since the earlier corner may no longer be the window's.
    mainTop = window->frameGeometry().topLeft();
    EXPECT_EQ(consigne().width(), 1000) << "also while presented";
    EXPECT_EQ(consigne().frameGeometry().topLeft(), mainTop);
    consigne().HideInstruction();

    // With the closing flag set, the resize to 850 must leave the stored width at 1000. The short
    // wait lets queued events run before the check.
    program.closing = true;
    window->resize(850, 640);
    QTest::qWait(20);
    EXPECT_EQ(program.instruction.instructionBounds.width, 1000) << "no longer once the main window closes";
    // Put back so that the teardown starts from the usual state.
    program.closing = false;
}

TEST_F(InstructionCommands, AReadDocumentGivesTheInstructionWindowItsSettingsAndSpeaksNothing)
{
    view().SetText("Texte\r");
    // A reference, not a copy: assigning through it below changes the program's own settings.
    InstructionSettings& settings = program.instruction;
    settings.instructionText = "Lis|li.";
    settings.spokenOnly = true;
    settings.speakOnOpen = true;
    settings.displayDelay = 9;
    settings.instructionBounds = InstructionBounds{15, 25, 700, 200};
    const std::string path = Path("reglages.qor");
    window->WriteDocument(path);
    // Both the settings and the window's controls go back to defaults, so the values checked after
    // reading can come only from the file. The assertion confirms that the reset reached the
    // controls.
    settings = InstructionSettings{};
    consigne().ApplySettings();
    ASSERT_FALSE(consigne().RBConsigneorale->isChecked());

    dialogs.openPaths.push_back(path);
    window->Ouvrir1->trigger();
    EXPECT_TRUE(consigne().RBConsigneorale->isChecked());
    EXPECT_FALSE(consigne().RBFenetreconsigne->isChecked());
    EXPECT_TRUE(consigne().chboralisation->isChecked());
    EXPECT_EQ(consigne().SEtempo->value(), 9);
    // The stored top of 25 is the frame's, so the window's own area starts kFrameHeight lower; the
    // left edge of 15 is unchanged.
    EXPECT_EQ(consigne().geometry().topLeft(), QPoint(15, 25 + TFconsigne::kFrameHeight))
        << "a version 4 block places the window";
    EXPECT_EQ(consigne().width(), 700);
    EXPECT_FALSE(consigne().isVisible());
    // The document has speakOnOpen set, so silence here shows that the setting concerns presenting
    // the instruction, not reading a file.
    EXPECT_TRUE(Spoken().empty()) << "opening a document shows and speaks nothing";
    EXPECT_TRUE(window->boutConsigne->isEnabled());
}

TEST_F(InstructionCommands, ARestoredSituationGivesTheInstructionWindowItsSettings)
{
    // dir.path() has no final slash, so it is added to make the value a folder prefix.
    program.historyFolder = dir.path().toStdString() + "/";
    view().SetText("Texte\r");
    InstructionSettings& settings = program.instruction;
    settings.instructionText = "Lis|li.";
    settings.spokenOnly = true;
    settings.displayDelay = 12;
    window->EditNomEleve->setText(QStringLiteral("Zo\u00e9"));
    window->SaveSituation();
    // The situation is already saved, so clearing the settings here loses nothing and makes the
    // restore the only source of the values checked below.
    settings = InstructionSettings{};
    consigne().ApplySettings();
    ASSERT_FALSE(consigne().RBConsigneorale->isChecked());
    ASSERT_FALSE(window->boutConsigne->isEnabled());

    window->FillHistoryList();
    // One saved situation must give one entry; the restore below depends on it.
    ASSERT_EQ(window->combohst->count(), 1);
    view().SetModified(false);  // nothing to ask before the restore
    window->RefreshControls();
    window->BoutRestaureSit->click();
    EXPECT_EQ(program.instruction.instructionText, "Lis|li.");
    EXPECT_TRUE(consigne().RBConsigneorale->isChecked()) << "the restored instruction is spoken only";
    EXPECT_EQ(consigne().SEtempo->value(), 12);
    EXPECT_FALSE(consigne().isVisible());
    EXPECT_TRUE(window->boutConsigne->isEnabled());
}

// --- Printing from the main window -----------------------------------------------------------

TEST_F(InstructionCommands, ThePrintedHeaderIsTheDateThreeSpacesAndTheName)
{
    // Taken from the label rather than computed, so the test does not depend on the day or on the
    // date's format beyond its "Le ".
    const QString date = window->labelDate->text();
    ASSERT_TRUE(date.startsWith(QStringLiteral("Le ")));
    // The name is not trimmed: " Léo  " gives four spaces after the date, three from the separator
    // and one typed, and keeps its two at the end.
    const struct {
        QString name;
        QString header;
        const char* checks;
    } cases[] = {
        {QStringLiteral("Zoé"), date + QStringLiteral("   Zoé"), "the pupil's name after three spaces"},
        {QString(), date + QStringLiteral("   "), "an empty name keeps the three spaces"},
        {QStringLiteral(" Léo  "), date + QStringLiteral("    Léo  "), "the name as it is typed"},
    };
    for (const auto& c : cases) {
        window->EditNomEleve->setText(c.name);
        EXPECT_EQ(window->PrintHeading(), c.header) << c.checks;
    }
}

TEST_F(InstructionCommands, TheTwoPrintCommandsAreEnabledWithTheText)
{
    // The last value repeats the first, to check that the commands are disabled again when the
    // text goes, not just at the start.
    for (const bool text : {false, true, false}) {
        view().SetText(text ? "Texte\r" : "");
        window->RefreshControls();
        EXPECT_EQ(window->Imprimer1->isEnabled(), text);
        EXPECT_EQ(window->Aperuavantimpression1->isEnabled(), text);
    }
}

TEST_F(InstructionCommands, ImprimerPrintsHeaderInstructionAndTextToAPdfFile)
{
    view().SetText("Le petit chat boit son lait.\rLa souris passe sans bruit.\r");
    window->EditNomEleve->setText(QStringLiteral("Zoé"));
    // Two lines, the first with a spoken form that must stay off the page.
    program.instruction.instructionText = "Entoure les mots|mo qui riment.\r\nRecopie-les.";
    window->RefreshControls();
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
    // The first function opens the dialog and blocks; the second is run on the dialog while it is
    // open, and must close it.
    WhileModal([&] { window->Imprimer1->trigger(); },
               [&](QDialog& dialog) {
                   EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Imprimer");
                   // With printers installed, Qt's Unix dialog lists printing to a file last, so
                   // the last entry is chosen. Without any, there is nothing to choose.
                   if (!noPrinter) {
                       auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                       ASSERT_NE(printers, nullptr);
                       printers->setCurrentIndex(printers->count() - 1);
                   }
                   // The file name field is not present in every form of the dialog, so it is
                   // filled only when found.
                   if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(pdf);
                   dialog.accept();
               });
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(view().printing());

    const QString text = pdfpages::Text(pdf);
    const QStringList inOrder = {window->labelDate->text(),
                                 QStringLiteral("Zoé"),
                                 QStringLiteral("Consigne"),
                                 QStringLiteral("Entoure les mots qui riment."),
                                 QStringLiteral("Recopie-les."),
                                 QStringLiteral("Le petit chat boit son lait."),
                                 QStringLiteral("La souris passe sans bruit.")};
    // Each search starts where the previous piece ended, so the pieces must come in this order. A
    // piece that is missing gives -1 and fails, but `at` stays put and the remaining ones are
    // still checked.
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << " in\n" << text.toStdString();
        if (found >= 0) at = found + part.size();
    }
    // "mo qui" occurs in the spoken form alone; the written "mots qui" does not contain it.
    EXPECT_FALSE(text.contains(QStringLiteral("mo qui"))) << "the written form is printed";
    EXPECT_EQ(pdfpages::PageCount(pdf), 1);

    // The rendered page: ink in its upper part, on white.
    const QImage page = pdfpages::Page(pdf, 100, 1, QString::fromLocal8Bit(qgetenv("QOR_PRINT_PAGE_PNG")));
    ASSERT_FALSE(page.isNull());
    int inkRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // One dark pixel is enough for a row, and the break keeps the row from being counted
            // twice.
            if (qGray(page.pixel(x, y)) < 100) {
                ++inkRows;
                break;
            }
        }
    }
    EXPECT_GT(inkRows, 60);
    EXPECT_EQ(qGray(page.pixel(page.width() / 2, page.height() - 5)), 255) << "the rest of the page is blank";
    // The printer outlives this test, so the file name is cleared to keep later printing from
    // going to this test's temporary folder.
    ProgramPrinter().setOutputFileName(QString());
}

TEST_F(InstructionCommands, ThePreviewShowsThePageWithTheInstructionWindowsBlock)
{
    view().SetText("Le chat dort.\r");
    program.instruction.instructionText = "Lis.";
    window->RefreshControls();
    WhileModal([&] { window->Aperuavantimpression1->trigger(); },
               [&](QDialog& dialog) {
                   auto* preview = qobject_cast<TPrintPreview*>(&dialog);
                   // Asserted before use, because the cast gives null for a dialog of another
                   // type.
                   ASSERT_NE(preview, nullptr);
                   EXPECT_EQ(preview->windowTitle().toStdString(), "Aperçu avant impression");
                   EXPECT_EQ(preview->LabelLignes->text().toStdString(), "Tout le texte tient sur la page.");
                   EXPECT_EQ(preview->parentWidget(), window.get());
                   // Ends the preview's modal loop, so that trigger() can return.
                   QTest::mouseClick(preview->BoutFermer, Qt::LeftButton);
               });
    // The view must have left its printing state once the preview is closed, just as after real
    // printing.
    EXPECT_FALSE(view().printing());
}

}  // namespace
