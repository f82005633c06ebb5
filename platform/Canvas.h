// The drawing surface of the reading view and of the printer.
//
// Text is Windows-1252 bytes. A string's width is the sum of the whole-pixel advances of its
// characters (no kerning), and TextOut draws every glyph at exactly those positions, so what
// is measured is what is drawn. TextHeight is the font's cell height. TextOut places the top
// of the cell at y; with a solid brush the cell is first filled with the brush colour.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Types.h"

#include <cstdint>
#include <string_view>

namespace platform {

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
// Raster operation of CopyRect: plain copy, or XOR of source and destination.
enum class CopyMode { Copy, Xor };

struct Pen {
    Color color = clBlack;
    PenStyle style = PenStyle::Solid;
    int width = 1;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    Color color = clWhite;
    BrushStyle style = BrushStyle::Solid;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// An image filled with one colour: the source of the view's inversions.
struct Bitmap {
    int width = 0;
    int height = 0;
    Color fill = clWhite;
};

class Canvas {
public:
    Canvas();
    virtual ~Canvas() = default;

    Pen pen;
    Brush brush;
    CopyMode copyMode = CopyMode::Copy;

    // Assigns every attribute of f.
    void SetFont(const Font& f);
    void SetFontHeight(int height);
    void SetFontColor(Color c);
    const Font& GetFont() const { return font_; }

    virtual int TextWidth(std::string_view s) = 0;
    virtual int TextHeight(std::string_view s) = 0;
    virtual void TextOut(int x, int y, std::string_view s) = 0;

    // Fills r with the brush (nothing when the brush is clear).
    virtual void FillRect(const Rect& r) = 0;
    // Fills r with the brush and outlines it with the pen.
    virtual void Rectangle(const Rect& r) = 0;
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Draws a line with the pen from the pen position to (x, y), which becomes the pen position.
    virtual void LineTo(int x, int y) = 0;
    // Copies source rectangle src of bitmap, stretched, onto dest with copyMode.
    virtual void CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect& src) = 0;

    // Identifies the metrics of this canvas: unique among all canvases ever made, and renewed
    // whenever the widths or heights it answers for a given font change. Whoever keeps
    // measurements of a canvas (the view's line table) compares it before trusting them.
    std::uint64_t MetricsSerial() const { return metricsSerial_; }

protected:
    virtual void FontChanged() {}
    void MetricsChanged();

    Font font_;
    Point penPos_;

private:
    std::uint64_t metricsSerial_;
};

}  // namespace platform
