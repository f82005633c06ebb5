/*
 * Puts an icon engine around a function that gives an icon, so a QIcon can be handed out before
 * its picture exists. Drawing, pixmap and name requests pass through Icon(), which calls the
 * function once and keeps the result.
 */
#include "desktop/StandardIcons.h"

#include <QApplication>
#include <QIconEngine>

namespace platform {

namespace {

class LateIconEngine final : public QIconEngine {
public:
    LateIconEngine(std::function<QIcon()> make, QSize size) : make_(std::move(make)), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Icon().pixmap(size, mode, state); }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Fits the given size into the one asked, never enlarging it: 16x16 asked at 32x32 stays
        // 16x16, at 10x20 becomes 10x10.
        if (size_.isValid() && !made_) return size_.scaled(size, Qt::KeepAspectRatio).boundedTo(size_);
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (size_.isValid() && !made_) return {size_};
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    // Both kinds always have a picture (the style's own pictures stand in for a theme's):
    // asking whether the icon is there, as a button's size does, makes nothing.
    bool isNull() override { return false; }
    // The copy takes the function, not an icon already made, so it calls make again at its own
    // first use.
    QIconEngine* clone() const override { return new LateIconEngine(make_, size_); }

private:
    QIcon& Icon()
    {
        // The flag, not icon_ itself, is tested, so a null icon from make is kept too.
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QSize size_;
    bool made_ = false;
    QIcon icon_;
};

}  // namespace

QIcon LateIcon(std::function<QIcon()> make, QSize size) { return QIcon(new LateIconEngine(std::move(make), size)); }

QIcon StandardIcon(QStyle::StandardPixmap which)
{
    // The style is read when the icon is made; the engine keeps that picture if the style changes
    // later.
    return LateIcon([which] { return QApplication::style()->standardIcon(which); });
}

}  // namespace platform
