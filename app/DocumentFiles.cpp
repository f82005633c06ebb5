// The document on disk: the unsaved-work prompt, the blocks written and read in order
// (store/Documents), the safe replacement of the file, and the dialogs of the file commands.
#include "app/DocumentFiles.h"

#include "app/RecentFiles.h"

#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/Stream.h"
#include "store/Documents.h"
#include "store/OfficeText.h"
#include "view/Editor.h"

#include <cctype>
#include <optional>
#include <utility>

namespace {

// The extension of a path, from the last dot of its file name, in capitals.
std::string UpperExtension(const std::string& path)
{
    const std::string withoutExt = ChangeFileExt(path, "");
    std::string ext = path.substr(withoutExt.size());
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

DocumentFiles::DocumentFiles(std::function<TEditeur&()> view, const DocumentParts& parts,
                             std::function<void(const std::string&)> nameChanged)
    : view_(std::move(view)), parts_(parts), nameChanged_(std::move(nameChanged))
{
}

void DocumentFiles::SetCurrentFileName(const std::string& name)
{
    if (name == currentFileName) return;
    currentFileName = name;
    if (nameChanged_) nameChanged_(name);
}

bool DocumentFiles::AskSaveCurrentWork()
{
    if (!Editor().modified()) return true;
    switch (platform::UserDialogs().Confirm("Voulez-vous enregistrer le travail en cours ?")) {
    case platform::ModalResult::Yes:
        // Going on after a save that failed or was cancelled would lose the work that the
        // user wanted kept.
        return SaveCommand();
    case platform::ModalResult::No: return true;
    default: return false;
    }
}

void DocumentFiles::WriteDocument(const std::string& path)
{
    TEditeur& view = Editor();
    platform::MemoryStream bytes;
    WriteDocumentTo(bytes, view.Saved(), parts_);
    // A save that fails leaves the document as modified as it was.
    platform::SaveFileReplacing(path, bytes.Data());
    view.SetModified(false);
    SetCurrentFileName(path);
    if (onFileUsed) onFileUsed(path);
}

void DocumentFiles::ReadDocument(const std::string& path)
{
    // The file is read before anything changes, so a file that cannot be opened leaves the
    // document as it was.
    // A file that is not ours changes nothing. A damaged one is opened as far as it reads,
    // under no name, so that saving it cannot overwrite the original the user may still
    // recover.
    StoredView read = Editor().Stored();
    const StoredFileVerdict verdict =
        ReadDocumentFile(platform::LoadFile(path, platform::kDocumentFileLimit), read, parts_);
    if (verdict == StoredFileVerdict::Foreign) throw platform::FileOpenError(NotADocumentMessage(path));
    Editor().AdoptDocument(read);
    SetCurrentFileName(verdict == StoredFileVerdict::Whole ? path : std::string(kUntitled));
    if (onDocumentRead) onDocumentRead();
    if (verdict == StoredFileVerdict::Whole && onFileUsed) onFileUsed(path);
    if (verdict == StoredFileVerdict::Damaged) platform::UserDialogs().ShowError(DamagedDocumentMessage(path));
}

void DocumentFiles::ImportText(const std::string& path)
{
    if (const std::optional<OfficeFormat> format = OfficeFormatOfPath(path)) {
        ImportOfficeText(path, *format);
        return;
    }
    const std::vector<std::uint8_t> bytes = platform::LoadFile(path, platform::kTextFileLimit);
    Editor().AdoptText(ImportedText(bytes));
    SetCurrentFileName(ChangeFileExt(path, ".brv"));
    if (onFileUsed) onFileUsed(path);
}

void DocumentFiles::ImportOfficeText(const std::string& path, OfficeFormat format)
{
    const std::vector<std::uint8_t> bytes = platform::LoadFile(path, platform::kTextFileLimit);
    try {
        // Read whole before the view changes: a damaged file leaves the document as it was.
        Editor().AdoptText(OfficeTextToWin1252(bytes, format));
    } catch (const OfficeTextError& e) {
        throw platform::PlatformError(
            platform::FormatMessage("Impossible d'importer le fichier \"%s\". %s", {path, e.what()}));
    }
    SetCurrentFileName(ChangeFileExt(path, ".brv"));
    if (onFileUsed) onFileUsed(path);
}

void DocumentFiles::OpenCommand()
{
    OpenDialog1.filter =
        "Fichiers Brivalte (*.qor *.brv)|*.qor;*.brv|Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*";
    OpenDialog1.title = "Ouverture d'un fichier Brivalte";
    OpenDialog1.defaultExt = "qor";
    OpenDialog1.folder = DialogFolder(FileKind::Document);
    std::string file;
    if (AskSaveCurrentWork() && platform::UserDialogs().OpenFile(OpenDialog1, file)) {
        RememberDialogFolder(FileKind::Document, file);
        const std::string ext = UpperExtension(file);
        // An imported text is named ".brv" and "Enregistrer" writes the document there: that
        // file is a document like any ".qor".
        if (ext == ".QOR" || ext == ".BRV") {
            ReadDocument(file);
        } else if (ext == ".TXT") {
            ImportText(file);
        }
    }
}

void DocumentFiles::ImportCommand()
{
    OpenDialog1.filter = "Textes (*.txt *.docx *.odt)|*.txt;*.docx;*.odt|Fichiers texte (*.txt)|*.txt|"
                         "Documents Word (*.docx)|*.docx|Documents LibreOffice (*.odt)|*.odt";
    OpenDialog1.title = "Importation d'un fichier texte";
    OpenDialog1.defaultExt = "qor";
    OpenDialog1.folder = DialogFolder(FileKind::Text);
    std::string file;
    if (!AskSaveCurrentWork() || !platform::UserDialogs().OpenFile(OpenDialog1, file)) return;
    RememberDialogFolder(FileKind::Text, file);
    if (UpperExtension(file) == ".TXT" || OfficeFormatOfPath(file)) ImportText(file);
}

bool DocumentFiles::SaveCommand()
{
    if (currentFileName != kUntitled) return platform::Guarded([&] { WriteDocument(currentFileName); });
    return SaveAsCommand();
}

bool DocumentFiles::SaveAsCommand()
{
    bool written = false;
    platform::Guarded([&] {
        SaveDialog1.filter = "fichier Brivalte (*.qor)|*.qor|tous les fichiers|*.*";
        SaveDialog1.title = "Enregistrement d'un fichier QOR";
        SaveDialog1.defaultExt = ".qor";
        // A document that has a file is proposed in its own folder, a new one in the folder
        // of the documents last opened or saved.
        SaveDialog1.fileName = currentFileName;
        SaveDialog1.folder = DialogFolder(FileKind::Document);
        std::string file;
        if (!platform::UserDialogs().SaveFile(SaveDialog1, file)) return;
        RememberDialogFolder(FileKind::Document, file);
        if (!platform::MayReplaceFile(file)) return;
        WriteDocument(file);
        written = true;
    });
    return written;
}
