// A desktop header of this tree; app/ may include anything.
#pragma once
#include "view/EditorWidget.h"
#include <QWidget>
