// A recorded page replays exactly the drawing calls made on it, measured by its measuring
// canvas.
#include "platform/FixedCanvas.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A bit of everything the view draws, with state changes between the calls.
void Draw(Canvas& c)
{
    Font big = c.GetFont();
    big.height = -40;
    big.color = clRed;
    c.SetFont(big);
    c.brush = {MakeColor(255, 255, 0), BrushStyle::Solid};
    c.TextOut(10, 20, "ab cd");
    c.SetFontColor(clBlue);  // a colour alone is no new font
    c.brush.style = BrushStyle::Clear;
    // The position depends on a measurement, so a recording canvas that measured differently from
    // the direct one would show up as a different rectangle in the replay.
    c.TextOut(10 + c.TextWidth("ab cd"), 20, "ef");
    c.pen = {MakeColor(0, 128, 0), PenStyle::Solid, 2};
    c.MoveTo(10, 58);
    c.LineTo(200, 58);
    c.LineTo(200, 20);
    // Changes the style alone; colour and width stay as set above, and the comparison of pens
    // covers them too.
    c.pen.style = PenStyle::Clear;
    c.FillRect({0, 0, 5, 5});
    c.pen = {clRed, PenStyle::Solid, 1};
    c.Rectangle({1, 2, 3, 4});
    c.copyMode = CopyMode::Xor;
    c.CopyRect({10, 20, 60, 58}, Bitmap{300, 200, clWhite}, {0, 0, 300, 200});
    c.copyMode = CopyMode::Copy;
}

// The same drawing goes once straight to a canvas and once through a recording. The direct run is
// the reference, and each operation is compared together with the pen, brush, font and copy mode
// in force when it was made.
TEST(RecordingCanvasTest, ReplayGivesTheTargetTheSameCallsInTheSameState)
{
    FixedCanvas direct;
    Draw(direct);

    FixedCanvas measure;
    RecordingCanvas page(measure);
    Draw(page);
    EXPECT_TRUE(measure.ops.empty()) << "the measuring canvas draws nothing";

    FixedCanvas target;
    page.ReplayOn(target);
    // Must stop the test on a mismatch, since the loop indexes both lists by the direct one's
    // size.
    ASSERT_EQ(target.ops.size(), direct.ops.size());
    for (std::size_t k = 0; k < direct.ops.size(); ++k) {
        const FixedCanvas::Op& a = direct.ops[k];
        const FixedCanvas::Op& b = target.ops[k];
        EXPECT_EQ(b.kind, a.kind) << k;
        EXPECT_EQ(b.rect, a.rect) << k;
        EXPECT_EQ(b.text, a.text) << k;
        EXPECT_EQ(b.pen, a.pen) << k;
        EXPECT_EQ(b.brush, a.brush) << k;
        EXPECT_EQ(b.font, a.font) << k;
        EXPECT_EQ(b.copyMode, a.copyMode) << k;
    }
}

TEST(RecordingCanvasTest, MeasuresWithTheMeasuringCanvasInItsOwnFont)
{
    FixedCanvas measure;
    // The width is given for a height of 20 and grows with the font: at height 40 "W" takes 30 *
    // 40 / 20 = 60, and "a", 10 by default, takes 20.
    measure.SetCharWidth('W', 30);
    RecordingCanvas page(measure);
    Font f = page.GetFont();
    f.height = -40;
    page.SetFont(f);
    EXPECT_EQ(page.TextWidth("aW"), 20 + 60);
    EXPECT_EQ(page.TextHeight("aW"), 40);
    // Measuring again after a font change shows that the recording passes its current font on
    // before it measures.
    f.height = -20;
    page.SetFont(f);
    EXPECT_EQ(page.TextWidth("aW"), 10 + 30) << "the font of the moment, not the one of the first call";
}

}  // namespace
