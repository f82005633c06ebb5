// A core file that includes app/ with quotes, a Widgets header by its folder and a Qt Gui
// header.
#include "view/View.h"
#include "app/Program.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <vector>
