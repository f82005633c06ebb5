// Where a window shows itself: centred on the window that owns it, or on the screen. A window
// is centred by its own size (its frame left aside, as the desktop places it), so a window
// larger than its owner reaches past the owner on both sides alike.
#pragma once

class QWidget;

namespace platform {

// Centres window on the frame of its parent window, wherever that window is; false, with
// window left where it was, when it has no parent.
bool CentreOnOwner(QWidget& window);
// Centres window on the primary screen's area left free of the desktop's panels; nothing
// happens when there is no screen.
void CentreOnScreen(QWidget& window);

}  // namespace platform
