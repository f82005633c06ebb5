/*
 * Pairs each start-up command line with the window state, messages and errors expected from it,
 * and writes the files those command lines open. WriteFiles fills a folder; the process then has
 * to run with that folder as its current directory, because CommandLine resolves "@" against it
 * and leaves plain names relative. Expected captions and errors keep their "@" until a caller
 * passes them through InFolder. The chosen scenario name and the dialogs pointer are shared
 * process state, so SetScenario and SetDialogs come before the functions that read them.
 */
#include "GivenScenarios.h"

#include "OfficeFiles.h"
#include "ProgramSet.h"
#include "TestHost.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/Stream.h"
#include "store/Documents.h"
#include "view/Editor.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

namespace given {

namespace {

// Empty until SetScenario is called; no row has an empty name, so CurrentScenario then returns
// null.
std::string g_scenario;
// Borrowed: nothing here deletes it, so the object must outlive the last call to Dialogs.
ScriptedDialogs* g_dialogs = nullptr;

// The path keeps its "@" for InFolder to fill in later; error is an errno value such as ENOENT.
std::string CannotOpen(const std::string& path, int error)
{
    return "Impossible d'ouvrir le fichier \"" + path + "\". " + platform::SystemErrorText(error);
}

// The rows wrap this in std::string before adding to it, since two character arrays cannot be
// joined with +.
const char kOneFile[] = "QOR ouvre un seul fichier à la fois : ";
const char kOnlyFiles[] = " : QOR ne prend que des noms de fichiers.";

}  // namespace

const std::vector<Scenario>& Scenarios()
{
    // Built on the first call and kept until the process ends, so pointers to its rows stay valid.
    // Rows are filled by position, and one that stops before the last field gets false there. The
    // view's texts are Windows-1252, where é is the single byte E9, while messages are UTF-8. A
    // hex escape swallows any hex digit after it, so a letter from a to f must not follow one
    // directly.
    static const std::vector<Scenario> scenarios = {
        {"document", "a document is read with its options, as \"Ouvrir\" reads it",
         {"lecture.qor"}, "@lecture.qor", "Le chat dort.\r", false, false, 35, {}, {}},
        {"capitals", "the extension in capitals, a full path",
         {"@MAJ.QOR"}, "@MAJ.QOR", "Le chat dort.\r", false, false, 35, {}, {}},
        {"text", "a text is imported: the name takes .brv, the options stay",
         {"texte.txt"}, "@texte.brv", "Un texte import\xE9.\r", true, false, 20, {}, {}},
        {"linux text", "a text whose lines end in a lone LF keeps its lines",
         {"linux.txt"}, "@linux.brv", "Un.\rDeux.\r", true, false, 20, {}, {}},
        {"word text", "a Word text is imported as \"Importer fichier txt\" imports it",
         {"histoire.docx"}, "@histoire.brv", "Il \xE9tait une fois.\rLa fin.\r", true, false, 20, {}, {}},
        {"libreoffice text", "a LibreOffice text is imported as \"Importer fichier txt\" imports it",
         {"histoire.odt"}, "@histoire.brv", "No\xEBl arrive.\r", true, false, 20, {}, {}},
        {"brv document", "the document saved under an imported text's .brv name is read as a document",
         {"lecture.brv"}, "@lecture.brv", "Le chat dort.\r", false, false, 35, {}, {}},
        {"situation", "a situation is restored with its check box; the name stays",
         {"paul.hst"}, "sansnom.qor", "La situation de Paul.\r", false, true, 33, {}, {}},
        {"two files and options", "the first file only; the second and the option are named, Qt's own option is Qt's",
         {"-platform", "offscreen", "texte.txt", "lecture.qor", "--plein-ecran"}, "@texte.brv", "Un texte import\xE9.\r",
         true, false, 20,
         {std::string(kOneFile) + "le fichier \"lecture.qor\" n'a pas été ouvert.\n\nL'option \"--plein-ecran\" a été ignorée" +
          kOnlyFiles},
         {}},
        {"three files", "every file left out is named",
         {"lecture.qor", "texte.txt", "paul.hst", "-v", "-x"}, "@lecture.qor", "Le chat dort.\r", false, false, 35,
         {std::string(kOneFile) + "les fichiers \"texte.txt\", \"paul.hst\" n'ont pas été ouverts.\n\nLes options \"-v\", "
                                  "\"-x\" ont été ignorées" +
          kOnlyFiles},
         {}},
        {"after --", "after \"--\" a name that begins with \"-\" is a file",
         {"--", "-tiret.txt"}, "@-tiret.brv", "Tiret.\r", true, false, 20, {}, {}},
        {"unknown kind", "a file of another kind is not opened, and the user is told which kinds open",
         {"notes.doc"}, "sansnom.qor", "", false, false, 20,
         {"QOR n'ouvre pas le fichier \"notes.doc\" : il ouvre les documents (.qor, .brv), les situations (.hst) et les textes "
          "(.txt, .docx, .odt)."},
         {}},
        {"missing file", "a file that cannot be read is in the error box and the window stays empty",
         {"absent.qor", "texte.txt"}, "sansnom.qor", "", false, false, 20,
         {std::string(kOneFile) + "le fichier \"texte.txt\" n'a pas été ouvert."}, {CannotOpen("@absent.qor", ENOENT)}},
        {"folder", "a folder named like a document is not read as an empty one",
         {"dossier.qor"}, "sansnom.qor", "", false, false, 20, {}, {platform::FolderMessage("@dossier.qor")}},
        {"pipe", "a named pipe named like a document is refused at once, nothing hangs",
         {"tube.qor"}, "sansnom.qor", "", false, false, 20, {}, {platform::NotAFileMessage("@tube.qor")}},
        {"zero", "/dev/zero behind a text's name is refused at once, the memory untouched",
         {"zero.txt"}, "sansnom.qor", "", false, false, 20, {}, {platform::NotAFileMessage("@zero.txt")}},
        {"without espeak-ng", "a program whose module qor-espeak is missing says so once, and the window opens",
         {"texte.txt"}, "@texte.brv", "Un texte import\xE9.\r", true, false, 20,
         {"Le module qor-espeak.so du programme est introuvable : la synth\xC3\xA8se vocale espeak-ng n'est pas "
          "disponible. R\xC3\xA9installez le programme."},
         {}, true},
        {"nothing", "no file: the empty document, nothing said", {}, "sansnom.qor", "", false, false, 20, {}, {}},
    };
    return scenarios;
}

void SetScenario(const std::string& name) { g_scenario = name; }
const std::string& ScenarioName() { return g_scenario; }

const Scenario* CurrentScenario()
{
    for (const Scenario& s : Scenarios()) {
        // Compares characters, not pointers, because g_scenario is a std::string.
        if (s.name == g_scenario) return &s;
    }
    return nullptr;
}

// Replaces every "@" and adds no separator, so folder must end with one: "@MAJ.QOR" with "/tmp/x/"
// gives "/tmp/x/MAJ.QOR". An "@" inside folder itself is copied as it is, since the loop reads
// text alone.
std::string InFolder(const std::string& text, const std::string& folder)
{
    std::string out;
    for (const char c : text) {
        if (c == '@') {
            out += folder;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> CommandLine(const Scenario& s)
{
    std::vector<std::string> line;
    // The current directory is read at each call, and the slash supplies the separator InFolder
    // expects.
    for (const std::string& a : s.arguments) line.push_back(InFolder(a, platform::GetCurrentDir() + "/"));
    return line;
}

void SetDialogs(ScriptedDialogs* dialogs) { g_dialogs = dialogs; }
// Needs an earlier SetDialogs with a non-null pointer, as the dereference is unchecked.
ScriptedDialogs& Dialogs() { return *g_dialogs; }

// Names are appended directly to folder, hence the separator it must end with. absent.qor is left
// out on purpose: the "missing file" row depends on its absence.
void WriteFiles(const std::string& folder)
{
    // Each call builds a fresh program, host and view, so no option or text carries over from one
    // file to the next.
    const auto write = [&](const std::string& text, std::int32_t scanTempo, bool situation, const std::string& name) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        view.SetText(text);
        // The values passed, 35 and 33, differ from the default 20, so a row can tell options read
        // from the file from untouched ones.
        program.workOptions.scanTempo = scanTempo;
        program.instruction.instructionText = "Lis le texte.";
        platform::MemoryStream bytes;
        if (situation) {
            WriteSituationTo(bytes, view, program.Parts(), true);
        } else {
            WriteDocumentTo(bytes, view, program.Parts());
        }
        platform::SaveFileReplacing(folder + name, bytes.Data());
    };
    write("Le chat dort.\r", 35, false, "lecture.qor");
    write("Le chat dort.\r", 35, false, "MAJ.QOR");
    // Same document format as lecture.qor despite the extension that imported texts take.
    write("Le chat dort.\r", 35, false, "lecture.brv");
    write("La situation de Paul.\r", 33, true, "paul.hst");
    // The bytes C3 A9 must reach the view as the single byte E9, and the closing CR LF as one CR.
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next step.
    std::ofstream(folder + "texte.txt", std::ios::binary) << "Un texte import\xC3\xA9.\r\n";
    std::ofstream(folder + "-tiret.txt", std::ios::binary) << "Tiret.\r\n";
    std::ofstream(folder + "linux.txt", std::ios::binary) << "Un.\nDeux.\n";
    // Holds plain readable text, so the expected refusal rests on the extension and not on the
    // content.
    std::ofstream(folder + "notes.doc", std::ios::binary) << "Le chat dort.\n";
    platform::SaveFileReplacing(folder + "histoire.docx",
                                office::Docx(office::WordParagraph("Il \xC3\xA9tait une fois.") + office::WordParagraph("La fin.")));
    platform::SaveFileReplacing(folder + "histoire.odt", office::Odt("<text:p>No\xC3\xABl arrive.</text:p>"));
    // This entry and the next two carry ordinary names but are not regular files: a directory, a
    // pipe whose plain opening for reading would wait for a writer, and a link to a device that
    // never reaches an end.
    platform::ForceDirectories(folder + "dossier.qor");
    ::mkfifo((folder + "tube.qor").c_str(), 0600);
    ::symlink("/dev/zero", (folder + "zero.txt").c_str());
}

}  // namespace given
