// The program-wide things, reached through this one place: the reading view, the paths of
// the program folder, the options file and the history folder, and the windows created at
// start-up. A test starts from a fresh state with ResetProgram().
#pragma once

#include "store/InstructionSettings.h"
#include "speech/ReadingSettings.h"
#include "speech/Usapi.h"
#include "store/Documents.h"
#include "view/usauve.h"

#include <string>

class TEditeur;
class TFqor;
class TdlgInfo;
class TDlgOptionSpEng;
class Tdlgtempo;

struct Program {
    TEditeur* view = nullptr;       // the one reading view, owned by the main window
    std::string programFolder;      // folder of the program file, with a trailing separator
    std::string optionsFilePath;    // programFolder + "optionsqor.opt"
    std::string historyFolder;      // the pupil history folder
    bool closing = false;           // the main window is closing

    // The reading settings in force: read by painting, the cuts and the reading engine.
    WorkOptions workOptions;
    PunctuationPauses punctuationPauses;
    // The instruction of the document and its settings, shown by the instruction window.
    InstructionSettings instruction;

    // The undo/redo journal, and the flag that keeps single cuts of an automatic cut
    // command from writing records of their own.
    Journal journal;
    bool batchCutting = false;

    // The speech layer: the one speech object, the current voice's dictionary, `speaking`.
    SpeechLayer speech;

    // What documents and situations hold beside the view.
    DocumentParts Parts() { return {workOptions, punctuationPauses, instruction, journal}; }

    TFqor* mainWindow = nullptr;
    TDlgOptionSpEng* dlgSpeech = nullptr;
    TdlgInfo* dlgInfo = nullptr;
    Tdlgtempo* dlgtempo = nullptr;
};

Program& TheProgram();
void ResetProgram();

// The reading view; only valid once the main window exists.
TEditeur& View();
