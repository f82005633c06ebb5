// What the reading view uses of the program beyond its window: the one undo journal, the
// reading settings in force (the work-mode options and the pause table of new cuts) and the
// speech call. The program owns them for the whole run and hands them to the view when it
// makes it; a test hands it a set of its own. The view never reaches the program otherwise.
#pragma once

#include "speech/ReadingSettings.h"
#include "speech/SpeechOutput.h"

class Journal;

struct ViewServices {
    Journal& journal;
    const WorkOptions& workOptions;
    const PunctuationPauses& punctuationPauses;
    SpeechOutput& speech;
};
