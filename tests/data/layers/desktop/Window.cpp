// A desktop file that reaches up into app/.
#include "desktop/Window.h"
#include "app/Program.h"
