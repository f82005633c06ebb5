/*
 * Shows a text view through an off-screen image. The view draws on a canvas over that image, and
 * paintEvent copies the exposed part to the screen, first having the view redraw whatever dirty_
 * has gathered. A resize starts a new blank image. CreateView must run before anything but white
 * appears or clicks have an effect.
 */
#include "view/EditorWidget.h"

#include "view/uEditeur.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

EditorWidget::EditorWidget(QWidget* parent, QScrollBar* scrollBar, std::function<platform::Font()> parentFont)
    : QWidget(parent), scrollBar_(scrollBar), parentFont_(std::move(parentFont))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    MakeBuffer();
}

EditorWidget::~EditorWidget()
{
    // The view goes before the canvas, since ViewCanvas() dereferences canvas_.
    view_.reset();
    canvas_.reset();
}

TEditeur& EditorWidget::CreateView()
{
    view_ = std::make_unique<TEditeur>(*this);
    return *view_;
}

void EditorWidget::MakeBuffer()
{
    // The canvas points at buffer_, so it is dropped before the image is replaced.
    canvas_.reset();
    // At least 1 by 1: a QImage with a zero side is null and cannot be painted on.
    buffer_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    buffer_.fill(Qt::white);
    canvas_ = std::make_unique<platform::QtCanvas>(&buffer_);
    canvas_->onDraw = [this](const platform::Rect& r) {
        // Drawing outside paintEvent is already in the buffer and needs only a copy to the screen,
        // so dirty_ stays as it is.
        if (!painting_) update(QRect(r.left, r.top, r.Width(), r.Height()));
    };
    dirty_ = QRegion(buffer_.rect());
}

platform::Size EditorWidget::ClientSize() const { return {width(), height()}; }

platform::Canvas& EditorWidget::ViewCanvas() { return *canvas_; }

void EditorWidget::Invalidate()
{
    dirty_ = QRegion(rect());
    update();
}

void EditorWidget::InvalidateRect(const platform::Rect& r)
{
    if (r.IsEmpty()) return;
    const QRect q(r.left, r.top, r.Width(), r.Height());
    dirty_ += q;
    update(q);
}

platform::Point EditorWidget::ClientToScreen(platform::Point p) const
{
    const QPoint g = mapToGlobal(QPoint(p.x, p.y));
    return {g.x(), g.y()};
}

std::unique_ptr<platform::Timer> EditorWidget::CreateTimer() { return platform::CreateTimer(); }

platform::Font EditorWidget::ParentFont() const { return parentFont_ ? parentFont_() : platform::Font{}; }

int EditorWidget::ScrollPosition() const { return scrollBar_ ? scrollBar_->value() : 0; }

void EditorWidget::SetScrollPosition(int position)
{
    if (scrollBar_) scrollBar_->setValue(position);  // clamps; valueChanged only on a change
}

void EditorWidget::paintEvent(QPaintEvent* event)
{
    if (view_ && !dirty_.isEmpty()) {
        painting_ = true;
        canvas_->SetClip(dirty_);
        // Emptied before Paint(), so that areas invalidated during it are kept for the next
        // paintEvent.
        dirty_ = QRegion();
        view_->Paint();
        canvas_->ClearClip();
        painting_ = false;
    }
    QPainter p(this);
    p.drawImage(event->rect(), buffer_, event->rect());
}

void EditorWidget::resizeEvent(QResizeEvent*)
{
    MakeBuffer();
    update();
}

void EditorWidget::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left is held cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
}

void EditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && view_) view_->Click();
}
