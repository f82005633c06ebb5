// The canvas of the desktop: a QPainter on an image, a widget's back buffer or a printer.
//
// Every font gets a table of whole-pixel advances for the 256 Windows-1252 characters, built
// once and shared by all canvases on devices of the same resolution; widths are sums from
// that table and glyphs are drawn at exactly those positions. On images every glyph of every
// size is drawn, from a bounded cache of glyph images (see QtCanvas.cpp), the small ones
// blended by the canvas itself straight into the pixels of 32-bit images, with the painter's
// own arithmetic and clip; printers get glyph runs.
//
// Devices without raster operations (printers, PDF files, the print preview) cannot invert
// what is on them. There the canvas keeps what it drew and draws an inversion as its own
// picture of it: the rectangle in the complement of the white paper, and every earlier drawing
// that reaches into it again in its complementary colours, clipped to it. An inversion over
// an earlier inversion is drawn as if that one were not there; the view never prints two.
#pragma once

#include "platform/Canvas.h"

#include <QColor>
#include <QFont>
#include <QLine>
#include <QPainter>
#include <QRegion>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;
class QRawFont;

namespace platform {

QFont ToQFont(const Font& f);
QColor ToQColor(Color c);

class QtCanvas : public Canvas {
public:
    explicit QtCanvas(QPaintDevice* device);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    void SetClip(const QRegion& region);
    void ClearClip();

    // Whether the device accepted the painting (a printer whose job could not begin did not).
    bool IsActive() const { return painter_.isActive(); }
    // Ends the painting, and on a printer the job; false when the device reports a failure.
    bool End() { return painter_.end(); }

    // Called with the box of each drawing; a widget's back buffer uses it to show drawings
    // made outside a paint.
    std::function<void(const Rect&)> onDraw;

    int TextWidth(std::string_view s) override;
    int TextHeight(std::string_view s) override;
    void TextOut(int x, int y, std::string_view s) override;
    void FillRect(const Rect& r) override;
    void Rectangle(const Rect& r) override;
    void LineTo(int x, int y) override;
    void CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect& src) override;

    struct Metrics;

protected:
    void FontChanged() override;

private:
    // A drawing kept on a device without raster operations, for the inversions after it.
    struct Drawing {
        enum class Kind { Fill, Glyphs, Line } kind = Kind::Fill;
        QRect box;  // what it may touch
        QColor color;
        const Metrics* metrics = nullptr;  // Glyphs
        QPoint origin;                     // Glyphs: the first glyph's origin on the baseline
        std::string text;                  // Glyphs
        QLine line;                        // Line
        int width = 0;                     // Line
    };

    const Metrics& CurrentMetrics();
    void Touch(const Rect& r);
    // A glyph image with its top-left corner at `at`, within the clip.
    void DrawGlyph(const QImage& glyph, QPoint at);
    // The primitives of every drawing; on devices without raster operations they are kept.
    void Fill(const QRect& r, const QColor& color);
    void Glyphs(const Metrics& m, QPoint origin, std::string_view s, const QColor& color);
    void Line(const QLine& line, int width, const QColor& color);
    void Draw(const Drawing& d, bool complement);
    void Keep(Drawing d);
    void Invert(const QRect& r);

    QPainter painter_;
    int dpi_;
    bool raster_ = false;
    const Metrics* metrics_ = nullptr;
    // The pixels of an image device of 32-bit pixels, else null.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    QRect bounds_;
    QRegion clip_;
    bool clipping_ = false;
    // The glyph images last drawn with, while their generation lasts.
    void* glyphSet_ = nullptr;
    const Metrics* glyphMetrics_ = nullptr;
    QRgb glyphColor_ = 0;
    std::uint64_t glyphGeneration_ = 0;
    std::vector<Drawing> drawings_;
};

}  // namespace platform
