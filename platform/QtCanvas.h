// The canvas of the desktop: a QPainter on an image, a widget's back buffer or a printer.
//
// Every font gets a table of whole-pixel advances for the 256 Windows-1252 characters, built
// once and shared by all canvases on devices of the same resolution; widths are sums from
// that table and glyphs are drawn at exactly those positions. On images every glyph of every
// size is drawn, from a bounded cache of glyph images (see QtCanvas.cpp); printers get glyph
// runs.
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

    QPainter painter_;
    int dpi_;
    bool raster_ = false;
    const Metrics* metrics_ = nullptr;
};

}  // namespace platform
