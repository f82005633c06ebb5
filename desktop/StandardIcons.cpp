#include "desktop/StandardIcons.h"

#include <QApplication>
#include <QIconEngine>

namespace platform {

namespace {

class LateStandardIcon final : public QIconEngine {
public:
    explicit LateStandardIcon(QStyle::StandardPixmap which) : which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Icon().pixmap(size, mode, state); }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Icon().actualSize(size, mode, state); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return Icon().availableSizes(mode, state); }
    QString iconName() override { return Icon().name(); }
    // The style always has these (its own pictures stand in for a theme's): asking whether
    // the icon is there, as a button's size does, looks nothing up.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new LateStandardIcon(which_); }

private:
    QIcon& Icon()
    {
        if (!looked_) {
            icon_ = QApplication::style()->standardIcon(which_);
            looked_ = true;
        }
        return icon_;
    }

    QStyle::StandardPixmap which_;
    bool looked_ = false;
    QIcon icon_;
};

}  // namespace

QIcon StandardIcon(QStyle::StandardPixmap which) { return QIcon(new LateStandardIcon(which)); }

}  // namespace platform
