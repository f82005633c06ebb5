// The style's standard icons (the OK and Cancel buttons' pictures) made only when they are
// first drawn. The style finds them in the desktop's icon theme, whose first look-up reads
// the theme's folders: a dialog made at start-up and shown later leaves that to its showing.
#pragma once

#include <QIcon>
#include <QStyle>

namespace platform {

// The application style's icon which, looked up at its first drawing or measuring.
QIcon StandardIcon(QStyle::StandardPixmap which);

}  // namespace platform
