// The document on disk, beside the main window: the current file name, the unsaved-work
// prompt, and open, import, save and save under a name with their dialogs. The window owns
// one and hands its file commands to it.
//
// Invariants: the name is "sansnom.qor" while the document has no file; every change of the
// name goes through SetCurrentFileName, which tells the window (its caption shows the name);
// a file that cannot be read, or that is not a document, leaves the document, the name and
// the modified flag as they were, since it is read and checked whole before anything
// changes; a damaged document is opened under kUntitled, marked modified, with a warning; a save that fails leaves the
// previous file, the name and the modified flag as they were.
#pragma once

#include "platform/Dialogs.h"
#include "store/Documents.h"
#include "store/OfficeText.h"

#include <functional>
#include <string>

class TEditeur;

class DocumentFiles {
public:
    // The name of a document that has no file yet.
    static constexpr const char* kUntitled = "sansnom.qor";

    // view gives the reading view at each use (the window makes the view after its files);
    // parts are what documents hold beside the view; nameChanged is called with the new name
    // whenever the name changes.
    DocumentFiles(std::function<TEditeur&()> view, const DocumentParts& parts,
                  std::function<void(const std::string&)> nameChanged);

    // Stores name and tells the window when it differs from the current name (exact comparison).
    void SetCurrentFileName(const std::string& name);
    const std::string& CurrentFileName() const { return currentFileName; }

    // When the document is modified, asks whether to save it first: false for Annuler, and
    // when the save that Oui asked for failed or its dialog was cancelled; true otherwise.
    bool AskSaveCurrentWork();
    // Save, open and import; errors of the file system, and a file that is not a document,
    // are raised. A damaged document is opened under kUntitled, with the warning.
    void WriteDocument(const std::string& path);
    void ReadDocument(const std::string& path);
    void ImportText(const std::string& path);
    // A Word or LibreOffice document's paragraphs as the text; a file that cannot be read
    // raises an error naming it and its reason, the document left as it was.
    void ImportOfficeText(const std::string& path, OfficeFormat format);

    // "Ouvrir": after the unsaved-work prompt, the open dialog for documents and text files;
    // a chosen ".qor" or ".brv" (the name of an imported text) is read, a ".txt" imported (in
    // any case), anything else ignored.
    // Errors of the file system are raised.
    void OpenCommand();
    // "Importer fichier \"txt\"": as "Ouvrir", for text files, Word (".docx") and LibreOffice
    // (".odt") documents (in any case); anything else is ignored.
    void ImportCommand();
    // "Enregistrer" and "Enregistrer sous"; true when the document was written. Errors are
    // reported to the user, not raised.
    bool SaveCommand();
    bool SaveAsCommand();

    // Called once a document has been read: its settings are in force.
    std::function<void()> onDocumentRead;
    // Called with the file's path once a document has been read or written, or a text
    // imported from it.
    std::function<void(const std::string&)> onFileUsed;

    // The settings of the open and save dialogs; each command sets its filter and title.
    platform::FileDialogOptions OpenDialog1;
    platform::FileDialogOptions SaveDialog1;

private:
    TEditeur& Editor() const { return view_(); }

    std::function<TEditeur&()> view_;
    DocumentParts parts_;
    std::function<void(const std::string&)> nameChanged_;
    std::string currentFileName;
};
