#include "desktop/QtCanvas.h"

#include "platform/Win1252.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif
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

// The face that draws a font of this name. A document may name a face that this machine
// lacks (it was prepared where that face is installed); its text is then drawn with Arial's
// metrics, which the program's documents are made with (Liberation Sans here), rather than
// with the desktop's default face, whose other widths would move every line. Nothing is
// said, and the document keeps the name. A name that the system serves through a
// substitute of its own (Arial, Times New Roman) keeps that substitute.
QString DrawnFamily(const std::string& name)
{
    const QString family = QString::fromStdString(name);
    if (family.isEmpty() || QFontDatabase::hasFamily(family)) return family;
    // What the desktop draws for a name it knows nothing of.
    static const QString unknown = QFontInfo(QFont(QStringLiteral("qor: no such face"))).family();
    return QFontInfo(QFont(family)).family() == unknown ? QStringLiteral("Arial") : family;
}

QFont MakeQFont(const Font& f, int pixelSize)
{
    QFont q(DrawnFamily(f.name));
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
// the canvas keeps those images itself for every size up to kLargestImageGlyph, one set of
// 256 per font and colour. Their total size is bounded: when a new image would pass the
// budget, the other sets are dropped (and, if that is not enough, the other images of its
// own set), and made again as they are needed.
constexpr int kLargestImageGlyph = 512;
constexpr int kWidestBlendedGlyph = 24;                       // pixel size of the em
constexpr std::size_t kGlyphImageBudget = 32u * 1024u * 1024u;  // bytes

struct GlyphImage {
    QImage image;  // premultiplied, in the text colour; null for a glyph without ink
    QPoint offset;  // of the image's top-left corner from the glyph's origin on the baseline
};

// The images of the 256 characters of one font in one colour, made as they are drawn.
struct GlyphSet {
    std::array<GlyphImage, 256> images;
    std::array<bool, 256> made{};
    std::size_t bytes = 0;
};

class GlyphImages {
public:
    // Held while a string is drawn: sets and images stay where they are meanwhile.
    std::mutex mutex;

    // The set of this font and colour. It lives until the number that Generation() gives
    // changes.
    GlyphSet& Set(const QtCanvas::Metrics& m, QRgb color)
    {
        std::unique_ptr<GlyphSet>& set = sets_[{&m, color}];
        if (!set) set = std::make_unique<GlyphSet>();
        return *set;
    }
    std::uint64_t Generation() const { return generation_; }

    const GlyphImage& Get(GlyphSet& set, const QtCanvas::Metrics& m, unsigned char b, QRgb color)
    {
        if (set.made[b]) return set.images[b];
        GlyphImage g = Make(m, m.glyph[b], color);
        const std::size_t size = static_cast<std::size_t>(g.image.sizeInBytes()) + sizeof(GlyphImage) + 64;
        if (bytes_ + size > kGlyphImageBudget) {
            for (auto it = sets_.begin(); it != sets_.end();) {
                if (it->second.get() == &set) {
                    ++it;
                    continue;
                }
                bytes_ -= it->second->bytes;
                it = sets_.erase(it);
            }
            if (bytes_ + size > kGlyphImageBudget) {
                set.images = {};
                set.made = {};
                bytes_ -= set.bytes;
                set.bytes = 0;
            }
            ++generation_;
        }
        bytes_ += size;
        set.bytes += size;
        set.images[b] = std::move(g);
        set.made[b] = true;
        return set.images[b];
    }

private:
    using Key = std::pair<const QtCanvas::Metrics*, QRgb>;

    static GlyphImage Make(const QtCanvas::Metrics& m, quint32 glyph, QRgb color)
    {
        GlyphImage g;
        const QImage alpha = m.raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_Alpha8);
        if (alpha.isNull() || alpha.width() == 0 || alpha.height() == 0) return g;
        const QRectF box = m.raw.boundingRect(glyph);
        g.offset = QPoint(static_cast<int>(std::lround(box.x())), static_cast<int>(std::lround(box.y())));
        // Rows are padded with clear pixels to whole blocks of four, which the blend takes at
        // once; clear pixels change nothing.
        g.image = QImage((alpha.width() + 3) / 4 * 4, alpha.height(), QImage::Format_ARGB32_Premultiplied);
        g.image.fill(Qt::transparent);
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

    std::map<Key, std::unique_ptr<GlyphSet>> sets_;
    std::size_t bytes_ = 0;
    std::uint64_t generation_ = 0;
};

// Qt's own blend of a premultiplied pixel over another (source over destination), to the bit.
inline quint32 ByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time on processors that have AVX2, with the arithmetic of the four-pixel
// blend below (each 128-bit half is unpacked and packed back in its own place); returns how
// many pixels of the row it blended.
__attribute__((target("avx2"))) int BlendRowAvx2(const quint32* src, quint32* dst, int width)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(0xff);
    const __m256i half = _mm256_set1_epi16(0x80);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const unsigned clear = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, zero)));
        if ((clear & 0x88888888u) == 0x88888888u) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        __m256i parts[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i d16 = h == 0 ? _mm256_unpacklo_epi8(d, zero) : _mm256_unpackhi_epi8(d, zero);
            const __m256i s16 = h == 0 ? _mm256_unpacklo_epi8(s, zero) : _mm256_unpackhi_epi8(s, zero);
            const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m256i t = _mm256_mullo_epi16(d16, _mm256_sub_epi16(ones, alpha));
            t = _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half);
            parts[h] = _mm256_srli_epi16(t, 8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_add_epi8(s, _mm256_packus_epi16(parts[0], parts[1])));
    }
    return x;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Blends the part `area` of a glyph image whose top-left corner is at `at` into 32-bit
// pixels, as the raster engine's drawImage does (source over destination, to the bit).
// Four pixels at a time where the processor allows it, with the same arithmetic as one by
// one (which also leaves a pixel under clear ink as it was and puts solid ink as it is);
// clear blocks, a good part of a glyph's box, are skipped.
void BlendGlyph(uchar* bits, qsizetype bytesPerLine, const QImage& glyph, QPoint at, const QRect& area)
{
    const int width = area.width();
    const uchar* glyphBits = glyph.constBits();
    const qsizetype glyphBytesPerLine = glyph.bytesPerLine();
#if defined(__x86_64__) && defined(__GNUC__)
    const bool avx2 = HasAvx2();
#endif
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(glyphBits + (y - at.y()) * glyphBytesPerLine) + (area.left() - at.x());
        auto* dst = reinterpret_cast<quint32*>(bits + y * bytesPerLine) + area.left();
        int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (avx2) x = BlendRowAvx2(src, dst, width);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i ones = _mm_set1_epi16(0xff);
        const __m128i half = _mm_set1_epi16(0x80);
        const auto mul = [&](__m128i d16, __m128i s16) {
            // Each channel of d times 255 - the alpha of its pixel, divided by 255 as Qt does.
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            __m128i t = _mm_mullo_epi16(d16, _mm_sub_epi16(ones, alpha));
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
            return _mm_srli_epi16(t, 8);
        };
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) & 0x8888) == 0x8888) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            const __m128i lo = mul(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
            const __m128i hi = mul(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi8(s, _mm_packus_epi16(lo, hi)));
        }
#endif
        for (; x < width; ++x) {
            const quint32 s = src[x];
            const quint32 alpha = s >> 24;
            if (alpha == 0) continue;
            dst[x] = alpha == 255 ? s : s + ByteMul(dst[x], 255 - alpha);
        }
    }
}

GlyphImages& TheGlyphImages()
{
    static GlyphImages images;
    return images;
}

}  // namespace

// The font alone: a window's control takes it without the glyph table that drawing needs.
QFont ToQFont(const Font& f) { return MakeQFont(f, PixelSizeFor(f, PixelsPerInch())); }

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
    // On an image of 32-bit pixels glyphs are blended straight into the pixels that the
    // painter draws into (its begin detached the image, so they are its pixels).
    if (raster_ && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        if (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied) {
            bits_ = image->bits();
            bytesPerLine_ = image->bytesPerLine();
            bounds_ = image->rect();
        }
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() = default;

void QtCanvas::SetClip(const QRegion& region)
{
    painter_.setClipRegion(region);
    clip_ = region;
    clipping_ = true;
}

void QtCanvas::ClearClip()
{
    painter_.setClipping(false);
    clip_ = QRegion();
    clipping_ = false;
}

void QtCanvas::DrawGlyph(const QImage& glyph, QPoint at)
{
    // The painter's own blend takes wide rows faster; what a call of it costs besides tells
    // on small glyphs only.
    if (!bits_ || glyph.width() > kWidestBlendedGlyph) {
        painter_.drawImage(at, glyph);
        return;
    }
    const QRect box = QRect(at, glyph.size()) & bounds_;
    if (box.isEmpty()) return;
    if (!clipping_) {
        BlendGlyph(bits_, bytesPerLine_, glyph, at, box);
        return;
    }
    if (!clip_.boundingRect().intersects(box)) return;
    for (const QRect& r : clip_) {
        const QRect part = box & r;
        if (!part.isEmpty()) BlendGlyph(bits_, bytesPerLine_, glyph, at, part);
    }
}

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
            std::lock_guard lock(images.mutex);
            const QRgb rgb = color.rgb();
            if (!glyphSet_ || glyphMetrics_ != &m || glyphColor_ != rgb || glyphGeneration_ != images.Generation()) {
                glyphSet_ = &images.Set(m, rgb);
                glyphMetrics_ = &m;
                glyphColor_ = rgb;
            }
            GlyphSet& set = *static_cast<GlyphSet*>(glyphSet_);
            int gx = x;
            for (unsigned char b : s) {
                if (m.advance[b] > 0 && b != 32 && b != 160) {
                    const GlyphImage& g = images.Get(set, m, b, rgb);
                    if (!g.image.isNull()) DrawGlyph(g.image, QPoint(gx + g.offset.x(), baseline + g.offset.y()));
                }
                gx += m.advance[b];
            }
            glyphGeneration_ = images.Generation();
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
