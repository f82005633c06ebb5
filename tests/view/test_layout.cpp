#include "LayoutFixture.h"

#include <cmath>

using platform::Rect;

namespace {

struct LayoutTest : LayoutFixture {};

// "abcd efgh ijkl" breaks at its spaces into "abcd " (1..5), "efgh " (6..10) and
// "ijkl" CR (11..15); lines are 20 pixels high and start at x0 = 20, y0 = 20.
TEST_F(LayoutTest, HitTestingAboveInBetweenAndBelowLines)
{
    Doc("abcd efgh ijkl\r");
    struct Case {
        int spacing, x, y, expected;
        const char* what;
    };
    const Case cases[] = {
        {0, 50, 19, -1, "above the first line"},
        {0, 25, 25, 1, "inside the first character"},
        {0, 30, 25, 1, "on the right edge of the first character"},
        {0, 31, 25, 2, "just past it"},
        {0, 20, 25, 0, "on x0 of the first line"},
        {0, 5, 25, 0, "in the left margin of line 1"},
        {0, 5, 45, 5, "in the left margin of line 2: the last character of line 1"},
        {0, 5, 65, 10, "in the left margin of line 3: the last character of line 2"},
        {0, 95, 25, 6, "right of a line broken at a space: the next line's first character"},
        {0, 130, 65, 15, "right of a line that ends with a CR: the CR"},
        {0, 25, 80, 14, "below the last line: the character before the closing CR"},
        {0, 25, 399, 14, "far below"},
        {10, 25, 45, 1, "in the spacing gap under line 1"},
        {10, 25, 49, 1, "in the last pixel of that gap"},
        {10, 25, 50, 6, "in the top pixel of line 2"},
        {10, 25, 105, 11, "in the gap under the last line"},
        {10, 25, 110, 14, "below the last line's band"},
    };
    for (const Case& c : cases) {
        PlaceSettingsField(view, &ViewSettings::lineSpacing, c.spacing);
        EXPECT_EQ(view.PosAtPoint(c.x, c.y), c.expected) << c.what;
        view.SetLayoutPath(LayoutPath::PlainWalk);
        EXPECT_EQ(view.PosAtPoint(c.x, c.y), c.expected) << c.what << " (plain walk)";
        view.SetLayoutPath(LayoutPath::LineTable);
    }
}

TEST_F(LayoutTest, LinesBreakAtSpacesHyphensAndInsideLongWords)
{
    struct Case {
        const char* text;
        int start;
        int expectedLast;
        const char* what;
    };
    const Case cases[] = {
        {"abcdefg h\r", 1, 8, "a space that reaches the limit stays at the end of its line"},
        {"abcd-efgh\r", 1, 5, "a hyphen stays at the end of the line before the break"},
        {"abcdefghijklmnop\r", 1, 8, "a long word ending exactly on the limit keeps its eighth character"},
        {"abcdefghijklmnop\r", 9, 17, "its rest fits with the closing CR"},
        {"ab cdefghijklmnop\r", 4, 11, "a long word on its own line is cut after the last fitting character"},
        {"ab\rcd\r", 1, 3, "a line ends with its CR"},
        {"abcdefgh\r", 1, 9, "a CR right after a full line stays on it"},
    };
    for (const Case& c : cases) {
        Doc(c.text);
        EXPECT_EQ(view.FitLine(c.start, view.MarginPx(), view.WidthLimit(), 1.0, host.canvas).last, c.expectedLast)
            << c.what;
    }

    // Characters 15 pixels wide: the sixth ends at 110, past the limit, so the line keeps five.
    host.canvas.SetCharWidth('w', 15);
    Doc("wwwwwwwwwwww\r");
    const LineFit fit = view.FitLine(1, 20, 100, 1.0, host.canvas);
    EXPECT_EQ(fit.last, 5);
    EXPECT_EQ(fit.height, 20);
    EXPECT_EQ(view.CharRect(6).left, 20) << "the sixth character starts the next line";
    EXPECT_EQ(view.CharRect(6).top, 40);
}

TEST_F(LayoutTest, EveryLineHoldsACharacterWhenNothingFits)
{
    // A view so narrow that the limit lies left of x0: one character per line, each with its
    // height, and the layout still ends.
    host.size = {30, 400};
    Doc("ab cd\r");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(view.CharRect(i).top, 20 + 20 * (i - 1)) << "character " << i;
        EXPECT_EQ(view.CharRect(i).left, 20);
    }
    EXPECT_EQ(view.PosAtPoint(25, 65), 3);

    // At the highest zoom a long word of the main window's narrowest view is cut into pieces
    // of what fits.
    host.size = {300, 400};
    PlaceSettingsField(view, &ViewSettings::zoom, std::pow(1.2, 12));  // characters 89 pixels wide, m = 178, W = -56
    Doc("anticonstitutionnellement\r");
    EXPECT_EQ(view.FitLine(1, view.MarginPx(), view.WidthLimit(), view.zoom(), host.canvas).last, 1);
    EXPECT_EQ(view.CharRect(25).top, view.TopPx() + 24 * 178);
}

TEST_F(LayoutTest, ConsecutiveLineEndsSkipOneCR)
{
    PlaceSettingsField(view, &ViewSettings::lineSpacing, 10);
    struct Case {
        const char* text;
        int i;
        Rect expected;
        const char* what;
    };
    const Case cases[] = {
        {"ab\r\rcd\r", 5, {20, 50, 30, 70}, "two line ends: no empty line between"},
        {"ab\r\rcd\r", 4, {20, 50, 30, 70}, "the skipped CR takes the place of the next line's start"},
        {"ab\r\r\rcd\r", 5, {20, 50, 30, 50}, "three line ends: an empty line of height 0"},
        {"ab\r\r\rcd\r", 6, {20, 60, 30, 80}, "which takes only the line spacing"},
        {"ab\r", 3, {40, 20, 50, 40}, "the closing CR at the end of the last line"},
    };
    for (const Case& c : cases) {
        Doc(c.text);
        EXPECT_EQ(view.CharRect(c.i), c.expected) << c.what;
    }
}

TEST_F(LayoutTest, WordSpacingWidensEverySpaceAtTheZoom)
{
    PlaceSettingsField(view, &ViewSettings::zoom, 1.5);  // characters 15 pixels wide, margin 30
    PlaceSettingsField(view, &ViewSettings::wordSpacing, 4);
    host.size = {400, 400};
    Doc("a b c\r");
    view.SetCharFont(host.canvas, 1, 1.5);
    EXPECT_EQ(view.MeasureText(host.canvas, " ", 1.5), 15 + 6);
    EXPECT_EQ(view.MeasureText(host.canvas, "a b c", 1.5), 3 * 15 + 2 * 21);
    EXPECT_EQ(view.CharRect(2), (Rect{45, 30, 66, 60}));
    EXPECT_EQ(view.CharRect(3).left, 66);
    EXPECT_EQ(view.RangeRect(1, 5), (Rect{30, 30, 30 + 3 * 15 + 2 * 21, 60}));
}

TEST_F(LayoutTest, CharactersOfDifferentSizesShareTheLineBottom)
{
    const int big = AddStyle(-40);
    Doc("ab cd\r");
    Style(2, 2, big);
    // The line is as high as its tallest character; every rectangle spans the whole line.
    EXPECT_EQ(view.CharRect(1), (Rect{20, 20, 30, 60}));
    EXPECT_EQ(view.CharRect(2), (Rect{30, 20, 50, 60}));
    EXPECT_EQ(host.canvas.GetFont().height, -40) << "the canvas keeps the font of the character asked for";
}

TEST_F(LayoutTest, AnEmptyTextAnswersWithoutReadingIt)
{
    // An emptied text keeps only the style entry that belongs to no character; a view whose
    // document was never set has nothing at all to read, not even a style table.
    Doc("");
    TEditeur fresh(host, program.Services());
    ASSERT_TRUE(fresh.charStyles().empty());
    ASSERT_TRUE(fresh.styles().empty());
    for (TEditeur* v : {&view, &fresh}) {
        SCOPED_TRACE(v == &view ? "emptied text" : "document never set");
        EXPECT_EQ(v->PosAtPoint(50, 50), 0);
        EXPECT_EQ(v->PosAtPoint(50, 5), 0);
        EXPECT_EQ(v->CharRect(1), (Rect{20, 20, 20, 20}));
        EXPECT_EQ(v->RangeRect(1, 3), (Rect{20, 20, 20, 20}));
        v->PaintView();
        v->RefreshRange(1, 1);
        EXPECT_TRUE(host.repaintedRects.empty());
    }
}

}  // namespace
