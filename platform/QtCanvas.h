// The canvas of the desktop: a QPainter on an image, a widget's back buffer or a printer.
//
// Every font gets a table of whole-pixel advances for the 256 Windows-1252 characters, built
// once and shared by all canvases on devices of the same resolution; widths are sums from
// that table and glyphs are drawn at exactly those positions. On images every glyph of every
// size is drawn, from a bounded cache of glyph images (see QtCanvas.cpp), the small ones
// blended by the canvas itself straight into the pixels of 32-bit images, with the painter's
// own arithmetic and clip; printers get glyph runs.
#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <array>
#include <functional>
#include <memory>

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
    const Metrics& CurrentMetrics();
    void Touch(const Rect& r);
    // A glyph image with its top-left corner at `at`, within the clip.
    void DrawGlyph(const QImage& glyph, QPoint at);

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
};

}  // namespace platform
