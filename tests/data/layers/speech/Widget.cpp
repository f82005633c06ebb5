// A core file that names a Widgets header by its class alone.
#include "speech/Good.h"

#include <QWidget>
