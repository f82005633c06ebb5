// Keeps every rule: its own folder, platform/ and QtCore, however QtCore's headers are named.
#include "speech/Good.h"
#include "platform/Types.h"

#include <QString>
#include <QtCore/QTimer>
