/*
 * Turns each drawing call into an Op that carries its own copy of the drawing state, and plays the
 * list back on request. The drawing methods all go through Record, while text measurement goes to
 * the borrowed canvas through Measure. ReplayOn leaves the list as it is, so one recording can be
 * played on several targets.
 */
#include "platform/RecordingCanvas.h"

namespace platform {

RecordingCanvas::RecordingCanvas(Canvas& measure) : measure_(measure) { font_ = measure.GetFont(); }

Canvas& RecordingCanvas::Measure()
{
    // The font is set before each measurement because the recorder keeps its own font_, which the
    // measuring canvas may not have.
    measure_.SetFont(font_);
    return measure_;
}

int RecordingCanvas::TextWidth(std::string_view s) { return Measure().TextWidth(s); }

int RecordingCanvas::TextHeight(std::string_view s) { return Measure().TextHeight(s); }

void RecordingCanvas::Record(Kind kind, const Rect& r, std::string_view text, const Bitmap& bitmap, const Rect& source)
{
    ops_.push_back(Op{kind, r, std::string(text), pen, brush, font_, copyMode, bitmap, source});
}

// Only the position matters: replay reads left and top.
void RecordingCanvas::TextOut(int x, int y, std::string_view s) { Record(Kind::Text, {x, y, x, y}, s); }

void RecordingCanvas::FillRect(const Rect& r) { Record(Kind::FillRect, r); }

void RecordingCanvas::Rectangle(const Rect& r) { Record(Kind::Rectangle, r); }

void RecordingCanvas::LineTo(int x, int y)
{
    // Moves are not recorded, so each line stores its start. From (0,0), LineTo(10,0) then
    // LineTo(10,5) records (0,0,10,0) and (10,0,10,5).
    Record(Kind::Line, {penPos_.x, penPos_.y, x, y});
    penPos_ = {x, y};
}

void RecordingCanvas::CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect& src)
{
    Record(Kind::Copy, dest, {}, bitmap, src);
}

void RecordingCanvas::ReplayOn(Canvas& target) const
{
    for (const Op& op : ops_) {
        target.pen = op.pen;
        target.brush = op.brush;
        target.copyMode = op.copyMode;
        target.SetFont(op.font);
        switch (op.kind) {
        case Kind::Text: target.TextOut(op.rect.left, op.rect.top, op.text); break;
        case Kind::FillRect: target.FillRect(op.rect); break;
        case Kind::Rectangle: target.Rectangle(op.rect); break;
        case Kind::Line:
            target.MoveTo(op.rect.left, op.rect.top);
            target.LineTo(op.rect.right, op.rect.bottom);
            break;
        case Kind::Copy: target.CopyRect(op.rect, op.bitmap, op.source); break;
        }
    }
}

}  // namespace platform
