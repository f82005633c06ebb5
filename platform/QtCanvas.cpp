#include "platform/QtCanvas.h"

#include "platform/Win1252.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace platform {

struct QtCanvas::Metrics {
    QFont font;
    QRawFont raw;
    std::array<int, 256> advance{};
    std::array<quint32, 256> glyph{};
    int cellHeight = 0;
    int ascent = 0;
};

namespace {

using MetricsKey = std::tuple<std::string, int, std::uint8_t, int>;

QFont MakeQFont(const Font& f, int pixelSize)
{
    QFont q(QString::fromStdString(f.name));
    q.setPixelSize(std::max(1, pixelSize));
    q.setBold(f.Bold());
    q.setItalic(f.Italic());
    q.setUnderline(f.Underline());
    q.setStrikeOut(f.StrikeOut());
    q.setKerning(false);
    q.setStyleStrategy(QFont::PreferDefault);
    return q;
}

// The pixel size of the em square. A negative height is the character height, that is the
// em; a positive one is the cell height, which is ascent plus descent.
int PixelSizeFor(const Font& f, int dpi)
{
    if (f.height < 0) return -f.height;
    if (f.height > 0) {
        const QFont probe = MakeQFont(f, 100);
        QFontMetrics m(probe);
        const int cell = std::max(1, m.height());
        return std::max(1, static_cast<int>(std::lround(f.height * 100.0 / cell)));
    }
    return std::max(1, MulDiv(f.Size() > 0 ? f.Size() : 8, dpi, 72));
}

const QtCanvas::Metrics& MetricsFor(const Font& f, int dpi)
{
    static std::mutex mutex;
    static std::map<MetricsKey, std::unique_ptr<QtCanvas::Metrics>> cache;
    std::lock_guard lock(mutex);
    MetricsKey key{f.name, f.height, static_cast<std::uint8_t>(f.style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)), dpi};
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;

    auto m = std::make_unique<QtCanvas::Metrics>();
    m->font = MakeQFont(f, PixelSizeFor(f, dpi));
    QFontMetrics fm(m->font);
    m->cellHeight = fm.height();
    m->ascent = fm.ascent();
    m->raw = QRawFont::fromFont(m->font);
    QString all;
    for (int b = 0; b < 256; ++b) all += QChar(static_cast<char16_t>(Win1252ToUnicode(static_cast<unsigned char>(b))));
    const QList<quint32> glyphs = m->raw.isValid() ? m->raw.glyphIndexesForString(all) : QList<quint32>();
    for (int b = 0; b < 256; ++b) {
        const QChar ch = all.at(b);
        m->advance[b] = (b == 13 || b == 10) ? 0 : fm.horizontalAdvance(ch);
        m->glyph[b] = b < glyphs.size() ? glyphs[b] : 0;
    }
    // Control characters have no glyph and no width, except tab which is one space wide.
    m->advance[9] = m->advance[32];
    for (int b = 0; b < 32; ++b) {
        if (b != 9) m->advance[b] = 0;
    }
    return *cache.emplace(key, std::move(m)).first->second;
}

// Glyphs drawn on images, as coloured images made from the font's own alpha maps.
//
// Qt 6.4 caches glyph images only up to 64 pixels and fills the outlines of larger ones, ten
// milliseconds and more for a screen of text at the view's higher zooms; raising its limit
// (QT_MAX_CACHED_GLYPH_SIZE) makes it draw nothing at all for them. The alpha map of a glyph,
// blended at a whole-pixel position, gives exactly the pixels of Qt's own cached drawing, so
// the canvas keeps those images itself for every size up to kLargestImageGlyph. Their total
// size is bounded: when a new image would pass the budget, all are dropped and made again
// as they are needed.
constexpr int kLargestImageGlyph = 512;                       // pixel size of the em
constexpr std::size_t kGlyphImageBudget = 32u * 1024u * 1024u;  // bytes

struct GlyphImage {
    QImage image;  // premultiplied, in the text colour; null for a glyph without ink
    QPoint offset;  // of the image's top-left corner from the glyph's origin on the baseline
};

class GlyphImages {
public:
    GlyphImage Get(const QtCanvas::Metrics& m, quint32 glyph, QRgb color)
    {
        std::lock_guard lock(mutex_);
        const Key key{&m, glyph, color};
        auto it = images_.find(key);
        if (it != images_.end()) return it->second;
        GlyphImage g = Make(m, glyph, color);
        const std::size_t size = static_cast<std::size_t>(g.image.sizeInBytes()) + sizeof(GlyphImage) + 64;
        if (bytes_ + size > kGlyphImageBudget) {
            images_.clear();
            bytes_ = 0;
        }
        bytes_ += size;
        return images_.emplace(key, std::move(g)).first->second;
    }

private:
    using Key = std::tuple<const QtCanvas::Metrics*, quint32, QRgb>;

    static GlyphImage Make(const QtCanvas::Metrics& m, quint32 glyph, QRgb color)
    {
        GlyphImage g;
        const QImage alpha = m.raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_Alpha8);
        if (alpha.isNull() || alpha.width() == 0 || alpha.height() == 0) return g;
        const QRectF box = m.raw.boundingRect(glyph);
        g.offset = QPoint(static_cast<int>(std::lround(box.x())), static_cast<int>(std::lround(box.y())));
        g.image = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        const int r = qRed(color), gr = qGreen(color), b = qBlue(color);
        for (int y = 0; y < alpha.height(); ++y) {
            const uchar* a = alpha.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(g.image.scanLine(y));
            for (int x = 0; x < alpha.width(); ++x) {
                const int k = a[x];
                out[x] = qRgba((r * k + 127) / 255, (gr * k + 127) / 255, (b * k + 127) / 255, k);
            }
        }
        return g;
    }

    std::mutex mutex_;
    std::map<Key, GlyphImage> images_;
    std::size_t bytes_ = 0;
};

GlyphImages& TheGlyphImages()
{
    static GlyphImages images;
    return images;
}

}  // namespace

QFont ToQFont(const Font& f) { return MetricsFor(f, PixelsPerInch()).font; }

QColor ToQColor(Color c)
{
    const Color rgb = ColorToRGB(c);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

QtCanvas::QtCanvas(QPaintDevice* device) : painter_(device), dpi_(device->logicalDpiY())
{
    // Printers and vector devices get the glyphs as glyphs; images get pixels.
    const QPaintEngine* engine = painter_.paintEngine();
    raster_ = engine && engine->type() == QPaintEngine::Raster;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() = default;

void QtCanvas::SetClip(const QRegion& region) { painter_.setClipRegion(region); }

void QtCanvas::ClearClip() { painter_.setClipping(false); }

void QtCanvas::Touch(const Rect& r)
{
    if (onDraw) onDraw(r);
}

void QtCanvas::FontChanged() { metrics_ = nullptr; }

const QtCanvas::Metrics& QtCanvas::CurrentMetrics()
{
    if (!metrics_) metrics_ = &MetricsFor(font_, dpi_);
    return *metrics_;
}

int QtCanvas::TextWidth(std::string_view s)
{
    const Metrics& m = CurrentMetrics();
    int w = 0;
    for (unsigned char b : s) w += m.advance[b];
    return w;
}

int QtCanvas::TextHeight(std::string_view) { return CurrentMetrics().cellHeight; }

void QtCanvas::TextOut(int x, int y, std::string_view s)
{
    const Metrics& m = CurrentMetrics();
    const int w = TextWidth(s);
    const Rect cell{x, y, x + w, y + m.cellHeight};
    if (brush.style == BrushStyle::Solid) Fill(QRect(x, y, w, m.cellHeight), ToQColor(brush.color));
    if (m.raw.isValid()) {
        const QColor color = ToQColor(font_.color);
        const int baseline = y + m.ascent;
        if (raster_ && m.font.pixelSize() <= kLargestImageGlyph) {
            GlyphImages& images = TheGlyphImages();
            int gx = x;
            for (unsigned char b : s) {
                if (m.advance[b] > 0 && b != 32 && b != 160) {
                    const GlyphImage g = images.Get(m, m.glyph[b], color.rgb());
                    if (!g.image.isNull()) painter_.drawImage(QPoint(gx + g.offset.x(), baseline + g.offset.y()), g.image);
                }
                gx += m.advance[b];
            }
        } else if (raster_) {
            // Glyphs too large to keep as images are filled from their outlines, whatever limit
            // Qt's own glyph cache was given.
            painter_.save();
            painter_.setRenderHint(QPainter::Antialiasing, true);
            int gx = x;
            for (unsigned char b : s) {
                if (m.advance[b] > 0 && b != 32 && b != 160)
                    painter_.fillPath(m.raw.pathForGlyph(m.glyph[b]).translated(gx, baseline), color);
                gx += m.advance[b];
            }
            painter_.restore();
        } else {
            Glyphs(m, QPoint(x, baseline), s, color);
        }
        const QFontMetrics fm(m.font);
        if (font_.Underline() || font_.StrikeOut()) {
            const int lw = std::max(1, fm.lineWidth());
            if (font_.Underline()) Fill(QRect(x, y + m.ascent + fm.underlinePos(), w, lw), color);
            if (font_.StrikeOut()) Fill(QRect(x, y + m.ascent - fm.strikeOutPos(), w, lw), color);
        }
    }
    Touch(cell);
}

void QtCanvas::FillRect(const Rect& r)
{
    if (r.IsEmpty()) return;
    if (brush.style == BrushStyle::Solid) Fill(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(brush.color));
    Touch(r);
}

void QtCanvas::Rectangle(const Rect& r)
{
    if (r.IsEmpty()) return;
    FillRect(r);
    if (pen.style == PenStyle::Solid && pen.width > 0) {
        const QColor c = ToQColor(pen.color);
        const int w = std::min({pen.width, r.Width(), r.Height()});
        Fill(QRect(r.left, r.top, r.Width(), w), c);
        Fill(QRect(r.left, r.bottom - w, r.Width(), w), c);
        Fill(QRect(r.left, r.top, w, r.Height()), c);
        Fill(QRect(r.right - w, r.top, w, r.Height()), c);
    }
    Touch(r);
}

void QtCanvas::LineTo(int x, int y)
{
    if (pen.style == PenStyle::Solid && pen.width > 0) {
        Line(QLine(penPos_.x, penPos_.y, x, y), pen.width, ToQColor(pen.color));
        const int half = pen.width;
        Touch({std::min(penPos_.x, x) - half, std::min(penPos_.y, y) - half, std::max(penPos_.x, x) + half + 1,
               std::max(penPos_.y, y) + half + 1});
    }
    penPos_ = {x, y};
}

void QtCanvas::CopyRect(const Rect& dest, const Bitmap& bitmap, const Rect&)
{
    if (dest.IsEmpty()) return;
    const QRect q(dest.left, dest.top, dest.Width(), dest.Height());
    const QColor c = ToQColor(bitmap.fill);
    if (copyMode == CopyMode::Xor && raster_) {
        painter_.save();
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_.fillRect(q, c);
        painter_.restore();
    } else if (copyMode == CopyMode::Xor) {
        // The view inverts with a white image only, which XOR turns into the complement.
        Invert(q);
    } else {
        Fill(q, c);
    }
    Touch(dest);
}

void QtCanvas::Fill(const QRect& r, const QColor& color)
{
    Drawing d;
    d.box = r;
    d.color = color;
    Draw(d, false);
    Keep(std::move(d));
}

void QtCanvas::Glyphs(const Metrics& m, QPoint origin, std::string_view s, const QColor& color)
{
    int w = 0;
    for (unsigned char b : s) w += m.advance[b];
    // Ink may reach beyond the cell: italics, accents, descenders.
    const int reach = m.cellHeight;
    Drawing d;
    d.kind = Drawing::Kind::Glyphs;
    d.box = QRect(origin.x() - reach, origin.y() - m.ascent - reach, w + 2 * reach, 3 * reach);
    d.color = color;
    d.metrics = &m;
    d.origin = origin;
    d.text = std::string(s);
    Draw(d, false);
    Keep(std::move(d));
}

void QtCanvas::Line(const QLine& line, int width, const QColor& color)
{
    Drawing d;
    d.kind = Drawing::Kind::Line;
    d.box = QRect(line.p1(), line.p2()).normalized().adjusted(-width, -width, width + 1, width + 1);
    d.color = color;
    d.line = line;
    d.width = width;
    Draw(d, false);
    Keep(std::move(d));
}

void QtCanvas::Keep(Drawing d)
{
    if (!raster_) drawings_.push_back(std::move(d));
}

void QtCanvas::Draw(const Drawing& d, bool complement)
{
    const QColor color = complement ? QColor(255 - d.color.red(), 255 - d.color.green(), 255 - d.color.blue()) : d.color;
    switch (d.kind) {
    case Drawing::Kind::Fill: painter_.fillRect(d.box, color); break;
    case Drawing::Kind::Line: {
        QPen p(color);
        p.setWidth(d.width);
        p.setCapStyle(Qt::FlatCap);
        painter_.setPen(p);
        painter_.drawLine(d.line);
        break;
    }
    case Drawing::Kind::Glyphs: {
        const Metrics& m = *d.metrics;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(static_cast<qsizetype>(d.text.size()));
        positions.reserve(static_cast<qsizetype>(d.text.size()));
        int gx = d.origin.x();
        for (unsigned char b : d.text) {
            if (m.advance[b] > 0 && b != 32 && b != 160) {
                glyphs.push_back(m.glyph[b]);
                positions.push_back(QPointF(gx, d.origin.y()));
            }
            gx += m.advance[b];
        }
        QGlyphRun run;
        run.setRawFont(m.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter_.setPen(color);
        painter_.drawGlyphRun(QPointF(0, 0), run);
        break;
    }
    }
}

void QtCanvas::Invert(const QRect& r)
{
    painter_.save();
    painter_.setClipRect(r, Qt::IntersectClip);
    painter_.fillRect(r, Qt::black);
    for (const Drawing& d : drawings_) {
        if (d.box.intersects(r)) Draw(d, true);
    }
    painter_.restore();
}

}  // namespace platform
