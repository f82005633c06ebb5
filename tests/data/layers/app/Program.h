// Keeps every rule: app/ may include every folder, Qt's widgets and espeak-ng.
#pragma once
#include "store/Store.h"

#include <QWidget>
#include <espeak-ng/speak_lib.h>
