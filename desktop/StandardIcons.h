// Icons made only when they are first drawn: the style's standard icons (the OK and Cancel
// buttons' pictures) and pictures the program draws itself. The style finds its icons in the
// desktop's icon theme, whose first look-up reads the theme's folders, and a drawn picture may
// load the faces of its letters: a window made at start-up and shown later, or a button kept
// hidden, leaves that work to its first showing.
#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

#include <functional>

namespace platform {

// An icon that make gives at its first drawing or measuring, never before. A size that is
// given answers the sizes asked before the drawing (a button's layout); without it they are
// the made icon's own.
QIcon LateIcon(std::function<QIcon()> make, QSize size = {});

// The application style's icon which, looked up at its first drawing or measuring.
QIcon StandardIcon(QStyle::StandardPixmap which);

}  // namespace platform
