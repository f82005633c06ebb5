// A canvas that keeps what is drawn on it, to draw it again on other canvases: a printed page
// is composed completely before its print job begins, so that a failure while composing never
// leaves half a page on a printer, and the preview shows the very page that will print.
//
// It measures with another canvas, which must answer as the device the page is meant for (a
// canvas of the same resolution); it draws nothing on that canvas. Replaying gives the target
// every drawing call in its order, with the pen, brush, copy mode and font that were in force.
#pragma once

#include "platform/Canvas.h"

#include <string>
#include <vector>

namespace platform {

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(Canvas& measure);

    int TextWidth(std::string_view s) override;
    int TextHeight(std::string_view s) override;
    void TextOut(int x, int y, std::string_view s) override;
    void FillRect(const Rect& r) override;
    void Rectangle(const Rect& r) override;
    void LineTo(int x, int y) override;
    void CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect& src) override;

    void ReplayOn(Canvas& target) const;
    bool Empty() const { return ops_.empty(); }

private:
    enum class Kind { Text, FillRect, Rectangle, Line, Copy };
    struct Op {
        Kind kind;
        Rect rect;  // Line: from (left, top) to (right, bottom); Copy: the destination
        std::string text;
        Pen pen;
        Brush brush;
        Font font;
        CopyMode copyMode;
        Bitmap bitmap;
        Rect source;
    };
    Canvas& Measure();
    void Record(Kind kind, const Rect& r, std::string_view text = {}, const Bitmap& bitmap = {}, const Rect& source = {});

    Canvas& measure_;
    std::vector<Op> ops_;
};

}  // namespace platform
