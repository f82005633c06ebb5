#include "app/EditorWidget.h"

#include "desktop/QtKeys.h"
#include "view/Editor.h"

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
    // Pointer reading follows the pointer without a button held.
    setMouseTracking(true);
    MakeBuffer();
}

EditorWidget::~EditorWidget()
{
    view_.reset();
    canvas_.reset();
}

TEditeur& EditorWidget::CreateView(const ViewServices& services)
{
    view_ = std::make_unique<TEditeur>(*this, services);
    return *view_;
}

void EditorWidget::MakeBuffer()
{
    canvas_.reset();
    buffer_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    buffer_.fill(Qt::white);
    canvas_ = std::make_unique<platform::QtCanvas>(&buffer_);
    canvas_->onDraw = [this](const platform::Rect& r) {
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

void EditorWidget::UpdateScrollPage()
{
    if (!view_ || !scrollBar_) return;
    const int page = view_->ScrollPage();
    if (page != scrollBar_->pageStep()) scrollBar_->setPageStep(page);
    const int range = view_->ScrollRange();
    if (range != scrollBar_->maximum()) scrollBar_->setMaximum(range);
}

void EditorWidget::paintEvent(QPaintEvent* event)
{
    // Every change of the zoom, the base font or the line spacing repaints the view.
    UpdateScrollPage();
    if (view_ && !dirty_.isEmpty()) {
        painting_ = true;
        // One rectangle round what was asked for: with a clip of several rectangles the text
        // outside them was lost (two words apart, the parts of a segment on two lines). The
        // view draws everything at each paint, so this costs pixels only.
        canvas_->SetClip(QRegion(dirty_.boundingRect()));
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
    UpdateScrollPage();
    update();
}

namespace {

platform::MouseButton ButtonOf(const QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::RightButton:
        return platform::MouseButton::Right;
    case Qt::MiddleButton:
        return platform::MouseButton::Middle;
    default:
        return platform::MouseButton::Left;
    }
}

// The modifier keys and the buttons held, as the view's handlers receive them.
platform::Shift ShiftOf(const QMouseEvent* event)
{
    platform::Shift shift = platform::ShiftOf(event->modifiers());
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) shift |= platform::ssLeft;
    if (buttons & Qt::RightButton) shift |= platform::ssRight;
    if (buttons & Qt::MiddleButton) shift |= platform::ssMiddle;
    return shift;
}

}  // namespace

void EditorWidget::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    const QPoint p = event->position().toPoint();
    if (view_) view_->MouseDown(ButtonOf(event), ShiftOf(event), p.x(), p.y());
}

void EditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (view_) view_->MouseMove(ShiftOf(event), p.x(), p.y());
}

void EditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p);
    pressed_ = false;
    // A click comes before the release, so that the release after the first click of the
    // view already finds the keyboard given to it.
    if (click && view_) view_->Click();
    if (view_) view_->MouseUp(ButtonOf(event), ShiftOf(event), p.x(), p.y());
}

void EditorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click as this event. The view expects the
    // double click first and then that second press; its release makes no click.
    pressed_ = false;
    const QPoint p = event->position().toPoint();
    if (!view_) return;
    if (event->button() == Qt::LeftButton) view_->DblClick();
    view_->MouseDown(ButtonOf(event), ShiftOf(event) | platform::ssDouble, p.x(), p.y());
}
