// A window of speech/ (a desktop file): it stands above the store and may save its default
// file through it. A core file of speech/ that does the same breaks the rules (Bad.cpp).
#include "speech/Good.h"
#include "store/Bad.h"

#include <QWidget>
