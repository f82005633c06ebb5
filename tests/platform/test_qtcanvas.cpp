#include "ScriptedDialogs.h"
#include "desktop/QtCanvas.h"
#include "platform/Win1252.h"

#include <QFontInfo>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace platform;

namespace {

Font Arial(int height)
{
    Font f;
    f.name = "Arial";
    f.height = height;
    f.color = clBlack;
    return f;
}

QImage Blank()
{
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(QtCanvasTest, WidthsAreSumsOfWholePixelAdvances)
{
    QImage img = Blank();
    QtCanvas c(&img);
    for (int h : {-29, -35, -58}) {
        c.SetFont(Arial(h));
        const std::string text = "Le petit chat, l'\xE9l\xE8ve et \x9C" "uf\x85";
        int sum = 0;
        for (char ch : text) sum += c.TextWidth(std::string(1, ch));
        EXPECT_EQ(c.TextWidth(text), sum) << "height " << h;
        EXPECT_EQ(c.TextWidth("AV"), c.TextWidth("A") + c.TextWidth("V")) << "no kerning";
        EXPECT_GT(c.TextWidth("W"), c.TextWidth("i"));
    }
    c.SetFont(Arial(-29));
    EXPECT_EQ(c.TextWidth(""), 0);
    EXPECT_EQ(c.TextWidth("\r"), 0);
    // Arial's cell is a little taller than its character height.
    EXPECT_GE(c.TextHeight("I"), 29);
    EXPECT_LE(c.TextHeight("I"), 36);
}

TEST(QtCanvasTest, AFaceTheMachineLacksIsDrawnWithArialsMetricsAndNothingIsSaid)
{
    ScriptedDialogs dialogs;
    QImage img = Blank();
    QtCanvas c(&img);
    const std::string sample = "Le petit chat boit du lait, l'\xE9l\xE8ve lit.";
    const auto widths = [&](const Font& f) {
        c.SetFont(f);
        std::vector<int> w;
        for (char ch : sample) w.push_back(c.TextWidth(std::string(1, ch)));
        return w;
    };
    const std::vector<int> arial = widths(Arial(-29));
    struct Case {
        const char* name;
        const char* face;  // the installed face that draws it
        bool arialsWidths;
        const char* what;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", true, "Arial through its metric-compatible face"},
        {"Police Introuvable", "Liberation Sans", true, "a face this machine lacks"},
        {"MS Sans Serif", "Liberation Sans", true, "a Windows face that no package here serves"},
        {"Times New Roman", "Liberation Serif", false, "a face the system substitutes itself keeps its substitute"},
        {"OpenDyslexic", "OpenDyslexic", false, "an installed face (fonts-opendyslexic)"},
        {"DejaVu Sans", "DejaVu Sans", false, "the desktop's default face, named, is itself"},
    };
    for (const Case& k : cases) {
        Font f = Arial(-29);
        f.name = k.name;
        EXPECT_EQ(QFontInfo(ToQFont(f)).family().toStdString(), k.face) << k.what;
        EXPECT_EQ(widths(f) == arial, k.arialsWidths) << k.what;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST(QtCanvasTest, GlyphsAreDrawnWhereTheyAreMeasured)
{
    // Drawing a string in one piece gives the same pixels as drawing each character at the
    // sum of the widths before it.
    QImage whole = Blank();
    QImage pieces = Blank();
    const std::string text = "Avez-vous vu \xE7" "a ?";
    {
        QtCanvas c(&whole);
        c.SetFont(Arial(-29));
        c.brush.style = BrushStyle::Clear;
        c.TextOut(10, 20, text);
    }
    {
        QtCanvas c(&pieces);
        c.SetFont(Arial(-29));
        c.brush.style = BrushStyle::Clear;
        int x = 10;
        for (char ch : text) {
            const std::string one(1, ch);
            c.TextOut(x, 20, one);
            x += c.TextWidth(one);
        }
    }
    EXPECT_TRUE(whole == pieces);
    EXPECT_FALSE(whole == Blank()) << "something was drawn";
}

int InkIn(const QImage& img, QRect r)
{
    r &= img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
    }
    return n;
}

TEST(QtCanvasTest, GlyphsOfEverySizeAreDrawnOnImages)
{
    // From the smallest text of the lowest zoom to a 512-point font at the highest: the sizes
    // around Qt's own glyph cache limit (64), around the largest size kept as glyph images
    // (512) and the outlines beyond it. The view is 300 pixels square, its middle on the
    // middle of an "H", whose crossbar crosses the middle column at every size.
    for (int px : {7, 12, 29, 64, 65, 72, 150, 258, 512, 513, 900, 2000, 6090}) {
        QImage img(300, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QtCanvas c(&img);
        c.SetFont(Arial(-px));
        c.brush.style = BrushStyle::Clear;
        const int w = c.TextWidth("H");
        const QRawFont raw = QRawFont::fromFont(ToQFont(c.GetFont()));
        const int ascent = static_cast<int>(std::lround(raw.ascent()));
        const int capHeight = static_cast<int>(std::lround(raw.capHeight()));
        // The cell's top at y, its baseline at y + ascent: the crossbar near half the cap height.
        const int x = 150 - w / 2;
        const int y = 150 - (ascent - capHeight / 2);
        c.TextOut(x, y, "H");
        const QRect cell(x, y, w, c.TextHeight("H"));
        EXPECT_GT(InkIn(img, cell), 0) << px << " pixels: something is drawn in the glyph's cell";
        EXPECT_GT(InkIn(img, QRect(150, 0, 1, 300)), 0) << px << " pixels: the crossbar in the middle of the H";
        EXPECT_EQ(InkIn(img, img.rect()), InkIn(img, cell)) << px << " pixels: nothing outside the cell";
    }
}

TEST(QtCanvasTest, GlyphImagesGiveQtsOwnPixelsWhereQtCachesGlyphs)
{
    // Up to 64 pixels Qt draws glyph runs from its own cache; the canvas's glyph images
    // must give the very same pixels, in any colour.
    const std::string text = "Le ma\xEEtre \xE9" "crit : \xAB O\xF9 ?\xBB AVWgjq\x85";
    for (int px : {9, 20, 29, 41, 64}) {
        for (Color colour : {clBlack, MakeColor(200, 0, 50), MakeColor(30, 144, 255)}) {
            QImage ours(700, 120, QImage::Format_RGB32);
            ours.fill(Qt::white);
            const QImage blank = ours.copy();
            QImage qts = ours.copy();
            QtCanvas c(&ours);
            Font f = Arial(-px);
            f.color = colour;
            c.SetFont(f);
            c.brush.style = BrushStyle::Clear;
            c.TextOut(3, 10, text);

            const QRawFont raw = QRawFont::fromFont(ToQFont(f));
            QList<quint32> glyphs;
            QList<QPointF> positions;
            int x = 3;
            const int baseline = 10 + static_cast<int>(std::lround(raw.ascent()));
            for (char ch : text) {
                const std::string one(1, ch);
                if (ch != ' ') {
                    const QChar unicode(static_cast<char16_t>(Win1252ToUnicode(static_cast<unsigned char>(ch))));
                    glyphs.push_back(raw.glyphIndexesForString(QString(unicode)).value(0));
                    positions.push_back(QPointF(x, baseline));
                }
                x += c.TextWidth(one);
            }
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            QPainter p(&qts);
            p.setPen(ToQColor(colour));
            p.drawGlyphRun(QPointF(0, 0), run);
            p.end();
            EXPECT_TRUE(ours == qts) << px << " pixels, colour " << colour;
            EXPECT_FALSE(ours == blank) << px << " pixels, colour " << colour << ": text was drawn";
        }
    }
}

TEST(QtCanvasTest, GlyphsBlendedIntoImagesGiveThePaintersOwnPixels)
{
    // On images of 32-bit pixels the canvas blends glyph images into the pixels itself; on
    // other devices the painter draws them. Both must give the same pixels, on any
    // background, within a clip of several rectangles and at the image's edges.
    const std::string text = "Le ma\xEEtre \xE9" "crit : \xAB O\xF9 ?\xBB AVWgjq fi\x85";
    const QRegion clip = QRegion(0, 0, 260, 300) + QRegion(300, 40, 200, 25) + QRegion(520, 0, 180, 300);
    for (int px : {13, 29, 64, 90, 200}) {
        for (const bool clipped : {false, true}) {
            for (Color colour : {clBlack, MakeColor(200, 0, 50), MakeColor(250, 250, 250)}) {
                // The image to blend into, and a pixmap that only the painter draws into.
                QImage direct(700, 300, QImage::Format_RGB32);
                QPixmap painted(700, 300);
                ASSERT_EQ(painted.devType(), QInternal::Pixmap);
                for (QPaintDevice* device : {static_cast<QPaintDevice*>(&direct), static_cast<QPaintDevice*>(&painted)}) {
                    QtCanvas c(device);
                    // A background of coloured stripes, then the text across them and past the
                    // image's right and bottom edges.
                    for (int k = 0; k < 14; ++k) {
                        c.brush = {MakeColor(18 * k, 255 - 15 * k, (97 * k) % 256), BrushStyle::Solid};
                        c.FillRect({50 * k, 0, 50 * k + 50, 300});
                    }
                    if (clipped) c.SetClip(clip);
                    Font f = Arial(-px);
                    f.color = colour;
                    c.SetFont(f);
                    c.brush.style = BrushStyle::Clear;
                    c.TextOut(-7, 300 - c.TextHeight("A") / 2, text);
                    c.TextOut(3, 5, text);
                }
                const QImage expected = painted.toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_TRUE(direct == expected) << px << " pixels, colour " << colour << (clipped ? ", clipped" : "");
            }
        }
    }
}

TEST(QtCanvasTest, GlyphsPastTheImageBudgetAreMadeAgain)
{
    // The printable characters at 500 pixels take more than the canvas keeps of glyph
    // images: the images are dropped while the string is drawn and made again, and the
    // glyphs drawn after that (the last ones, the only ones inside the image) are still right.
    std::string text;
    for (int b = 33; b < 256; ++b) {
        if (b < 127 || b >= 192) text += static_cast<char>(b);
    }
    QImage direct(600, 600, QImage::Format_RGB32);
    QPixmap painted(600, 600);
    for (QPaintDevice* device : {static_cast<QPaintDevice*>(&direct), static_cast<QPaintDevice*>(&painted)}) {
        QtCanvas c(device);
        c.brush = {MakeColor(255, 255, 200), BrushStyle::Solid};
        c.FillRect({0, 0, 600, 600});
        c.SetFont(Arial(-500));
        c.brush.style = BrushStyle::Clear;
        c.TextOut(560 - c.TextWidth(text), 20, text);
    }
    const QImage expected = painted.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(direct == expected);
    EXPECT_LT(direct.pixelColor(300, 300).lightness(), 250) << "the last glyphs were drawn";
}

TEST(QtCanvasTest, XorInversionTwiceRestoresThePixels)
{
    QImage img = Blank();
    const QImage before = [&] {
        QtCanvas c(&img);
        c.SetFont(Arial(-29));
        c.brush = {MakeColor(255, 255, 0), BrushStyle::Solid};
        c.TextOut(5, 5, "Bonjour");
        return img.copy();
    }();
    const Bitmap white{300, 200, clWhite};
    QtCanvas c(&img);
    c.copyMode = CopyMode::Xor;
    c.CopyRect({5, 5, 60, 30}, white, {0, 0, 300, 200});
    EXPECT_EQ(QColor(img.pixel(6, 6)), QColor(0, 0, 255)) << "yellow turns blue";
    EXPECT_EQ(QColor(img.pixel(70, 50)), QColor(Qt::white)) << "outside the rectangle nothing changes";
    c.CopyRect({5, 5, 60, 30}, white, {0, 0, 300, 200});
    EXPECT_TRUE(img == before);
}

TEST(QtCanvasTest, OpaqueTextFillsItsCellWithTheBrush)
{
    QImage img = Blank();
    QtCanvas c(&img);
    c.SetFont(Arial(-20));
    c.brush = {MakeColor(0, 255, 0), BrushStyle::Solid};
    c.TextOut(0, 0, "  ");
    const int w = c.TextWidth("  ");
    EXPECT_EQ(QColor(img.pixel(w - 1, c.TextHeight(" ") - 1)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(img.pixel(w, 0)), QColor(Qt::white));
}

}  // namespace
