/*
 * Takes the command line from raw arguments to an opened document in the main window.
 * OpenGivenFiles finds the kind of the first file from its extension, has the window load it,
 * refreshes the commands and then shows what was left out. The same kind serves the opening and
 * the message, so a file is either loaded or named as not opened for its kind.
 */
#include "app/GivenFiles.h"

#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "store/Documents.h"

#include <QFileInfo>
#include <QString>

#include <cctype>

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The start index also decides where the separator goes: from 1, the items a, b, c give "b", "c"
// with no leading comma.
std::string QuotedList(const std::vector<std::string>& items, std::size_t from = 0)
{
    std::string list;
    for (std::size_t i = from; i < items.size(); ++i) list += (i > from ? ", " : "") + Quoted(items[i]);
    return list;
}

}  // namespace

GivenArguments SortArguments(const std::vector<std::string>& arguments)
{
    GivenArguments given;
    bool onlyFiles = false;
    for (const std::string& a : arguments) {
        // The first "--" is dropped and ends the options; a later one is a file name. So -x,
        // a.qor, --, -b.txt give the option -x and the files a.qor and -b.txt. A lone "-" counts
        // as a file, and an empty argument is left out.
        if (!onlyFiles && a == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && a.size() > 1 && a.front() == '-') {
            given.options.push_back(a);
        } else if (!a.empty()) {
            given.files.push_back(a);
        }
    }
    return given;
}

GivenKind KindOfGivenFile(const std::string& path)
{
    const std::string withoutExt = ChangeFileExt(path, "");
    // What is left past the shortened name is the extension with its dot: "a.qor" shortened to "a"
    // leaves ".qor".
    std::string ext = path.substr(withoutExt.size());
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // the bytes of accented UTF-8 letters can be.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".QOR" || ext == ".BRV") return GivenKind::Document;
    if (ext == ".HST") return GivenKind::Situation;
    if (ext == ".TXT" || ext == ".DOCX" || ext == ".ODT") return GivenKind::Text;
    return GivenKind::Unknown;
}

std::string NotTakenMessage(const GivenArguments& given, GivenKind firstKind)
{
    std::vector<std::string> paragraphs;
    if (!given.files.empty() && firstKind == GivenKind::Unknown) {
        paragraphs.push_back("QOR n'ouvre pas le fichier " + Quoted(given.files.front()) +
                             " : il ouvre les documents (.qor, .brv), les situations (.hst) et les textes (.txt, .docx, .odt).");
    }
    if (given.files.size() == 2) {
        paragraphs.push_back("QOR ouvre un seul fichier à la fois : le fichier " + Quoted(given.files[1]) +
                             " n'a pas été ouvert.");
    } else if (given.files.size() > 2) {
        paragraphs.push_back("QOR ouvre un seul fichier à la fois : les fichiers " + QuotedList(given.files, 1) +
                             " n'ont pas été ouverts.");
    }
    if (given.options.size() == 1) {
        paragraphs.push_back("L'option " + Quoted(given.options.front()) +
                             " a été ignorée : QOR ne prend que des noms de fichiers.");
    } else if (given.options.size() > 1) {
        paragraphs.push_back("Les options " + QuotedList(given.options) +
                             " ont été ignorées : QOR ne prend que des noms de fichiers.");
    }
    std::string message;
    for (const std::string& p : paragraphs) message += (message.empty() ? "" : "\n\n") + p;
    return message;
}

void OpenGivenFiles(TFqor& window, const GivenArguments& given)
{
    const GivenKind kind = given.files.empty() ? GivenKind::Unknown : KindOfGivenFile(given.files.front());
    if (!given.files.empty() && kind != GivenKind::Unknown) {
        // The open dialog gives full paths, and so does the caption.
        const QFileInfo file(QString::fromStdString(given.files.front()));
        const std::string path = file.absoluteFilePath().toStdString();
        // The opening alone is guarded, so the commands are refreshed and the message is shown
        // after a failed opening too.
        platform::Guarded([&] {
            switch (kind) {
            case GivenKind::Document: window.ReadDocument(path); break;
            case GivenKind::Situation: window.RestoreSituation(path); break;
            case GivenKind::Text: window.ImportText(path); break;
            case GivenKind::Unknown: break;
            }
        });
        window.RefreshControls();
    }
    const std::string message = NotTakenMessage(given, kind);
    if (!message.empty()) platform::UserDialogs().ShowMessage(message);
}
