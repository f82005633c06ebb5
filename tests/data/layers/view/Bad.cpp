// Breaks five rules: a widget header, a Qt Gui header, the speech layer's implementation,
// and app/ (which is also a desktop file).
#include "platform/Canvas.h"
#include "speech/ReadingSettings.h"
#include "speech/Usapi.h"
#include "app/Program.h"

#include <QString>
#include <QWidget>
#include <QtGui/QPainter>

#include <vector>
