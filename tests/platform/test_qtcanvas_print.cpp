// The canvas on a printer: a PDF file, read back with poppler, holds the text as text and
// shows inversions as the screen does, although PDF has no raster operations.
#include "PdfPages.h"
#include "desktop/QtCanvas.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Serves both as the printer's resolution and as the one the page is rendered at, so a canvas unit
// is one pixel of the rendered page and the same rectangles fit both pictures.
constexpr int kDpi = 150;

Font Arial(int height, Color color = clBlack)
{
    Font f;
    f.name = "Arial";
    f.height = height;
    f.color = color;
    return f;
}

// Black text, a highlighted word, each partly inverted, and a red frame line across both.
void Draw(Canvas& c)
{
    c.SetFont(Arial(-60));
    c.brush.style = BrushStyle::Clear;
    // The clear brush leaves the ground white, so the inversion below turns that ground black and
    // the glyphs white.
    c.TextOut(20, 20, "Le chat dort");
    c.brush = {MakeColor(255, 255, 0), BrushStyle::Solid};
    c.TextOut(20, 120, "surligne");
    c.pen = {MakeColor(255, 0, 0), PenStyle::Solid, 4};
    c.MoveTo(10, 200);
    c.LineTo(500, 200);
    // Xor with white flips each channel: yellow (255, 255, 0) becomes blue (0, 0, 255) and red
    // becomes cyan. It has to follow the drawing, since it inverts what is already there.
    c.copyMode = CopyMode::Xor;
    const Bitmap white{300, 200, clWhite};
    c.CopyRect({20, 20, 220, 80}, white, {0, 0, 300, 200});
    c.CopyRect({20, 120, 140, 190}, white, {0, 0, 300, 200});
    c.CopyRect({300, 190, 400, 210}, white, {0, 0, 300, 200});
    c.copyMode = CopyMode::Copy;
}

struct Means {
    double red = 0, green = 0, blue = 0;
    double lightShare = 0;  // share of pixels lighter than mid-grey
};

// r must lie within the image and must not be empty, as its pixel count divides the sums. QRect's
// bottom() and right() are inclusive, hence the <= in the loops.
Means MeansOf(const QImage& image, const QRect& r)
{
    Means m;
    int light = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            m.red += qRed(p);
            m.green += qGreen(p);
            m.blue += qBlue(p);
            if (qGray(p) >= 128) ++light;
        }
    }
    const double n = static_cast<double>(r.width()) * r.height();
    m.red /= n;
    m.green /= n;
    m.blue /= n;
    m.lightShare = light / n;
    return m;
}

TEST(QtCanvasPrintTest, InversionsOnAPdfPageLookAsOnAnImage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inversion.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(kDpi);
        // Puts the origin at the paper's corner; an origin inside the margins would shift the
        // drawing against the screen image.
        printer.setFullPage(true);
        QtCanvas canvas(&printer);
        ASSERT_TRUE(canvas.IsActive());
        Draw(canvas);
        ASSERT_TRUE(canvas.End());
    }
    const QImage page = pdfpages::Page(pdf, kDpi);
    ASSERT_FALSE(page.isNull()) << "pdftoppm renders the file";

    QImage screen(page.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QtCanvas canvas(&screen);
        Draw(canvas);
    }

    const struct {
        QRect area;
        const char* what;
    } areas[] = {
        {QRect(20, 20, 200, 60), "inverted black text: white glyphs on black"},
        {QRect(220, 20, 150, 60), "the rest of the line, not inverted"},
        {QRect(20, 120, 120, 70), "an inverted highlight: blue under white glyphs"},
        {QRect(140, 120, 100, 70), "the highlight beyond the inversion"},
        {QRect(300, 190, 100, 20), "an inverted red line: cyan on black"},
    };
    // Averages are compared, not pixels, because poppler and Qt smooth edges differently. A share
    // of 0.05 in the first area is 600 of its 12000 pixels.
    for (const auto& a : areas) {
        const Means p = MeansOf(page, a.area);
        const Means s = MeansOf(screen, a.area);
        EXPECT_NEAR(p.red, s.red, 12) << a.what;
        EXPECT_NEAR(p.green, s.green, 12) << a.what;
        EXPECT_NEAR(p.blue, s.blue, 12) << a.what;
        EXPECT_NEAR(p.lightShare, s.lightShare, 0.05) << a.what;
    }
    // Beyond the likeness: the inverted text is there, as light glyphs on a dark ground.
    const Means text = MeansOf(page, areas[0].area);
    // A line left uninverted would be mostly light and break the upper bound; a plain black box
    // would have no light pixel and break the lower one.
    EXPECT_LT(text.lightShare, 0.8);
    EXPECT_GT(text.lightShare, 0.05);
    const Means highlight = MeansOf(page, areas[2].area);
    // Blue ground and white glyphs both have full blue, while red comes from the glyphs alone; an
    // uninverted yellow highlight would give the reverse.
    EXPECT_GT(highlight.blue, 200);
    EXPECT_LT(highlight.red, 120);

    EXPECT_TRUE(pdfpages::Text(pdf).contains(QStringLiteral("Le chat dort"))) << "text stays text";
}

}  // namespace
