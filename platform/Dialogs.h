// Questions and messages to the user, and the application's default error report.
//
// The program asks through the one Dialogs object installed here: message boxes on the
// desktop, scripted answers in tests. The desktop's file, font and colour dialogs are Qt's
// own, never the native ones, so that they speak the program's French.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <exception>
#include <memory>
#include <string>

namespace platform {

enum class ModalResult { None, Ok, Cancel, Abort, Yes, No };

// What a file dialog shows. The filter lists description|pattern pairs separated by bars,
// "Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*"; the default extension is given to a
// name typed without one.
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string defaultExt;
    std::string fileName;  // the name the dialog starts with
    std::string folder;    // the folder it opens in (a full fileName's own folder wins)
};

// The window of a long operation: how far it has gone, and a cancel button ("Annuler"). It
// shows only once the operation has lasted a moment, is modal while it shows, and goes
// when the object is destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // done of total steps. While the window shows, this runs the window's messages, so that
    // the cancel button answers; nothing else of the program can be used meanwhile.
    virtual void SetProgress(int done, int total) = 0;
    // The cancel button was pressed.
    virtual bool Cancelled() = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The confirmation box: caption "Confirmation", buttons "&Oui", "&Non", "Annuler".
    // Answers Yes, No or Cancel (closing the box is Cancel).
    virtual ModalResult Confirm(const std::string& message) = 0;
    // The confirmation box with the buttons "&Oui" and "&Non" only. Answers Yes or No
    // (closing the box is No).
    virtual ModalResult ConfirmYesNo(const std::string& message) = 0;
    // The open and save dialogs: true and the chosen path (UTF-8) when confirmed. The save
    // dialog asks nothing about an existing file; the command that shows it does.
    virtual bool OpenFile(const FileDialogOptions& options, std::string& path) = 0;
    virtual bool SaveFile(const FileDialogOptions& options, std::string& path) = 0;
    // The error box with the error's own message.
    virtual void ShowError(const std::string& message) = 0;
    // A plain information box.
    virtual void ShowMessage(const std::string& message) = 0;
    // The font dialog preset with f: it opens on the face that draws f's name (the installed
    // substitute of "Arial"), at f's size and style. When confirmed, f takes the chosen font
    // and the answer is true; a face and a size left as they were keep f's name and exact
    // height. The colour of f is kept.
    virtual bool ChooseFont(Font& f) = 0;
    // The colour dialog, custom colours shown, preset with c; when confirmed, c takes the
    // chosen colour and the answer is true.
    virtual bool ChooseColor(Color& c) = 0;
    // The window of a long operation, with its caption and the line it shows.
    virtual std::unique_ptr<Progress> ShowProgress(const std::string& title, const std::string& label) = 0;
};

Dialogs& UserDialogs();
// Installs dialogs (not owned); nullptr restores the desktop's message boxes.
void SetDialogs(Dialogs* dialogs);

// Whether a file chosen to be written may be: it does not exist yet, or the user answered
// "Oui" to replacing it.
bool MayReplaceFile(const std::string& path);

// The default error report: shows the error's message in the error box; the program goes on.
void ReportError(const std::exception& error);

// Runs f; an error that it raises goes to the default error report. Returns whether f
// finished without an error.
template <typename F>
bool Guarded(F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportError(e);
        return false;
    }
}

}  // namespace platform
