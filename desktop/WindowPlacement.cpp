// Centring a window on its owner or on the screen (see desktop/WindowPlacement.h).
#include "desktop/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

void CentreOn(QWidget& window, const QRect& area)
{
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace

bool CentreOnOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget();
    if (!owner) return false;
    CentreOn(window, owner->frameGeometry());
    return true;
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) CentreOn(window, screen->availableGeometry());
}

}  // namespace platform
