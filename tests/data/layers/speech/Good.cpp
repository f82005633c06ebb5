// Keeps every rule: QtCore and its own folder and platform/.
#include "platform/Types.h"
#include "speech/Good.h"

#include <QString>
#include <QtCore/QTimer>
