// Guided reading from the main window, offscreen: the reading button and the space bar, the
// commands that wait for a running scan loop, the reading settings' dialogs opened from the
// menus, and pointer reading wherever the options come from. The speech object records what
// is spoken; each speech lasts a few polls, during which a test plays the pupil's presses.
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"
#include "Modal.h"

#include "platform/RecordingVoice.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"
#include "store/ReadingSettingsBlocks.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives guided reading through the real main window and a recording voice, in one thread and
// without timers in the tests. A click on the reading button runs the scan loop inside the click
// and comes back when the reading has ended, stopped or paused. While it runs, the voice's polls
// call duringSpeech, which is where a test presses a key, triggers a command or closes the window.
// A test therefore sets duringSpeech before the click, and checks Spoken() and the view's scan
// state after it.
struct ReadingCommandsTest : MainWindowFixture {
    // The base set-up comes first because the voice goes into program. The raw pointer is taken
    // before the move, since v is empty afterwards. onWait reads duringSpeech at the time of the
    // poll, so a test may change or clear it between two readings.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        auto v = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
        voice = v.get();
        voice->current = voice->voices.front();
        voice->waitsPerSpeech = 3;
        voice->onWait = [this] {
            if (duringSpeech) duringSpeech();
        };
        program.speech.voiceObject = std::move(v);
    }
    // duringSpeech is often left holding a lambda that refers to locals of a test body that has
    // ended. Cutting onWait before the base class tears down keeps a late poll from calling it.
    void TearDown() override
    {
        voice->onWait = nullptr;
        MainWindowFixture::TearDown();
    }
    // A document in work mode, read from its start, with a cut at cutAt unless 0; nothing to save.
    void GiveWorkText(const std::string& text, int cutAt = 0)
    {
        // The text and the cut are put in from preparation mode, then work mode is entered afresh,
        // so the helper can be called again from work mode for the next case of a loop. The
        // modified mark is cleared last before the switch, because setting the text or a cut may
        // raise it.
        window->Modeprparation1->trigger();
        view().SetText(text);
        if (cutAt > 0) {
            view().SetCaret(cutAt);
            view().SetCutAtCaret(true);
        }
        view().SetModified(false);
        window->Modetravail1->trigger();
        // A failed ASSERT here leaves only this helper: the calling test is marked failed but runs
        // on.
        ASSERT_EQ(view().workMode(), 1);
    }
    // The texts spoken, without the pitch tag that goes before each.
    std::vector<std::string> Spoken() const
    {
        // Keeps the order of speaking and turns UTF-16 into UTF-8, so that expectations can be
        // plain string literals. The list covers everything since the calls were last cleared,
        // hence a reading resumed after "un" gives "un", "deux", "trois" and not just the last
        // two.
        std::vector<std::string> out;
        for (const platform::RecordingVoice::Call& c : voice->calls) {
            if (c.op != "Speak") continue;
            const std::string t = QString::fromStdU16String(c.text).toStdString();
            // rfind with position 0 can match only at the very start, so this is a prefix test: a
            // text with the tag further on is still kept.
            if (t.rfind("<pitch", 0) != 0) out.push_back(t);
        }
        return out;
    }

    // Tests queue answers and paths here before a command, and read back the questions, errors and
    // font dialogs it recorded.
    ScriptedDialogs dialogs;
    // Not owned: program.speech.voiceObject holds the object from SetUp on, so this is valid only
    // as long as that object stays in place.
    platform::RecordingVoice* voice = nullptr;
    // Runs at every poll of a speech.
    std::function<void()> duringSpeech;
};

TEST_F(ReadingCommandsTest, TheReadingButtonReadsAndShowsStopWhileItReads)
{
    GiveWorkText("un deux\r");
    ASSERT_TRUE(window->BoutBalayage->isVisible());
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale"));
    std::vector<QString> captions;
    // The caption has to be sampled from inside the speech, as it is back to "Lecture vocale" by
    // the time click() returns.
    duringSpeech = [&] { captions.push_back(window->BoutBalayage->text()); };
    window->BoutBalayage->click();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un", "deux"}));
    // Without this the loop below would pass on an empty list, that is, if no poll had ever
    // happened.
    ASSERT_FALSE(captions.empty());
    for (const QString& c : captions) EXPECT_EQ(c, QStringLiteral("Stop"));
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale")) << "the end of the text";
    EXPECT_EQ(window->BoutBalayage->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
}

TEST_F(ReadingCommandsTest, TheWheelScrollsTheViewWhileAReadingRuns)
{
    std::string text;
    // "Ligne 1." is eight characters, so the cut at 9 falls at the end of the first line and the
    // first segment stays short, while sixty lines leave the view something to scroll.
    for (int i = 1; i <= 60; ++i) text += "Ligne " + std::to_string(i) + ".\r";
    GiveWorkText(text, 9);
    window->EditorHost()->repaint();
    // Qt counts the wheel in eighths of a degree, 120 for a usual notch, and a negative angle
    // scrolls down. sendEvent delivers the event before it returns, so the scroll bar can be read
    // straight after.
    const auto wheel = [&](int angle) {
        const QPointF at(100, 100);
        QWheelEvent e(at, window->EditorHost()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->EditorHost(), &e);
    };
    // -1 means that the wheel has not turned yet. It makes the callback act on the first poll
    // only, and makes the checks on down and back fail if no poll came.
    int down = -1, back = -1;
    bool reading = false;
    duringSpeech = [&] {
        if (down >= 0) return;
        reading = view().scanning();
        wheel(-120);
        wheel(-120);
        down = window->ScrollBar1->value();
        wheel(120);
        wheel(120);
        back = window->ScrollBar1->value();
        // Ends the reading as soon as both values are taken; the rest of the text does not matter
        // here.
        view().StopScan();
    };
    window->BoutBalayage->click();
    EXPECT_TRUE(reading) << "the wheel turned during the reading";
    EXPECT_GT(down, 0) << "two notches down";
    EXPECT_EQ(back, 0) << "and back up";
}

TEST_F(ReadingCommandsTest, TheSpaceBarOnTheFocusedReadingButtonPausesAndResumes)
{
    GiveWorkText("un deux trois\r");
    // With the focus on the button, Qt's own handling of the space would click it, and a click
    // during a reading means Stop. The window has to take the key before the button does.
    window->BoutBalayage->setFocus();
    int polls = 0;
    duringSpeech = [&] {
        // A speech lasts three polls, so the second falls in the middle of "un". The count goes
        // past 2 only once, which gives a single press.
        if (++polls == 2) QTest::keyClick(window->BoutBalayage, Qt::Key_Space);
    };
    // Comes back with the reading paused: the word under way is finished, the loop is left, and
    // the scan's state is kept for the resume.
    window->BoutBalayage->click();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un"})) << "the space paused after the first word";
    EXPECT_TRUE(view().scanning() && view().scanPaused()) << "Paused, not stopped: the space did not click the button";
    // The stop point matches the word "un" at the start of the text, with characters counted from
    // 1.
    EXPECT_EQ(view().stopPoints(), (std::vector<StopPoint>{{1, 2}}));
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Stop"));
    duringSpeech = nullptr;
    // The same key now resumes, and the rest of the text is read before keyClick returns.
    QTest::keyClick(window->BoutBalayage, Qt::Key_Space);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un", "deux", "trois"}));
    EXPECT_TRUE(view().stopPoints().empty()) << "the resume removed the stop point";
    EXPECT_FALSE(view().scanning());
}

TEST_F(ReadingCommandsTest, KeepingTheStopPointsFollowsTheCheckBox)
{
    GiveWorkText("un deux\r");
    ASSERT_TRUE(window->ChBPointsArret->isVisible());
    // The box has to be checked before the reading, since it decides what the resume does with the
    // stop point; unchecked, the point is removed, as the space bar test shows.
    window->ChBPointsArret->setChecked(true);
    int polls = 0;
    duringSpeech = [&] {
        if (++polls == 1) view().PauseResume();
    };
    window->BoutBalayage->click();
    // Called from outside the loop, so it resumes. polls is already past 1, and "deux" is read
    // without a second pause.
    view().PauseResume();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un", "deux"}));
    EXPECT_EQ(view().stopPoints(), (std::vector<StopPoint>{{1, 2}})) << "kept while the box is checked";
}

// A command that replaces the text, changes the cuts or the mode, or closes the window, made
// while a segment is spoken: the scan stops, and the command runs once the loop has returned.
TEST_F(ReadingCommandsTest, CommandsThatChangeTheDocumentWaitForTheScanLoop)
{
    // The document for the "Ouvrir" case is written first, while its text is in the view; the
    // cases then start from a different text.
    QTemporaryDir dir;
    const std::string other = dir.path().toStdString() + "/autre.qor";
    view().SetText("Autre chose.\r");
    window->WriteDocument(other);

    // done must be false before the command and true after it, so cutAt is chosen for each case: 0
    // where the command adds cuts, 9 where it removes them.
    struct Case {
        const char* what;
        int cutAt;  // "un deux\rtrois\r": a cut at 9 makes "trois" a segment of its own
        std::function<void()> command;
        std::function<bool()> done;  // the command's effect
    };
    const std::vector<Case> cases = {
        {"\"Mode pr\xC3\xA9paration\"", 9, [this] { window->Modeprparation1->trigger(); },
         [this] { return view().workMode() == 0; }},
        {"the mode button", 9, [this] { window->BoutMode->click(); }, [this] { return view().workMode() == 0; }},
        {"\"Lecture par paragraphe\"", 0, [this] { window->Coupuresparagraphes1->trigger(); },
         [this] { return !view().cuts().empty(); }},
        {"\"Supprimer toutes les coupures\"", 9, [this] { window->Supprimertouteslescoupures1->trigger(); },
         [this] { return view().cuts().empty(); }},
        {"\"Ouvrir\"", 9,
         [&] {
             dialogs.openPaths = {other};
             window->Ouvrir1->trigger();
         },
         [this] { return view().text() == "Autre chose.\r"; }},
    };
    for (const Case& c : cases) {
        GiveWorkText("un deux\rtrois\r", c.cutAt);
        // If the effect were already there, the checks below would prove nothing about the
        // command.
        ASSERT_FALSE(c.done()) << c.what;
        // Speech piles up across the cases, and the count of one further down needs a list that
        // starts empty.
        voice->ClearCalls();
        bool ranUnderTheLoop = false;
        bool commanded = false;
        // Runs the command at the first poll only. commanded is set before the call, so a poll
        // made from within the command could not start it again. done() is sampled as soon as the
        // command returns: the scan must already be stopped, but the document still untouched.
        duringSpeech = [&] {
            if (commanded) return;
            commanded = true;
            c.command();
            ranUnderTheLoop = c.done();
            EXPECT_FALSE(view().scanning()) << c.what << ": the scan stops at once";
        };
        window->BoutBalayage->click();
        duringSpeech = nullptr;
        EXPECT_TRUE(commanded) << c.what;
        EXPECT_FALSE(ranUnderTheLoop) << c.what << ": not under the running loop";
        // The test handles no events between the click and this check, so the waiting command must
        // have run before click() returned.
        EXPECT_TRUE(c.done()) << c.what << ": done once the loop returned";
        EXPECT_EQ(Spoken().size(), 1u) << c.what << ": nothing read after the command";
        EXPECT_FALSE(view().scanning()) << c.what;
        EXPECT_FALSE(view().ReadingInProgress()) << c.what;
    }
}

TEST_F(ReadingCommandsTest, TheCloseBoxDuringAReadingClosesTheWindowOnceTheLoopHasReturned)
{
    GiveWorkText("un deux trois\r");
    bool visibleRightAfter = false;
    int polls = 0;
    // close() is called with the scan loop still on the stack, so the window must outlive the
    // call. visibleRightAfter records that it did; the closing itself must be complete when the
    // button's click returns.
    duringSpeech = [&] {
        if (++polls != 1) return;
        window->close();
        visibleRightAfter = window->isVisible();
    };
    window->BoutBalayage->click();
    EXPECT_TRUE(visibleRightAfter) << "the window waits for the loop";
    EXPECT_FALSE(window->isVisible()) << "then closes";
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un"}));
}

TEST_F(ReadingCommandsTest, TheReadingSettingsDialogsOpenFromTheMenus)
{
    GiveWorkText("un deux\r");
    ASSERT_TRUE(window->ChBPointsArret->isVisible());
    // The menu command blocks in the dialog's modal loop, so the second lambda plays the user
    // while the first is still waiting. An ASSERT in it leaves only the lambda.
    WhileModal([this] { window->OptionsModetravail1->trigger(); },
               [this](QDialog& d) {
                   auto* options = qobject_cast<Tdlgoptions*>(&d);
                   ASSERT_NE(options, nullptr);
                   EXPECT_EQ(options->parentWidget(), window.get()) << "owned by the main window";
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("Options du Mode travail"));
                   options->Chbreecriture->setChecked(true);
                   options->BoutOk->click();
               });
    EXPECT_TRUE(program.workOptions.rewriteText);
    EXPECT_FALSE(window->ChBPointsArret->isVisible()) << "the main window refreshed: rewriting without the last word";

    // A cancel refreshes too, with the options in force (here pointer reading).
    program.workOptions.readingMode = 1;
    // readingMode is written straight into the options, which refreshes nothing by itself. The
    // reading button can therefore only be hidden by the refresh that follows the cancelled
    // dialog.
    WhileModal([this] { window->OptionsModetravail1->trigger(); }, [](QDialog& d) { d.reject(); });
    EXPECT_FALSE(window->BoutBalayage->isVisible());

    WhileModal([this] { window->Modifierlatemporisationdesponctuations1->trigger(); },
               [](QDialog& d) {
                   auto* pauses = qobject_cast<Tdlgtempoponct*>(&d);
                   ASSERT_NE(pauses, nullptr);
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("Temporisation des ponctuations"));
                   pauses->SpEdVirgule->setValue(7);
                   pauses->BoutOk->click();
               });
    EXPECT_EQ(program.punctuationPauses.pauseComma, 7);
}

TEST_F(ReadingCommandsTest, ModifierLaSortieVocaleAsksUnderTheWordAtTheCaret)
{
    window->move(40, 30);  // the prompt fits on the screen where the word is
    view().SetText("un chat noir\r");
    ClickView(QPoint(5, 5));
    // Set after the click, so that the click cannot move the caret out of "chat".
    view().SetSelStart(5);  // inside "chat"
    ASSERT_TRUE(window->Modifierlasortievocale1->isVisible());
    // Characters count from 1: "un " takes 1 to 3, so 4 is the "c". The expected corner of the
    // prompt is the bottom right of that letter, in screen coordinates.
    const platform::Rect r = view().CharRect(4);
    const QPoint under = window->EditorHost()->mapToGlobal(QPoint(r.right, r.bottom));
    WhileModal([this] { window->Modifierlasortievocale1->trigger(); },
               [&](QDialog& d) {
                   auto* prompt = qobject_cast<Tdlgmodifson*>(&d);
                   ASSERT_NE(prompt, nullptr);
                   EXPECT_EQ(prompt->Edit1->text(), QStringLiteral("chat"));
                   EXPECT_EQ(prompt->geometry().topLeft(), under) << "under the word's first character";
                   prompt->Edit1->setText(QStringLiteral("minou"));
                   prompt->BitBtn1->click();
               });
    ASSERT_EQ(view().vocalChanges().size(), 1u);
    // The change is stored at the word's first character, 4, although the caret was at 5.
    EXPECT_EQ(view().vocalChanges()[0].start, 4);
    EXPECT_EQ(view().vocalChanges()[0].spoken, "minou");
}

TEST_F(ReadingCommandsTest, AnOpenedDocumentsPausesShowInTheirDialog)
{
    // The dialog is obtained before the document is read, so the values checked at the end have to
    // reach one that already exists.
    Tdlgtempoponct& dialog = program.PausesDialog();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pauses.qor";
    view().SetText("un, deux\r");
    program.punctuationPauses.pauseComma = 5;
    program.punctuationPauses.pauseParagraph = 14;
    window->WriteDocument(path);
    // Back to the defaults, and the dialog made to show them: the comma reads 2. The 5 found later
    // can then come only from the document.
    program.punctuationPauses = {};
    dialog.ShowPauses();
    ASSERT_EQ(dialog.SpEdVirgule->value(), 2);
    window->ReadDocument(path);
    EXPECT_EQ(program.punctuationPauses.pauseComma, 5);
    EXPECT_EQ(dialog.SpEdVirgule->value(), 5) << "shown without the dialog being opened";
    EXPECT_EQ(dialog.SpEdRC->value(), 14);
}

// Pointer reading speaks the word under the pointer and hides the reading button, whether
// a document or the default options file asked for it.
TEST_F(ReadingCommandsTest, PointerReadingWhenADocumentOrTheOptionsFileSetsIt)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"a document", [&] {
             // The mode is saved as 1 and put back to 0 before reading, so that the 1 asserted
             // below comes from the document and not from what was left in memory.
             const std::string path = dir.path().toStdString() + "/pointeur.qor";
             view().SetText("Bonjour les enfants\r");
             program.workOptions.readingMode = 1;
             window->WriteDocument(path);
             program.workOptions.readingMode = 0;
             window->ReadDocument(path);
         }},
        {"the options file", [&] {
             const std::string path = dir.path().toStdString() + "/optionsqor.opt";
             WorkOptions pointer;
             pointer.readingMode = 1;
             SaveDefaultOptions(path, pointer);
             // The previous case leaves pointer reading on; it is turned off here so that only the
             // loaded file can turn it on again.
             program.workOptions.readingMode = 0;
             LoadDefaultOptions(path, program.workOptions);
             view().SetText("Bonjour les enfants\r");
         }},
    };
    for (const Case& c : cases) {
        window->Modeprparation1->trigger();
        c.setUp();
        ASSERT_EQ(program.workOptions.readingMode, 1) << c.what;
        view().SetModified(false);
        window->Modetravail1->trigger();
        EXPECT_FALSE(window->BoutBalayage->isVisible()) << c.what;
        EXPECT_FALSE(window->ChBPointsArret->isVisible()) << c.what;
        ClickView(QPoint(5, 5));  // the keyboard and the pointer go to the view
        // Drops whatever was said up to the click, so that only the pointer's moves count.
        voice->ClearCalls();
        const platform::Rect word = view().CharRect(2);
        QTest::mouseMove(window->EditorHost(), QPoint(5, (word.top + word.bottom) / 2));
        // Ends in the middle of the "o" of "Bonjour", after a first move on the same line. The
        // word is expected once, so two moves along a line must not say it twice.
        QTest::mouseMove(window->EditorHost(), QPoint((word.left + word.right) / 2, (word.top + word.bottom) / 2));
        EXPECT_EQ(Spoken(), (std::vector<std::string>{"Bonjour"})) << c.what;
    }
}

}  // namespace

namespace {

// "Restaure la situation" during a paused reading: the question about the work comes first,
// and Annuler leaves the reading paused where it was, its stop point shown.
TEST_F(ReadingCommandsTest, AnnulerBeforeARestoreLeavesAPausedReadingPaused)
{
    GiveWorkText("un deux trois\r");
    int polls = 0;
    duringSpeech = [&] {
        // Pauses during the first word, so "un" is finished and "deux" is the next to read.
        if (++polls == 1) view().PauseResume();
    };
    window->BoutBalayage->click();
    duringSpeech = nullptr;
    ASSERT_TRUE(view().scanning() && view().scanPaused());
    // The stop points and the segment's start are copied now, to compare with the state after
    // Annuler.
    const std::vector<StopPoint> stops = view().stopPoints();
    ASSERT_FALSE(stops.empty());
    const int segFirst = view().segFirst();
    // Unsaved work is what brings up the question; without it there would be nothing to cancel.
    view().SetModified(true);
    window->combohst->setEditText(QStringLiteral("paul-2014-03-9-0001.hst"));
    ASSERT_TRUE(window->BoutRestaureSit->isEnabled());

    // The answer is queued before the click, because the question is asked and answered inside it.
    dialogs.answers.push_back(platform::ModalResult::Cancel);
    QTest::mouseClick(window->BoutRestaureSit, Qt::LeftButton);
    EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{"Voulez-vous enregistrer le travail en cours ?"});
    EXPECT_TRUE(view().scanning() && view().scanPaused()) << "still paused";
    EXPECT_EQ(view().segFirst(), segFirst);
    EXPECT_EQ(view().stopPoints(), stops);
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Stop"));
    // The test never creates the named file, so an error here could mean that the restore went on
    // in spite of Annuler.
    EXPECT_TRUE(dialogs.errors.empty());

    // The space bar goes on with the next word.
    view().PauseResume();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un", "deux", "trois"}));
}

}  // namespace

namespace {

// Opening a document or importing a text while in work mode stays in work mode, the reading
// button shown.
TEST_F(ReadingCommandsTest, OpeningOrImportingInWorkModeKeepsWorkMode)
{
    QTemporaryDir dir;
    const std::string document = dir.filePath(QStringLiteral("histoire.qor")).toStdString();
    const std::string text = dir.filePath(QStringLiteral("histoire.txt")).toStdString();
    GiveWorkText("Le chat dort.\r");
    window->WriteDocument(document);
    {
        // The inner block closes the file as f goes out of scope, which writes its contents out
        // before ImportText reads it.
        QFile f(QString::fromStdString(text));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Le chien court.\n");
    }
    const struct {
        const char* name;
        // Captures by reference, so the paths and the window are used when the case runs. The
        // imported text ends in a line feed on disk and in "\r" in the view, where that is the
        // paragraph mark.
        std::function<void()> read;
        std::string expected;
    } cases[] = {
        {"a document opened", [&] { window->ReadDocument(document); }, "Le chat dort.\r"},
        {"a text imported", [&] { window->ImportText(text); }, "Le chien court.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A different text, marked as unmodified, so the expected one can only come from the file
        // just read.
        GiveWorkText("Autre chose.\r");
        c.read();
        window->RefreshControls();
        EXPECT_EQ(view().text(), c.expected);
        EXPECT_EQ(view().workMode(), 1);
        EXPECT_TRUE(window->BoutBalayage->isVisible());
        EXPECT_EQ(window->BoutMode->text(), QStringLiteral("Mode prép. <="));
    }
}

// "Police de caractères" and "Modifier la temporisation des ponctuations" stop a scan first,
// like the other commands that change how it reads or shows: the dialog opens once the loop
// has returned.
TEST_F(ReadingCommandsTest, TheFontAndThePausesStopAReadingFirst)
{
    const struct {
        const char* name;
        // A pointer to member names the action without a window. It is applied with
        // (*window).*command, since the smart pointer has no ->* of its own.
        QAction* TFqor::*command;
        bool font;
    } cases[] = {
        {"Police de caractères", &TFqor::Policedecaractres1, true},
        {"Modifier la temporisation des ponctuations", &TFqor::Modifierlatemporisationdesponctuations1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GiveWorkText("un deux trois quatre\r");
        voice->calls.clear();
        // Starts as true so that a pauses dialog that never opens, or a poll that never comes,
        // fails the check at the end.
        bool openedDuringScan = true;
        bool opened = false;
        int polls = 0;
        duringSpeech = [&] {
            if (++polls != 1) return;
            if (c.font) {
                // The scripted font dialog answers Annuler at once.
                const std::size_t before = dialogs.fontPresets.size();
                ((*window).*c.command)->trigger();
                opened = dialogs.fontPresets.size() > before;
                openedDuringScan = opened && view().scanning();
            } else {
                ((*window).*c.command)->trigger();
            }
        };
        if (c.font) {
            window->BoutBalayage->click();
        } else {
            // The pauses dialog, wherever it opens: during the scan or once it has stopped.
            WhileModal([&] { window->BoutBalayage->click(); },
                       [&](QDialog& d) {
                           opened = true;
                           openedDuringScan = view().scanning();
                           d.reject();
                       });
        }
        duringSpeech = nullptr;
        if (!c.font) EXPECT_TRUE(opened);
        if (c.font) EXPECT_EQ(dialogs.fontPresets.size(), 1u);
        // Emptied for the next case, so the count of one does not depend on the order of the
        // cases.
        dialogs.fontPresets.clear();
        EXPECT_FALSE(openedDuringScan) << "the loop had returned";
        EXPECT_FALSE(view().scanning());
        EXPECT_EQ(Spoken(), std::vector<std::string>{"un"}) << "nothing read after the command";
    }
}

}  // namespace
