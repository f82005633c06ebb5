// A core file that includes espeak-ng, a desktop file and app/ in angle brackets.
#include <espeak-ng/speak_lib.h>

#include "store/Store.h"
#include "desktop/Window.h"
#include <app/Program.h>
