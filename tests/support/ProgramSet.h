// The program-wide things that the view, the speech layer and the store work with, made
// fresh for one test: what the application's Program holds for them, without the windows.
// The view takes its services from here, the containers their parts.
#pragma once

#include "speech/ReadingSettings.h"
#include "speech/SpeechLayer.h"
#include "store/Documents.h"
#include "store/InstructionSettings.h"
#include "view/ViewServices.h"
#include "view/Journal.h"

// The store on a live view, as the windows use it.
#include "ViewFiles.h"

#include <string>

struct ProgramSet {
    std::string programFolder;  // empty: the dictionaries are looked up beside the test program
    WorkOptions workOptions;
    PunctuationPauses punctuationPauses;
    InstructionSettings instruction;
    Journal journal;
    SpeechLayer speech{programFolder};

    ViewServices Services() { return {journal, workOptions, punctuationPauses, speech}; }
    DocumentParts Parts() { return {workOptions, punctuationPauses, instruction}; }

    // Everything back to what a fresh set holds, for a test that runs case after case on one
    // view; the view keeps using the same set.
    void Reset()
    {
        programFolder.clear();
        workOptions = {};
        punctuationPauses = {};
        instruction = {};
        journal = {};
        speech.voiceObject.reset();
        speech.dictionary.reset();
        speech.speaking = false;
        speech.positions = nullptr;
    }
};
