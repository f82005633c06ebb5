// Breaks two rules: a desktop header and espeak-ng in a core file. What store/ may include
// is kept.
#include "platform/QtCanvas.h"
#include "speech/ReadingSettings.h"
#include "store/Bad.h"
#include "view/uEditeur.h"

#include <espeak-ng/speak_lib.h>
