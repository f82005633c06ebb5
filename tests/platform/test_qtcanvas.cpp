#include "platform/QtCanvas.h"

#include <QImage>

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
