// The file commands of the main window, driven offscreen with scripted dialogs: open, import,
// save, save under a name, the unsaved-work prompt, emptying and quitting.
#include "MainWindowFixture.h"
#include "OfficeFiles.h"
#include "ScriptedDialogs.h"
#include "store/InstructionSettings.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "platform/SafeFile.h"
#include "store/Documents.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using platform::ModalResult;

// Opens in binary so that CR, LF and zero bytes come back as they are on disk. A file that cannot
// be opened gives an empty string, not an error, so a search in the result then finds nothing and
// the check that asked for it fails.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An existing file is truncated first. The stream is a temporary, destroyed at the end of the
// statement, so the bytes are flushed and the file closed before the next line hands its path to a
// command.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// This question takes Oui, Non or Annuler and is recorded in dialogs.confirmations. The one below
// takes Oui or Non and is recorded in dialogs.yesNoConfirmations, together with the question about
// replacing a file.
const char* kAskSave = "Voulez-vous enregistrer le travail en cours ?";
const char* kAskEmpty = "Voulez-vous vraiment vider le texte ? Cette action ne peut pas être annulée.";

// A test queues what the user will do (savePaths, openPaths, answers) before it triggers a
// command, then reads what was shown from the recorded lists. Entries are used up in order, and
// one that no dialog asked for stays queued for the next. The recorded lists keep growing through
// a test, hence the counts compared below.
struct FileCommandsTest : MainWindowFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;

    // Builds the name and creates nothing, so it serves as well for files that must be missing.
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string Caption() const { return window->windowTitle().toStdString(); }

    // A document saved on disk under name, holding text.
    std::string SavedDocument(const std::string& name, const std::string& text)
    {
        // Replaces whatever the view held, then writes with no dialog. The view keeps the text and
        // the document now bears this name, so a test that wants an unnamed document calls
        // EmptyText afterwards.
        view().SetText(text);
        const std::string path = Path(name);
        window->WriteDocument(path);
        return path;
    }
    // "Vider le texte", answering Oui to its question (a text already empty asks nothing).
    void EmptyText()
    {
        // The answer is queued only when the question will come. A Yes left over would be given to
        // the next question of the test, whatever that is.
        if (view().Length() > 0) dialogs.answers.push_back(ModalResult::Yes);
        window->Viderletexte1->trigger();
        // An ASSERT leaves only this helper, not the test that called it. After the command the
        // document is unnamed and counts as modified, so a following open would ask about saving
        // unless the test clears the flag.
        ASSERT_EQ(view().Length(), 0);
    }
};

}  // namespace

TEST_F(FileCommandsTest, SavingANewDocumentAsksForANameOnceThenWritesStraightToIt)
{
    view().SetText("Le chat dort.\r");
    // The enabled state of the commands is brought up to date here, since the text was set
    // directly and not through the window.
    window->RefreshControls();
    ASSERT_TRUE(window->Enregistrer1->isEnabled());
    const std::string path = Path("chat.qor");
    dialogs.savePaths.push_back(path);
    window->Enregistrer1->trigger();

    // Asserted, not expected, because the next line indexes the list. The reference taken there
    // points into the vector, so it is read before another command could add a dialog to it.
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    const platform::FileDialogOptions& shown = dialogs.saveDialogs[0];
    EXPECT_EQ(shown.fileName, "sansnom.qor");
    EXPECT_EQ(shown.title, "Enregistrement d'un fichier QOR");
    EXPECT_EQ(shown.filter, "fichier Brivalte (*.qor)|*.qor|tous les fichiers|*.*");
    EXPECT_EQ(shown.defaultExt, ".qor");
    EXPECT_EQ(Caption(), "QOR : : " + path);
    EXPECT_FALSE(view().modified());
    const std::string first = ReadAll(path);
    // The text stands as plain bytes among the document's other blocks, so a search is enough to
    // see that it was written.
    EXPECT_NE(first.find("Le chat dort."), std::string::npos);
    EXPECT_TRUE(dialogs.yesNoConfirmations.empty()) << "a new file needs no replace prompt";

    // After SetText the caret is at the start, so the text becomes "Oui, Le chat dort." and the
    // search below can tell the second save from the first.
    view().InsertText("Oui, ");
    window->Enregistrer1->trigger();
    EXPECT_EQ(dialogs.saveDialogs.size(), 1u) << "a named document is saved without a dialog";
    EXPECT_NE(ReadAll(path).find("Oui, Le chat"), std::string::npos);
    EXPECT_FALSE(view().modified());
}

TEST_F(FileCommandsTest, SaveAsOntoAnExistingFileAsksBeforeReplacingIt)
{
    const std::string existing = Path("existant.qor");
    // These bytes are no document. Saving looks at whether the file exists, not at what it holds.
    WriteBytes(existing, "ancien");
    view().SetText("nouveau\r");

    dialogs.savePaths.push_back(existing);
    // The path answers the save dialog first, then this No answers the question about replacing.
    // Both are used up, which is why the second attempt queues them again.
    dialogs.answers.push_back(ModalResult::No);
    window->Enregistrersous1->trigger();
    ASSERT_EQ(dialogs.yesNoConfirmations.size(), 1u);
    EXPECT_EQ(dialogs.yesNoConfirmations[0], "le fichier " + existing + "\rexiste déjà voulez-vous le remplacer ?");
    EXPECT_EQ(ReadAll(existing), "ancien");
    // The new name is taken only with a successful save: after the refusal the document is still
    // unnamed and still modified.
    EXPECT_EQ(Caption(), "QOR : : sansnom.qor");
    EXPECT_TRUE(view().modified());

    dialogs.savePaths.push_back(existing);
    dialogs.answers.push_back(ModalResult::Yes);
    window->Enregistrersous1->trigger();
    EXPECT_EQ(dialogs.yesNoConfirmations.size(), 2u);
    EXPECT_NE(ReadAll(existing).find("nouveau"), std::string::npos);
    EXPECT_EQ(Caption(), "QOR : : " + existing);
    EXPECT_FALSE(view().modified());
}

TEST_F(FileCommandsTest, TheUnsavedWorkPromptCanCancelDiscardOrSaveBeforeOpening)
{
    // SavedDocument leaves its own name on the document, so EmptyText follows to start the prompts
    // from an unnamed one.
    const std::string other = SavedDocument("autre.qor", "Autre texte\r");
    EmptyText();

    // Annuler: nothing happens, not even the open dialog.
    view().SetText("travail en cours\r");
    dialogs.answers.push_back(ModalResult::Cancel);
    // Annuler stops the command before the open dialog, so this path is not used up. It is still
    // queued when the command is triggered again with Non, which is why no path is pushed there.
    dialogs.openPaths.push_back(other);
    window->Ouvrir1->trigger();
    EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{kAskSave});
    EXPECT_TRUE(dialogs.openDialogs.empty());
    EXPECT_EQ(view().text(), "travail en cours\r");
    EXPECT_TRUE(view().modified());

    // Non: opens without saving.
    dialogs.answers.push_back(ModalResult::No);
    window->Ouvrir1->trigger();
    ASSERT_EQ(dialogs.openDialogs.size(), 1u);
    EXPECT_EQ(dialogs.openDialogs[0].title, "Ouverture d'un fichier Brivalte");
    EXPECT_EQ(dialogs.openDialogs[0].filter,
              "Fichiers Brivalte (*.qor *.brv)|*.qor;*.brv|Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*");
    EXPECT_EQ(dialogs.openDialogs[0].defaultExt, "qor");
    EXPECT_EQ(view().text(), "Autre texte\r");
    EXPECT_FALSE(view().modified());
    EXPECT_EQ(Caption(), "QOR : : " + other);
    EXPECT_TRUE(dialogs.saveDialogs.empty());

    // Oui on a named document: saved to its file without a dialog, then the open goes on.
    view().InsertText("Encore. ");
    // Writing this file makes it the current document, so the next line puts the name back to the
    // other one. Otherwise Oui would save the modified text over the file about to be opened.
    const std::string third = SavedDocument("trois.qor", "Troisi\xE8me\r");
    window->SetCurrentFileName(other);
    // SetText marks the work as modified and leaves the name alone. Accented letters are one byte
    // each in the view: \xE9 here, and found as the same byte in the saved file.
    view().SetText("Autre texte modifi\xE9\r");
    dialogs.answers.push_back(ModalResult::Yes);
    dialogs.openPaths.push_back(third);
    window->Ouvrir1->trigger();
    EXPECT_TRUE(dialogs.saveDialogs.empty());
    EXPECT_NE(ReadAll(other).find("Autre texte modifi\xE9"), std::string::npos);
    EXPECT_EQ(view().text(), "Troisi\xE8me\r");

    // Oui on an unnamed document: the save dialog comes; cancelling it means that the work
    // was not saved, so the open stops there and nothing is lost.
    EmptyText();
    view().SetText("jamais enregistr\xE9\r");
    dialogs.answers.push_back(ModalResult::Yes);
    dialogs.openPaths.push_back(other);
    // Earlier opens of this test are in the list too, so the check is that the count has not
    // moved. No save path is queued, which the scripted save dialog reports as cancelled.
    const std::size_t opensBefore = dialogs.openDialogs.size();
    window->Ouvrir1->trigger();
    EXPECT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.openDialogs.size(), opensBefore);
    EXPECT_EQ(view().text(), "jamais enregistr\xE9\r");
    EXPECT_TRUE(view().modified());
}

TEST_F(FileCommandsTest, OpenChoosesByTheExtensionAndIgnoresOthers)
{
    const std::string doc = SavedDocument("majuscules.qor", "En capitales\r");
    const std::string upper = Path("MAJUSCULES.QOR");
    std::filesystem::rename(doc, upper);
    const std::string notDocument = Path("notes.doc");
    // The copy has the contents of a real document, so when it is ignored below, only its
    // extension can be the reason.
    std::filesystem::copy_file(upper, notDocument);
    EmptyText();
    // EmptyText left the document modified. With the flag cleared, the open below asks nothing and
    // needs no scripted answer.
    view().SetModified(false);

    dialogs.openPaths.push_back(upper);
    window->Ouvrir1->trigger();
    EXPECT_EQ(view().text(), "En capitales\r");
    EXPECT_EQ(Caption(), "QOR : : " + upper);

    dialogs.openPaths.push_back(notDocument);
    window->Ouvrir1->trigger();
    EXPECT_EQ(Caption(), "QOR : : " + upper) << "a .doc chosen through \"Tous les fichiers\" is ignored";

    // The import command takes only texts: text files, Word and LibreOffice documents.
    const std::string txt = Path("texte.txt");
    WriteBytes(txt, "Un texte.");
    // A readable document goes to the import command, which turns it down for its extension. The
    // text already in the view shows that nothing was read.
    dialogs.openPaths.push_back(upper);
    window->Importerfichiertxt1->trigger();
    EXPECT_EQ(dialogs.openDialogs.back().title, "Importation d'un fichier texte");
    EXPECT_EQ(dialogs.openDialogs.back().filter,
              "Textes (*.txt *.docx *.odt)|*.txt;*.docx;*.odt|Fichiers texte (*.txt)|*.txt|"
              "Documents Word (*.docx)|*.docx|Documents LibreOffice (*.odt)|*.odt");
    EXPECT_EQ(view().text(), "En capitales\r");
    dialogs.openPaths.push_back(txt);
    // "Ouvrir" with a text file takes the import road: the missing final CR is added and the
    // document is named after the file with ".brv", not ".txt".
    window->Ouvrir1->trigger();
    EXPECT_EQ(view().text(), "Un texte.\r");
    EXPECT_EQ(Caption(), "QOR : : " + Path("texte.brv"));
}

TEST_F(FileCommandsTest, ImportTakesWindows1252AndUtf8TextsAndKeepsInstructionAndOptions)
{
    // A text file carries neither an instruction nor options, so importing one must leave both as
    // they were. The values are unusual enough that a reset to defaults would show.
    program.instruction.instructionText = "Souligne les verbes.";
    program.workOptions.scanTempo = 77;
    // The same two lines in three encodings, all expected to give one result. In UTF-8, \xC3\xA9
    // becomes \xE9 and \xE2\x80\xA6 becomes \x85; in Windows-1252 those bytes are already there.
    // The byte order mark leaves no character behind, CR LF and a lone LF both become CR, and a
    // final CR is added.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ansi.txt", "L'\xE9t\xE9 arrive\x85\r\nFin."},
        {"utf8.txt", "L'\xC3\xA9t\xC3\xA9 arrive\xE2\x80\xA6\nFin."},
        {"bom.txt", "\xEF\xBB\xBFL'\xC3\xA9t\xC3\xA9 arrive\xE2\x80\xA6\r\nFin."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteBytes(path, c.bytes);
        // Each import leaves the document modified, so from the second case on the unsaved-work
        // question would come and find no answer queued.
        view().SetModified(false);
        dialogs.openPaths.push_back(path);
        window->Importerfichiertxt1->trigger();
        EXPECT_EQ(view().text(), "L'\xE9t\xE9 arrive\x85\rFin.\r");
        EXPECT_EQ(Caption(), "QOR : : " + ChangeFileExt(path, ".brv"));
        // The document bears a ".brv" name under which nothing has been written yet, so it counts
        // as unsaved work.
        EXPECT_TRUE(view().modified());
        EXPECT_EQ(program.instruction.instructionText, "Souligne les verbes.");
        EXPECT_EQ(program.workOptions.scanTempo, 77);
    }

    // The imported text is modified: "Quitter" asks, and "Enregistrer" then writes the .brv
    // document without a dialog.
    dialogs.answers.push_back(ModalResult::Yes);
    window->Quitter1->trigger();
    EXPECT_EQ(dialogs.confirmations.back(), kAskSave);
    EXPECT_TRUE(dialogs.saveDialogs.empty());
    // The last case of the loop gave the document its name, so this is the file that Oui writes.
    EXPECT_TRUE(std::filesystem::exists(Path("bom.brv")));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FileCommandsTest, ImportKeepsTheParagraphsOfLinuxWindowsAndOldMacTexts)
{
    struct Case {
        const char* what;
        std::string bytes, text;
    };
    // The rule behind the rows: a CR LF pair is one line end, a lone CR or a lone LF is one each,
    // and a final CR is added only if the text lacks one. "Un.\r\n\nDeux." gives one CR for the
    // pair, one for the LF and one at the end: "Un.\r\rDeux.\r".
    const Case cases[] = {
        {"Linux: each lone LF ends a line", "Un.\nDeux.\n", "Un.\rDeux.\r"},
        {"Linux: LF LF is two line ends, the blank line stays", "Un.\n\nDeux.", "Un.\r\rDeux.\r"},
        {"Linux: an LF first of all", "\nUn.", "\rUn.\r"},
        {"Windows: CR LF pairs, as before", "Un.\r\nDeux.\r\n", "Un.\rDeux.\r"},
        {"old Mac: lone CRs, as before", "Un.\rDeux.", "Un.\rDeux.\r"},
        {"mixed: a pair, then a lone LF", "Un.\r\n\nDeux.", "Un.\r\rDeux.\r"},
        {"mixed: a lone LF, then a pair", "Un.\n\r\nDeux.", "Un.\r\rDeux.\r"},
        {"UTF-8 with its mark and LFs", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nhiver\n", "\xE9t\xE9\rhiver\r"},
    };
    // One path serves all the cases, as each write truncates the file, and so the caption expected
    // is the same every time.
    const std::string path = Path("lignes.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        view().SetModified(false);
        dialogs.openPaths.push_back(path);
        window->Importerfichiertxt1->trigger();
        EXPECT_EQ(view().text(), c.text);
        EXPECT_EQ(Caption(), "QOR : : " + Path("lignes.brv"));
    }

    // "Ouvrir" imports a text file the same way; pasting, by contrast, keeps a lone LF as the
    // character it is.
    WriteBytes(path, "Le chat.\nLe chien.\n");
    dialogs.answers.push_back(ModalResult::No);  // the imported text is not kept
    dialogs.openPaths.push_back(path);
    window->Ouvrir1->trigger();
    EXPECT_EQ(view().text(), "Le chat.\rLe chien.\r");
    // Caret positions count from 1, so this is before the first character and the pasted-like text
    // lands ahead of "Le chat".
    view().SetCaret(1);
    view().InsertText("a\nb");
    EXPECT_EQ(view().text(), "a\nbLe chat.\rLe chien.\r");
}

TEST_F(FileCommandsTest, AnImportedTextSavedUnderItsBrvNameOpensAgainAsADocument)
{
    // The road of a teacher: import, save (straight to the .brv name), empty, open it again.
    const std::string txt = Path("histoire.txt");
    WriteBytes(txt, "Il \xC3\xA9tait une fois.\n");
    dialogs.openPaths.push_back(txt);
    window->Importerfichiertxt1->trigger();
    const std::string brv = Path("histoire.brv");
    ASSERT_EQ(Caption(), "QOR : : " + brv);
    // Highlighting the first two characters gives them a style of their own. Without it, reading
    // the file as plain text could produce the same styles as reading it as a document.
    view().ApplyHighlight(1, 2, 0x0000FFFF);
    program.instruction.instructionText = "Lis l'histoire.";
    window->Enregistrer1->trigger();
    EXPECT_TRUE(dialogs.saveDialogs.empty()) << "the .brv name is used without a dialog";
    ASSERT_TRUE(std::filesystem::exists(brv));
    // Copied now, because EmptyText changes the view's own styles.
    const std::vector<std::uint8_t> charStyles(view().charStyles().begin(), view().charStyles().end());
    EmptyText();

    // The saved file, and the same under names in other cases, open as documents.
    const std::string upper = Path("HISTOIRE.BRV"), mixed = Path("Histoire.Brv");
    // The three names differ only in case, so this needs a file system that tells them apart;
    // copy_file throws if its target exists.
    std::filesystem::copy_file(brv, upper);
    std::filesystem::copy_file(brv, mixed);
    for (const std::string& path : {brv, upper, mixed}) {
        SCOPED_TRACE(path);
        // Before each open, the text and the instruction are replaced with others, so that what
        // matches afterwards can only have come from the file. Clearing the modified flag keeps
        // the save question away.
        view().SetText("brouillon\r");
        view().SetModified(false);
        program.instruction.instructionText = "Autre consigne.";
        dialogs.openPaths.push_back(path);
        window->Ouvrir1->trigger();
        EXPECT_EQ(view().text(), "Il \xE9tait une fois.\r");
        EXPECT_EQ(std::vector<std::uint8_t>(view().charStyles().begin(), view().charStyles().end()), charStyles)
            << "read as a document, with its styles";
        EXPECT_FALSE(view().modified());
        EXPECT_EQ(Caption(), "QOR : : " + path);
        EXPECT_EQ(program.instruction.instructionText, "Lis l'histoire.") << "and its instruction";
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FileCommandsTest, ImportTakesWordAndLibreOfficeTextsAndRefusesADamagedOneLeavingTheDocument)
{
    program.instruction.instructionText = "Souligne les verbes.";
    // The extension in capitals checks as well that the kind of import is chosen without regard to
    // case.
    const std::string docx = Path("conte.DOCX");
    const std::vector<std::uint8_t> word =
        office::Docx(office::WordParagraph("Il \xC3\xA9tait une fois\xE2\x80\xA6") + "<w:p/>" +
                     office::WordParagraph("Fin."));
    WriteBytes(docx, std::string(word.begin(), word.end()));
    dialogs.openPaths.push_back(docx);
    window->Importerfichiertxt1->trigger();
    // Each Word paragraph ends in one CR, so the empty one between the two others shows as two CRs
    // in a row.
    EXPECT_EQ(view().text(), "Il \xE9tait une fois\x85\r\rFin.\r");
    EXPECT_EQ(Caption(), "QOR : : " + Path("conte.brv"));
    EXPECT_TRUE(view().modified());
    EXPECT_EQ(program.instruction.instructionText, "Souligne les verbes.");

    // The file name is in UTF-8 and stays so in the caption, while the text inside is converted to
    // one byte per character.
    const std::string odt = Path("po\xC3\xA8me.odt");
    const std::vector<std::uint8_t> libre = office::Odt("<text:p>Le corbeau<text:line-break/>et le renard</text:p>");
    WriteBytes(odt, std::string(libre.begin(), libre.end()));
    dialogs.answers.push_back(ModalResult::No);
    dialogs.openPaths.push_back(odt);
    window->Importerfichiertxt1->trigger();
    // The line break inside the single LibreOffice paragraph becomes a CR, like the end of the
    // paragraph itself.
    EXPECT_EQ(view().text(), "Le corbeau\ret le renard\r");
    EXPECT_EQ(Caption(), "QOR : : " + Path("po\xC3\xA8me.brv"));

    // A damaged file: the reason in the error box, and the document, its name, its modified
    // flag and its undo history as they were.
    const std::string saved = SavedDocument("garde.qor", "Le texte gard\xE9.\r");
    // This insertion makes the document modified and gives it something to undo. Both must survive
    // the failed import, and neither could be checked on a document just saved.
    view().InsertText("Oui. ");
    ASSERT_TRUE(view().modified());
    ASSERT_TRUE(program.journal.CanUndo());
    std::vector<std::uint8_t> damaged = office::Docx(office::WordParagraph("jamais lu"));
    // A zip archive keeps its directory at the end, so the first half of one has lost it and
    // cannot be read as an archive.
    damaged.resize(damaged.size() / 2);
    const std::string bad = Path("abime.docx");
    WriteBytes(bad, std::string(damaged.begin(), damaged.end()));
    dialogs.answers.push_back(ModalResult::No);
    dialogs.openPaths.push_back(bad);
    window->Importerfichiertxt1->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The last literal is split because the "e" after \xA9 is a hexadecimal digit and would be
    // read as part of the escape.
    EXPECT_EQ(dialogs.errors[0], "Impossible d'importer le fichier \"" + bad +
                                     "\". Ce n'est pas un document Word (.docx) lisible : ce n'est pas une archive "
                                     "zip, ou elle est endommag\xC3\xA9" "e.");
    EXPECT_EQ(view().text(), "Oui. Le texte gard\xE9.\r");
    EXPECT_EQ(Caption(), "QOR : : " + saved);
    EXPECT_TRUE(view().modified());
    EXPECT_TRUE(program.journal.CanUndo());

    // Another extension chosen through the dialog is ignored, as before.
    const std::string doc = Path("ancien.doc");
    WriteBytes(doc, "Ancien format");
    // The question about unsaved work comes before the open dialog, so it needs its answer even
    // when the chosen file is then ignored. Ignoring is silent: the error count stays at 1.
    dialogs.answers.push_back(ModalResult::No);
    dialogs.openPaths.push_back(doc);
    window->Importerfichiertxt1->trigger();
    EXPECT_EQ(view().text(), "Oui. Le texte gard\xE9.\r");
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(FileCommandsTest, ASaveIntoAFolderThatRefusesFilesKeepsTheOldFileAndTheWork)
{
    const std::string folder = Path("classe");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/lecture.qor";
    // The name includes the folder, so the file written here is the one that path names, and the
    // later saves go to it without a dialog.
    SavedDocument("classe/lecture.qor", "Version du matin\r");
    const std::string before = ReadAll(path);
    view().InsertText("Ajout de l'apr\xE8s-midi. ");
    ASSERT_TRUE(view().modified());

    // The immutable attribute refuses new entries to root too.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // Reads the folder's flags, adds the immutable one and writes them back, stopping at the first
    // step that fails. A file system without these flags leaves locked false, and the other flags
    // of the folder are carried through unchanged.
    const bool locked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    // For an ordinary user, taking away write permission has the same effect. Root is not held
    // back by permission bits, hence the test of the user.
    if (!locked && ::geteuid() != 0) ::chmod(folder.c_str(), 0555);
    // Must run on every way out: the temporary folder cannot be deleted while this one is
    // immutable. It also closes the descriptor, so it is called once, either before the skip or
    // after the commands.
    const auto unlock = [&] {
        if (locked) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
        ::chmod(folder.c_str(), 0755);
    };
    if (!locked && ::geteuid() == 0) {
        unlock();
        GTEST_SKIP() << "this file system cannot refuse new files to root";
    }

    window->Enregistrer1->trigger();
    // Quitter with Oui: the save fails, so the window stays open with the work in it.
    dialogs.answers.push_back(ModalResult::Yes);
    window->Quitter1->trigger();
    // Undone before any check, since a failing ASSERT returns at once and would leave the folder
    // locked.
    unlock();

    // Two errors: one from "Enregistrer", one from the save that Oui asked for on the way to
    // quitting.
    ASSERT_EQ(dialogs.errors.size(), 2u);
    // rfind from position 0 compares only at the start, so this reads "begins with". The system's
    // own reason follows the prefix and is not fixed here.
    EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + path + "\". ", 0), 0u) << dialogs.errors[0];
    EXPECT_NE(dialogs.errors[0].find(platform::kPreviousFileKept), std::string::npos);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(view().modified());
    EXPECT_EQ(Caption(), "QOR : : " + path);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FileCommandsTest, AFileThatCannotBeOpenedLeavesTheDocumentAsItWas)
{
    view().SetText("Mon texte\r");
    const std::string missing = Path("absent.qor");
    // Non gives up the draft only if the new document can be read. The open fails here, and the
    // text, the flag and the name must all still be there.
    dialogs.answers.push_back(ModalResult::No);
    dialogs.openPaths.push_back(missing);
    window->Ouvrir1->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Impossible d'ouvrir le fichier \"" + missing + "\". Le fichier spécifié est introuvable.");
    EXPECT_EQ(view().text(), "Mon texte\r");
    EXPECT_TRUE(view().modified());
    EXPECT_EQ(Caption(), "QOR : : sansnom.qor");
}

TEST_F(FileCommandsTest, EmptyingTheTextAsksFirstAndNonChangesNothing)
{
    const std::string path = SavedDocument("plein.qor", "Du texte. Encore\r");
    // Position 11 is just before "Encore": "Du texte." takes 1 to 9 and the space is 10. The cut
    // goes there, and the "x" typed next gives the journal something to undo.
    view().SetCaret(11);
    view().SetCutAtCaret(true);
    view().InsertText("x");
    ASSERT_TRUE(program.journal.CanUndo());
    program.instruction.instructionText = "Lis.";
    window->RefreshControls();
    ASSERT_TRUE(window->Viderletexte1->isEnabled());
    const std::string text = view().text();
    const std::vector<std::uint8_t> charStyles(view().charStyles().begin(), view().charStyles().end());

    // Non: the text, its styles and cuts, its name, its modified flag and its undo history
    // stay as they were.
    dialogs.answers.push_back(ModalResult::No);
    window->Viderletexte1->trigger();
    EXPECT_EQ(dialogs.yesNoConfirmations, std::vector<std::string>{kAskEmpty});
    // Emptying has its own question and does not add the one about saving, even though the work is
    // modified.
    EXPECT_TRUE(dialogs.confirmations.empty());
    EXPECT_EQ(view().text(), text);
    EXPECT_EQ(std::vector<std::uint8_t>(view().charStyles().begin(), view().charStyles().end()), charStyles);
    EXPECT_EQ(view().cuts().size(), 1u);
    EXPECT_EQ(Caption(), "QOR : : " + path);
    EXPECT_TRUE(view().modified());
    EXPECT_TRUE(program.journal.CanUndo());
    EXPECT_TRUE(window->Viderletexte1->isEnabled());

    // Oui: an unnamed, modified, empty document; the instruction stays, the file on disk too.
    dialogs.answers.push_back(ModalResult::Yes);
    window->Viderletexte1->trigger();
    EXPECT_EQ(dialogs.yesNoConfirmations.size(), 2u);
    EXPECT_TRUE(view().text().empty());
    EXPECT_TRUE(view().cuts().empty());
    EXPECT_TRUE(view().modified());
    EXPECT_EQ(Caption(), "QOR : : sansnom.qor");
    // Undo cannot bring the text back, as the question itself warns, so the history goes with it.
    EXPECT_FALSE(program.journal.CanUndo());
    EXPECT_EQ(program.instruction.instructionText, "Lis.");
    // RefreshControls is not called here: the command itself must have brought the buttons up to
    // date.
    EXPECT_FALSE(window->Enregistrer1->isEnabled());
    EXPECT_FALSE(window->Viderletexte1->isEnabled());
    EXPECT_NE(ReadAll(path).find("Du texte"), std::string::npos);

    // An empty text has nothing to lose: the command (disabled then, here forced on) asks
    // nothing and only drops the name.
    SavedDocument("vide.qor", "Court\r");
    // Setting an empty text leaves the name in place; it is the command that drops it, as the two
    // captions show.
    view().SetText(std::string());
    ASSERT_EQ(Caption(), "QOR : : " + Path("vide.qor"));
    window->Viderletexte1->setEnabled(true);
    window->Viderletexte1->trigger();
    EXPECT_EQ(dialogs.yesNoConfirmations.size(), 2u) << "no question for an empty text";
    EXPECT_EQ(Caption(), "QOR : : sansnom.qor");
}

TEST_F(FileCommandsTest, QuitterAsksOnlyForModifiedWorkAndStaysOpenOnAnnuler)
{
    view().SetText("\xE0 garder\r");
    dialogs.answers.push_back(ModalResult::Cancel);
    window->Quitter1->trigger();
    EXPECT_TRUE(window->isVisible());
    dialogs.answers.push_back(ModalResult::No);
    // Annuler left the work modified, so the same question comes a second time and is counted
    // below.
    window->Quitter1->trigger();
    EXPECT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FileCommandsTest, TheInstructionButtonIsEnabledOnlyWhenThereIsAnInstruction)
{
    window->RefreshControls();
    EXPECT_FALSE(window->boutConsigne->isEnabled());
    const std::string path = Path("consigne.qor");
    view().SetText("Texte\r");
    program.instruction.instructionText = "Trouve les noms.";
    window->WriteDocument(path);
    // Cleared after the write, so that the text found later, and the button it enables, can come
    // only from the file.
    program.instruction.instructionText.clear();
    dialogs.openPaths.push_back(path);
    window->Ouvrir1->trigger();
    EXPECT_EQ(program.instruction.instructionText, "Trouve les noms.");
    EXPECT_TRUE(window->boutConsigne->isEnabled());
}

TEST_F(FileCommandsTest, TheWorkedExampleIsWhatTheWindowWrites)
{
    // The view at its start state, in the real window with its real fonts.
    view().SetText("A. B\r");
    view().ApplyHighlight(4, 4, 0x0000FFFF);
    view().SetCaret(3);
    view().SetCutAtCaret(true);
    const std::string path = Path("exemple.qor");
    window->WriteDocument(path);
    const std::string bytes = ReadAll(path);
    // Asserted first because the comparisons below cut pieces at fixed offsets, and substr throws
    // when the start lies beyond the end.
    ASSERT_EQ(bytes.size(), 238u);

    // The table's bytes, but for the cut's mark size (offsets 133 to 140) and the instruction
    // window's place (222 to 237), which depend on the font and the screen.
    const unsigned char expectedHead[] = {
        0x01, 0x00, 0x04, 0x00, 0x00, 0x01, 0x14, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00,
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00, 0x41, 0x2E,
        0x20, 0x42, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x41, 0x72, 0x69, 0x61, 0x6C, 0x08, 0x00,
        0x00, 0xFF, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
        0x00};
    EXPECT_EQ(bytes.substr(0, sizeof expectedHead), std::string(reinterpret_cast<const char*>(expectedHead), sizeof expectedHead));
    // The two font blocks are 23 bytes each, at 61 to 83 and at 91 to 113. Comparing them with
    // each other avoids listing the second, and the check after this one starts at 91 + 23 = 114.
    EXPECT_EQ(bytes.substr(91, 23), bytes.substr(61, 23)) << "style 1 has style 0's font";
    EXPECT_EQ(bytes.substr(114, 7), std::string("\xFF\xFF\x00\x00\x01\x00\x00", 7));
    EXPECT_EQ(bytes.substr(121, 8), std::string("\x01\x00\x00\x00\x03\x00\x00\x00", 8));
    EXPECT_EQ(bytes.substr(137, 4), std::string("\x06\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(141, 6), std::string("\x00\x00\x00\x00\x00\x00", 6));
    // These 35 bytes run from 187 to 221 and stop where the window's place begins. The length is
    // given because the literal holds zero bytes, and "Arial" is a separate piece because its "A"
    // would be read as a hexadecimal digit of the escape before it.
    EXPECT_EQ(bytes.substr(187, 35),
              std::string("\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x05\x00\x00\x00" "Arial" "\x00\xE9\xFF\xFF\xFF\x00"
                          "\x08\x00\x00\xFF\x00\x00\x05\x00\x00\x00",
                          35));
    // The instruction window follows the main window's place and width.
    const InstructionBounds& b = program.instruction.instructionBounds;
    EXPECT_EQ(b.width, window->width());
    EXPECT_EQ(b.height, 154);
}

namespace {

// How the save that "Oui" asks for ends.
enum class SaveEnd { Written, DialogCancelled, ReplaceRefused, Failed };

const char* NameOf(SaveEnd e)
{
    // There is no default, so a compiler can warn when a new ending is added without a name. The
    // return after the switch serves values outside the list.
    switch (e) {
    case SaveEnd::Written: return "written";
    case SaveEnd::DialogCancelled: return "save dialog cancelled";
    case SaveEnd::ReplaceRefused: return "replacing an existing file refused";
    case SaveEnd::Failed: return "the file cannot be created";
    }
    return "";
}

// Prepare can be called again and again in one test: it first undoes what the round before left
// (closed window, closing flag, name, file) and then queues exactly the answers that the chosen
// ending uses.
struct UnsavedWorkTest : FileCommandsTest {
    // Shows the window again with unsaved work in it, and scripts the save that ends as `end`.
    // Returns the path that the save writes to, or would have written to.
    std::string Prepare(const std::string& work, SaveEnd end)
    {
        window->show();
        program.closing = false;
        view().SetText(work);
        // Back to the unnamed state, or a name left by the round before would make the save skip
        // its dialog. Only the Failed case sets another name afterwards.
        window->SetCurrentFileName("sansnom.qor");
        std::string target = Path("travail.qor");
        // A file left from an earlier round would bring up the replace question with no answer
        // queued for it. Removing a file that is not there is no error.
        std::filesystem::remove(target);
        switch (end) {
        case SaveEnd::Written: dialogs.savePaths.push_back(target); break;
        case SaveEnd::DialogCancelled: break;
        case SaveEnd::ReplaceRefused:
            WriteBytes(target, "ancien");
            dialogs.savePaths.push_back(target);
            break;
        case SaveEnd::Failed:
            // A named document whose folder has gone: saved without a dialog, and refused.
            target = Path("dossier-parti/travail.qor");
            window->SetCurrentFileName(target);
            break;
        }
        // Yes answers the unsaved-work question, which comes first; the No after it is for the
        // replace question, asked once a path has been chosen.
        dialogs.answers.push_back(ModalResult::Yes);
        if (end == SaveEnd::ReplaceRefused) dialogs.answers.push_back(ModalResult::No);
        return target;
    }
};

}  // namespace

TEST_F(UnsavedWorkTest, TheCloseBoxAsksToSaveModifiedWorkAsQuitterDoes)
{
    const struct {
        const char* checks;
        bool modified;
        ModalResult answer;
        bool closes;
    } answers[] = {
        {"unmodified work closes without a question", false, ModalResult::None, true},
        {"Annuler keeps the window open", true, ModalResult::Cancel, false},
        {"Non closes without saving", true, ModalResult::No, true},
    };
    for (const auto& row : answers) {
        SCOPED_TRACE(row.checks);
        window->show();
        program.closing = false;
        view().SetText("Le loup\r");
        view().SetModified(row.modified);
        // Cleared for each row, so the comparison below covers this close request alone: one
        // question for modified work, none otherwise.
        dialogs.confirmations.clear();
        // None stands for a row in which no question is expected, so nothing is queued.
        if (row.answer != ModalResult::None) dialogs.answers.push_back(row.answer);
        // The close box: the window system's close request, as the title bar's button sends it.
        window->windowHandle()->close();
        EXPECT_EQ(dialogs.confirmations, row.modified ? std::vector<std::string>{kAskSave} : std::vector<std::string>{});
        EXPECT_EQ(window->isVisible(), !row.closes);
        EXPECT_EQ(program.closing, row.closes);
        EXPECT_EQ(view().text(), "Le loup\r");
        EXPECT_TRUE(dialogs.saveDialogs.empty());
    }

    // Oui: the window closes only once the work is on disk.
    for (const SaveEnd end : {SaveEnd::Written, SaveEnd::DialogCancelled, SaveEnd::ReplaceRefused, SaveEnd::Failed}) {
        SCOPED_TRACE(NameOf(end));
        const std::size_t errorsBefore = dialogs.errors.size();
        const std::string target = Prepare("Le loup et l'agneau\r", end);
        window->windowHandle()->close();
        const bool saved = end == SaveEnd::Written;
        EXPECT_EQ(window->isVisible(), !saved);
        EXPECT_EQ(program.closing, saved);
        EXPECT_EQ(view().modified(), !saved);
        EXPECT_EQ(view().text(), "Le loup et l'agneau\r");
        // Cancelling the dialog or refusing to replace is the user's choice and shows no error
        // box; only the file that could not be created adds one.
        EXPECT_EQ(dialogs.errors.size(), errorsBefore + (end == SaveEnd::Failed ? 1u : 0u));
        if (saved) {
            EXPECT_NE(ReadAll(target).find("Le loup et l'agneau"), std::string::npos);
        } else if (end == SaveEnd::ReplaceRefused) {
            EXPECT_EQ(ReadAll(target), "ancien");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        EXPECT_TRUE(dialogs.answers.empty()) << "every scripted question was asked";
    }
}

TEST_F(UnsavedWorkTest, ACommandStopsWhenTheSaveThatOuiAskedForDidNotHappen)
{
    const std::string next = Path("suivant.txt");
    WriteBytes(next, "Texte suivant.");
    const struct {
        const char* name;
        // A pointer to member, so that one loop can trigger different actions on the fixture's
        // window.
        QAction* TFqor::*command;
        bool endsTheProgram;
    } commands[] = {
        {"Quitter", &TFqor::Quitter1, true},
        {"Ouvrir", &TFqor::Ouvrir1, false},
        {"Importer fichier \"txt\"", &TFqor::Importerfichiertxt1, false},
    };
    for (const auto& command : commands) {
        for (const SaveEnd end : {SaveEnd::Written, SaveEnd::DialogCancelled, SaveEnd::ReplaceRefused, SaveEnd::Failed}) {
            SCOPED_TRACE(std::string(command.name) + ", " + NameOf(end));
            const std::string work = std::string("Travail pour ") + command.name + "\r";
            const std::string target = Prepare(work, end);
            // A command that stopped, or "Quitter", leaves its path unused. Without this, such
            // paths would pile up from round to round.
            dialogs.openPaths.clear();
            dialogs.openPaths.push_back(next);
            const std::size_t opensBefore = dialogs.openDialogs.size();
            (window.get()->*command.command)->trigger();

            const bool saved = end == SaveEnd::Written;
            EXPECT_TRUE(dialogs.answers.empty()) << "every scripted question was asked";
            if (!saved) {
                // The command stops: nothing opened, nothing closed, the work still there.
                EXPECT_EQ(dialogs.openDialogs.size(), opensBefore);
                EXPECT_TRUE(window->isVisible());
                EXPECT_FALSE(program.closing);
                EXPECT_EQ(view().text(), work);
                EXPECT_TRUE(view().modified());
            } else if (command.endsTheProgram) {
                // "Quitter" has no open dialog, so its success shows in the hidden window and in
                // the work found on disk. The search leaves out the final CR.
                EXPECT_FALSE(window->isVisible());
                EXPECT_NE(ReadAll(target).find(work.substr(0, work.size() - 1)), std::string::npos);
            } else {
                // The work is on disk; the command goes on with the next file.
                EXPECT_EQ(dialogs.openDialogs.size(), opensBefore + 1);
                // For the other two commands the text of the next file has replaced the work,
                // which must by then be in its own file.
                EXPECT_EQ(view().text(), "Texte suivant.\r");
                EXPECT_NE(ReadAll(target).find(work.substr(0, work.size() - 1)), std::string::npos);
            }
        }
    }
}
