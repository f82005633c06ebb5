// The pupil's situations on their own, with no main window: a view on the test host, a
// temporary history folder and a fixed date. Saving (what is written, where, and what is
// refused), restoring in both modes, the unsaved-work prompt before a restore, and names
// that are not files that can be read. Through the window: test_history_window.cpp.
#include "ScriptedDialogs.h"
#include "ViewFixture.h"
#include "app/DocumentFiles.h"
#include "app/SituationFiles.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/Stream.h"
#include "store/Documents.h"
#include "store/PupilHistory.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using platform::ModalResult;

// A fixed day makes the saved names predictable. In them the month has two digits and the day is
// not padded: this date gives "2014-03-9".
constexpr SituationDate k9March2014{2014, 3, 9};
const char* const kAskSave = "Voulez-vous enregistrer le travail en cours ?";

// The bytes are read unformatted, and the empty braces are the end-of-stream iterator. A file that
// cannot be opened gives an empty vector rather than an error, so callers check the size before
// indexing.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every entry below root, as paths relative to it.
std::set<std::string> Tree(const std::string& root)
{
    // Folders are listed as well as files, and the set's ordering makes comparisons independent of
    // the order in which the file system returns entries.
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

// The members are initialised in the order they are declared, and each group builds on the one
// before: the temporary folder gives root, root gives historyFolder, and situations takes both
// files and historyFolder. Reordering them would use members before they exist.
struct SituationFilesTest : ViewFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::string root = dir.path().toStdString() + "/";
    std::string historyFolder = root + "documents/qor_hst/";
    DocumentFiles files{[this]() -> TEditeur& { return view; }, program.Parts(), {}};
    SituationFiles situations{[this]() -> TEditeur& { return view; }, program.Parts(), files, historyFolder};

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to write
        // below an invalid temporary folder.
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(historyFolder);
        // Replaces the source of the date, so that names do not depend on the day the tests run.
        situations.today = [] { return k9March2014; };
        files.SetCurrentFileName(DocumentFiles::kUntitled);
    }

    // A lesson under way: a cut text, options and an instruction of its own.
    void GivenALesson(const std::string& text = "Le chat dort. Il fait beau.\r")
    {
        view.SetText(text);
        // Positions count from 1. "Le chat dort." has 13 characters, so caret 14 puts the cut
        // right after the full stop. The caret must be placed before the cut, which is made where
        // the caret stands.
        view.SetCaret(14);
        view.SetCutAtCaret(true);
        program.workOptions.scanColor = 0x00ABCDEF;
        program.workOptions.pauseUnit = 3;
        program.instruction.instructionText = "Lis le texte.";
    }
    // Something else in every part that a situation holds.
    void ChangeEverything()
    {
        // The lesson may have been left in work mode, so the view goes back to preparation mode
        // before its text is replaced.
        view.SetWorkMode(0);
        view.SetText("Autre chose.\r");
        // The default options differ from the lesson's colour and pause unit, so a restore that
        // skipped the options would show.
        program.workOptions = {};
        program.instruction.instructionText = "Autre consigne.";
    }
};

TEST_F(SituationFilesTest, SavingWritesTheSituationBlocksUnderTodaysNextNameAndLeavesTheDocumentAlone)
{
    const struct {
        bool modified;
        const char* checks;
    } cases[] = {
        {true, "a modified document stays modified: saving a situation is not saving the document"},
        {false, "an unmodified one stays unmodified"},
    };
    // Counts across both cases: the second save must take number 2 because the first file is still
    // in the folder.
    int counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        GivenALesson();
        // Set after the lesson is built, so that the case and not the edits decides the flag the
        // save has to preserve.
        view.SetModified(c.modified);
        const std::string path = situations.SaveSituation("Paul", true);
        // "Paul" is saved under "paul". The expected name comes from the same function the program
        // can use, so the literal names after the loop are what pin down the actual format.
        EXPECT_EQ(path, historyFolder + SituationFileName("paul", k9March2014, ++counter));
        EXPECT_EQ(view.modified(), c.modified);
        EXPECT_EQ(files.CurrentFileName(), "sansnom.qor");

        // The file holds exactly what the situation container writes: header word 1, the
        // options, the instruction, then the view's situation block.
        platform::MemoryStream expected;
        // Written from the same view and parts after the save, with the same last argument as
        // SaveSituation received. The bytes can only match if saving left the state it wrote
        // unchanged.
        WriteSituationTo(expected, view, program.Parts(), true);
        const std::vector<std::uint8_t> written = ReadAll(path);
        EXPECT_EQ(written, expected.Data());
        // Stops the test before the two indexed reads below if the file is missing or too short.
        ASSERT_GE(written.size(), 2u);
        // The header word is stored low byte first, so 1 appears as the bytes 1, 0.
        EXPECT_EQ(written[0], 1);
        EXPECT_EQ(written[1], 0);
    }
    // Comparing the whole folder also proves that saving leaves no extra file beside the two
    // situations.
    EXPECT_EQ(Tree(historyFolder),
              (std::set<std::string>{"paul-2014-03-9-0001.hst", "paul-2014-03-9-0002.hst"}));
    // The lookup ignores the case of the pupil's name, and the vector fixes the order as well: the
    // lower number comes first.
    EXPECT_EQ(situations.PupilSituationNames("PAUL"),
              (std::vector<std::string>{"paul-2014-03-9-0001.hst", "paul-2014-03-9-0002.hst"}));
}

TEST_F(SituationFilesTest, ARestoreBringsBackTheSavedModeReadingStateOptionsAndInstruction)
{
    const struct {
        bool workMode;
        bool keepStopPoints;
        const char* checks;
    } cases[] = {
        {false, false, "saved in preparation mode: back in preparation mode"},
        {false, true, "the check box comes back from a preparation situation too"},
        {true, true, "saved in work mode: back at the reading position with its stop points"},
        {true, false, "work mode with the stop points not kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        GivenALesson();
        if (c.workMode) {
            // The reading fields are placed once work mode is on. Positions 15 to 27 cover "Il
            // fait beau." and 14 is the position of the cut, so the saved state is that of a
            // reading paused in the second sentence.
            view.SetWorkMode(1);
            PlaceReadingField(view, &ReadingState::segFirst, 15);
            PlaceReadingField(view, &ReadingState::segLast, 27);
            PlaceReadingField(view, &ReadingState::readingStart, 14);
            PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 13}});
            PlaceReadingField(view, &ReadingState::scanning, true);
            PlaceReadingField(view, &ReadingState::scanPaused, true);
        }
        view.SetModified(false);
        // Only the file name is kept, as RestoreSituation looks for a bare name in the history
        // folder.
        const std::string name = fs::path(situations.SaveSituation("Paul", c.keepStopPoints)).filename().string();

        ChangeEverything();
        // ChangeEverything leaves the document modified. Without this the restore would first ask
        // about unsaved work.
        view.SetModified(false);
        // Starts as the opposite of the saved value, so a restore that never sets it fails the
        // check below.
        bool keep = !c.keepStopPoints;
        ASSERT_TRUE(situations.RestoreSituation(name, keep));
        EXPECT_TRUE(dialogs.confirmations.empty()) << "nothing to save, nothing asked";
        EXPECT_EQ(keep, c.keepStopPoints);
        EXPECT_EQ(view.text(), "Le chat dort. Il fait beau.\r");
        // Must be fatal, since the next line indexes the first cut.
        ASSERT_EQ(view.cuts().size(), 1u);
        EXPECT_EQ(view.cuts()[0].position, 14);
        EXPECT_EQ(program.workOptions.scanColor, platform::Color(0x00ABCDEF));
        EXPECT_EQ(program.workOptions.pauseUnit, 3);
        EXPECT_EQ(program.instruction.instructionText, "Lis le texte.");
        EXPECT_FALSE(view.modified());
        EXPECT_EQ(files.CurrentFileName(), "sansnom.qor") << "a situation is not the document's file";
        EXPECT_EQ(view.workMode(), c.workMode ? 1 : 0);
        if (c.workMode) {
            EXPECT_EQ(view.segFirst(), 15);
            EXPECT_EQ(view.segLast(), 27);
            EXPECT_EQ(view.readingStart(), 14);
            // Expected in both work mode cases, even the one saved with keepStopPoints false: that
            // flag is stored and handed back, but does not remove the stop points from the
            // situation.
            EXPECT_EQ(view.stopPoints(), (std::vector<StopPoint>{{1, 13}}));
            EXPECT_TRUE(view.scanning());
            EXPECT_TRUE(view.scanPaused());
        } else {
            EXPECT_TRUE(view.stopPoints().empty());
        }
        // The next case's GivenALesson does not set the mode itself, so the view is returned to
        // preparation mode here.
        view.SetWorkMode(0);
    }
}

// One situation is saved, then restored once per case over fresh unsaved work. The prompt's
// answer, and for Oui the outcome of the save, decide whether the restore goes ahead; a refusal
// must leave text, options, instruction and flag untouched.
TEST_F(SituationFilesTest, ARestoreAsksAboutUnsavedWorkFirstAndStopsWhenTheWorkWouldBeLost)
{
    GivenALesson();
    view.SetModified(false);
    const std::string name = fs::path(situations.SaveSituation("Paul", true)).filename().string();

    const struct {
        std::vector<ModalResult> answers;  // to the prompt, then to the save dialog's overwrite question
        // What the save dialog returns, in turn. An empty list stands for a cancelled dialog.
        std::vector<std::string> savePaths;
        bool restored;
        const char* checks;
    } cases[] = {
        {{ModalResult::Cancel}, {}, false, "Annuler leaves everything as it was"},
        {{ModalResult::Yes}, {}, false, "Oui, then the save dialog cancelled: the work would be lost"},
        {{ModalResult::Yes}, {"/nonexistent-folder/x.qor"}, false, "Oui, then a save that fails"},
        {{ModalResult::Yes}, {"brouillon.qor"}, true, "Oui and a save that works: restored"},
        {{ModalResult::No}, {}, true, "Non: the work is dropped and the situation restored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        ChangeEverything();
        // The document is untitled again for each case, so Oui has to go through the save dialog,
        // even after a case that saved to a file.
        files.SetCurrentFileName(DocumentFiles::kUntitled);
        ASSERT_TRUE(view.modified());
        // The scripted dialogs outlive the case, so their records and unused answers are reset;
        // otherwise one case's prompt would be counted in the next.
        dialogs.confirmations.clear();
        dialogs.errors.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        dialogs.savePaths.clear();
        // An absolute path is passed on unchanged, so that its save fails, while "brouillon.qor"
        // becomes a file in the temporary folder. The paths must not be empty, because front() is
        // read.
        for (const std::string& p : c.savePaths) dialogs.savePaths.push_back(p.front() == '/' ? p : root + p);
        // The situation was saved with true, so false afterwards shows that a refused restore did
        // not touch the caller's variable.
        bool keep = false;

        EXPECT_EQ(situations.RestoreSituation(name, keep), c.restored);
        // Exactly one question in every case: the save that follows Oui must not add another
        // confirmation.
        EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{kAskSave});
        if (c.restored) {
            EXPECT_EQ(view.text(), "Le chat dort. Il fait beau.\r");
            EXPECT_EQ(program.instruction.instructionText, "Lis le texte.");
            EXPECT_TRUE(keep);
        } else {
            EXPECT_EQ(view.text(), "Autre chose.\r");
            EXPECT_TRUE(view.modified());
            EXPECT_EQ(program.workOptions, WorkOptions{});
            EXPECT_EQ(program.instruction.instructionText, "Autre consigne.");
            EXPECT_FALSE(keep);
        }
    }
    EXPECT_TRUE(fs::exists(root + "brouillon.qor")) << "Oui saved the work before the restore";
}

TEST_F(SituationFilesTest, ANameThatIsNoReadableFileChangesNothingAndSaysWhichFile)
{
    // Opening a pipe for reading normally blocks until a writer appears, so a restore that merely
    // opened this name would hang the test.
    ASSERT_EQ(::mkfifo((historyFolder + "tube.hst").c_str(), 0600), 0);
    fs::create_directory(historyFolder + "dossier.hst");
    const struct {
        std::string name;
        std::string path;  // the file named in the error
        // The reason tells a missing file ("Le fichier spécifié est introuvable") from a missing
        // folder on the way to it ("Le chemin d'accès spécifié est introuvable").
        std::string message;
        const char* checks;
    } cases[] = {
        {"paul-2014-03-9-0001.hst", historyFolder + "paul-2014-03-9-0001.hst",
         "Impossible d'ouvrir le fichier \"" + historyFolder + "paul-2014-03-9-0001.hst\". Le fichier spécifié est introuvable.",
         "a name typed into the list, or a file removed meanwhile"},
        {"", historyFolder, "\"" + historyFolder + "\" est un dossier, pas un fichier.",
         "an empty list's text names the history folder, which is not read"},
        {"dossier.hst", historyFolder + "dossier.hst", "\"" + historyFolder + "dossier.hst\" est un dossier, pas un fichier.",
         "a folder that looks like a situation"},
        {"tube.hst", historyFolder + "tube.hst", platform::NotAFileMessage(historyFolder + "tube.hst"),
         "a pipe is not read, so nothing hangs"},
        {root + "ailleurs/x.hst", root + "ailleurs/x.hst",
         "Impossible d'ouvrir le fichier \"" + root + "ailleurs/x.hst\". Le chemin d'accès spécifié est introuvable.",
         "a full path is used as it stands"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        GivenALesson("Le travail en cours.\r");
        // Work mode and an unmodified document are set on purpose: the first shows that a failed
        // restore does not change the mode, the second keeps the unsaved-work prompt out of the
        // way.
        view.SetWorkMode(1);
        view.SetModified(false);
        bool keep = true;
        try {
            situations.RestoreSituation(c.name, keep);
            // Reached only if nothing was thrown. An exception of another type is not caught here,
            // and GoogleTest reports it as a failure.
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // Checks the table's own message too, which matters for the pipe, whose text comes
            // from NotAFileMessage and not from a literal.
            EXPECT_NE(c.message.find("\"" + c.path + "\""), std::string::npos);
        }
        EXPECT_EQ(view.text(), "Le travail en cours.\r");
        EXPECT_EQ(view.workMode(), 1);
        EXPECT_EQ(program.workOptions.scanColor, platform::Color(0x00ABCDEF));
        EXPECT_EQ(program.instruction.instructionText, "Lis le texte.");
        EXPECT_TRUE(keep);
        view.SetWorkMode(0);
    }
}

TEST_F(SituationFilesTest, AFullPathIsRestoredFromWhereverItLies)
{
    GivenALesson();
    const std::string saved = situations.SaveSituation("Paul", false);
    const std::string elsewhere = root + "clé usb/paul.hst";
    // The target folder has to exist before the rename. Moving the file out of the history folder
    // means that only the full path can find it, here one with a space and an accent.
    fs::create_directories(root + "clé usb");
    fs::rename(saved, elsewhere);
    ChangeEverything();
    view.SetModified(false);
    bool keep = true;
    ASSERT_TRUE(situations.RestoreSituation(elsewhere, keep));
    EXPECT_EQ(view.text(), "Le chat dort. Il fait beau.\r");
    EXPECT_FALSE(keep);
}

TEST_F(SituationFilesTest, EveryUnsafeNameIsRefusedAndNothingIsWrittenAnywhere)
{
    GivenALesson();
    const std::string forbidden = kForbiddenCharacterReason;
    const struct {
        // The last name is 250 letters long, which would fit alone, but the date, number and
        // extension add 19 characters. The resulting 269 bytes exceed the 255 that Linux file
        // systems usually allow.
        std::string pupil;
        // The error shows the name as it would have been written, in lower case. The number stays
        // 0001 throughout because no case leaves a file behind.
        std::string fileName;  // the file the error names, in the history folder
        std::string reason;
        const char* checks;
    } cases[] = {
        {"../paul", "../paul-2014-03-9-0001.hst", forbidden, "a way out of the folder"},
        {"classe/paul", "classe/paul-2014-03-9-0001.hst", forbidden, "a sub-folder"},
        {"a\\b", "a\\b-2014-03-9-0001.hst", forbidden, "a Windows separator"},
        {"Paul : CM1", "paul : cm1-2014-03-9-0001.hst", forbidden, "a colon, which Linux accepts"},
        {"Paul*", "paul*-2014-03-9-0001.hst", forbidden, "an asterisk"},
        {"Paul?", "paul?-2014-03-9-0001.hst", forbidden, "a question mark"},
        {"\"Paul\"", "\"paul\"-2014-03-9-0001.hst", forbidden, "double quotes"},
        {"<Paul>", "<paul>-2014-03-9-0001.hst", forbidden, "angle brackets"},
        {"Paul|Léa", "paul|léa-2014-03-9-0001.hst", forbidden, "a bar"},
        {"Paul\tLéa", "paul\tléa-2014-03-9-0001.hst", forbidden, "a control character"},
        {"   ", "   -2014-03-9-0001.hst", "Le nom de l'élève est vide.", "spaces only"},
        {"..", "..-2014-03-9-0001.hst", "Le nom ne peut pas être « . » ni « .. ».", "the parent folder's name"},
        {".", ".-2014-03-9-0001.hst", "Le nom ne peut pas être « . » ni « .. ».", "the folder's own name"},
        {std::string(250, 'e'), std::string(250, 'e') + "-2014-03-9-0001.hst",
         "Le nom de fichier ou l'extension est trop long.", "a name too long for the file system"},
    };
    // The snapshot covers the whole temporary folder and not just the history folder: "../paul"
    // would otherwise land one level up, in documents, unnoticed.
    const std::set<std::string> before = Tree(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        try {
            situations.SaveSituation(c.pupil, true);
            ADD_FAILURE() << "saved under " << c.pupil;
        } catch (const platform::FileCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Impossible de créer le fichier \"" + historyFolder + c.fileName + "\". " + c.reason);
        }
        // Compared after each case, so that a stray file is reported against the name that caused
        // it.
        EXPECT_EQ(Tree(root), before);
    }
}

TEST_F(SituationFilesTest, ARemovedHistoryFolderFailsTheSaveAndTheListing)
{
    GivenALesson();
    // fs::remove deletes a folder only when it is empty, which holds here because nothing has been
    // saved yet.
    fs::remove(historyFolder);
    EXPECT_THROW(situations.SaveSituation("Paul", true), platform::FileCreateError);
    EXPECT_THROW(situations.PupilSituationNames("Paul"), platform::PlatformError);
    // Neither call may bring the folder back: a missing history folder is reported, not silently
    // recreated.
    EXPECT_FALSE(fs::exists(historyFolder));
}

}  // namespace
