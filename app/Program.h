// The program-wide things: the reading view, the paths of the program folder, the default
// settings files and the history folder, the reading settings, the instruction, the undo journal, the
// speech layer and the windows created at start-up.
//
// The application object owns the one Program (QorApplication is the composition root) and
// hands it to the main window when it makes it; the view and the store get only the parts
// they use (Services, Parts), never the Program. Ending the Program ends the speech object
// and its threads, which the application object outlives. A test makes a Program of its own.
#pragma once

#include "speech/ReadingSettings.h"
#include "speech/SpeechLayer.h"
#include "store/Documents.h"
#include "store/InstructionSettings.h"
#include "view/ViewServices.h"
#include "view/Journal.h"

#include <QPointer>

#include <memory>
#include <string>

class TEditeur;
class TFqor;
class TdlgInfo;
class TDlgOptionSpEng;
class Tdlgmodifson;
class Tdlgoptions;
class Tdlgtempo;
class TFconsigne;
class Tdlgtempoponct;

struct Program {
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TEditeur* view = nullptr;       // the one reading view, owned by the main window
    std::string programFolder;      // folder of the program file, with a trailing separator
    std::string optionsFilePath;    // where "optionsqor.opt" is saved (platform::UserFilePath)
    std::string pausesFilePath;     // where "tempoponct.par" is saved (platform::UserFilePath)
    std::string historyFolder;      // the pupil history folder
    bool closing = false;           // the main window is closing

    // The reading settings in force: read by painting, the cuts and the reading engine.
    WorkOptions workOptions;
    PunctuationPauses punctuationPauses;
    // The instruction of the document and its settings, shown by the instruction window.
    InstructionSettings instruction;

    // The undo/redo journal.
    Journal journal;

    // The speech layer: the one speech object, the current voice's dictionary (looked up in
    // the program folder), `speaking`.
    SpeechLayer speech{programFolder};

    // What the view uses of the program.
    ViewServices Services() { return {journal, workOptions, punctuationPauses, speech}; }
    // What documents and situations hold beside the view.
    DocumentParts Parts() { return {workOptions, punctuationPauses, instruction}; }

    TFqor* mainWindow = nullptr;  // cleared when the window goes
    QPointer<TDlgOptionSpEng> dlgSpeech;
    TdlgInfo* dlgInfo = nullptr;
    Tdlgtempo* dlgtempo = nullptr;
    // The instruction window. It stands over the main window (its Qt parent, so that it stays
    // above it and the program still ends with the main window), which ends it as it goes.
    std::unique_ptr<TFconsigne> instructionWindow;

    // Makes the instruction window over the main window, hidden, at its start-up place: 20
    // pixels from the screen's left and top, the screen's width less 40, 154 high. The main
    // window moves it from its next resize on.
    void CreateInstructionWindow();
    QPointer<Tdlgoptions> dlgoptions;
    QPointer<Tdlgmodifson> dlgmodifson;
    QPointer<Tdlgtempoponct> dlgtempoponct;

    // Creates the speech options dialog, owned by the main window, when it does not exist
    // yet: it selects the saved voice, which must be in place before anything is spoken.
    void EnsureSpeechDialog();
    // The reading settings' dialogs, owned by the main window; each is made when it does
    // not exist yet (start-up makes them in its order). The paths must be set first.
    Tdlgoptions& OptionsDialog();
    Tdlgmodifson& VocalChangeDialog();
    Tdlgtempoponct& PausesDialog();
    // A document or situation read replaced the pauses: the dialog, when it exists, shows them.
    void ShowPausesInDialog();
};
