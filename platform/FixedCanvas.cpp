/*
 * Draws nothing: each drawing call is appended to ops with the pen, brush, font and copy mode in
 * force at that moment, for later inspection.
 */
#include "platform/FixedCanvas.h"

#include <cstdlib>

namespace platform {

FixedCanvas::FixedCanvas()
{
    widths_.fill(10);
    Font f;
    f.name = "Fixed";
    f.height = -20;
    font_ = f;
}

int FixedCanvas::CharWidth(unsigned char ch) const
{
    // A width of 10 at height -11 gives 10 * 11 / 20.0 = 5.5, rounded to 6.
    return RoundHalfEven(widths_[ch] * std::abs(font_.height) / 20.0);
}

int FixedCanvas::TextWidth(std::string_view s)
{
    ++textWidthCalls;
    int w = 0;
    for (unsigned char ch : s) w += CharWidth(ch);
    return w;
}

int FixedCanvas::TextHeight(std::string_view) { return std::abs(font_.height); }

void FixedCanvas::Record(OpKind kind, const Rect& r, std::string_view text)
{
    ops.push_back(Op{kind, r, std::string(text), pen, brush, font_, copyMode});
}

void FixedCanvas::TextOut(int x, int y, std::string_view s)
{
    int w = 0;
    // Summed here because calling TextWidth would raise textWidthCalls for a measurement that no
    // caller asked for.
    for (unsigned char ch : s) w += CharWidth(ch);
    Record(OpKind::Text, {x, y, x + w, y + std::abs(font_.height)}, s);
}

void FixedCanvas::FillRect(const Rect& r) { Record(OpKind::FillRect, r); }

void FixedCanvas::Rectangle(const Rect& r) { Record(OpKind::Rectangle, r); }

void FixedCanvas::LineTo(int x, int y)
{
    // The ends keep their drawing order, so left may exceed right, or top exceed bottom.
    Record(OpKind::Line, {penPos_.x, penPos_.y, x, y});
    penPos_ = {x, y};
}

void FixedCanvas::CopyRect(const Rect& dest, const Bitmap&, const Rect&) { Record(OpKind::Copy, dest); }

}  // namespace platform
