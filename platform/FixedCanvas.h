// A canvas with fixed, obvious metrics for tests: every character of a font whose height
// is h is |h| / 2 pixels wide (rounded) and its cell is |h| pixels high, so at height -20
// every character is 10 x 20. Widths of single characters can be overridden.
// Every drawing call is recorded, with the pen, brush and font in force.
#pragma once

#include "platform/Canvas.h"

#include <array>
#include <string>
#include <vector>

namespace platform {

class FixedCanvas : public Canvas {
public:
    enum class OpKind { Text, FillRect, Rectangle, Line, Copy };
    struct Op {
        OpKind kind;
        Rect rect;         // Text: the cell box; Line: from (left, top) to (right, bottom)
        std::string text;  // Text only
        Pen pen;
        Brush brush;
        Font font;
        CopyMode copyMode;
    };

    FixedCanvas();

    // Width of ch at height -20; widths scale with |height| / 20 and are rounded.
    void SetCharWidth(unsigned char ch, int widthAt20)
    {
        widths_[ch] = widthAt20;
        MetricsChanged();
    }

    int TextWidth(std::string_view s) override;
    int TextHeight(std::string_view s) override;
    void TextOut(int x, int y, std::string_view s) override;
    void FillRect(const Rect& r) override;
    void Rectangle(const Rect& r) override;
    void LineTo(int x, int y) override;
    void CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect& src) override;

    std::vector<Op> ops;
    int textWidthCalls = 0;

private:
    int CharWidth(unsigned char ch) const;
    void Record(OpKind kind, const Rect& r, std::string_view text = {});

    std::array<int, 256> widths_;
};

}  // namespace platform
