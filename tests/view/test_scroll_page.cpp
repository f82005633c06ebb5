// The scroll bar's page: what a click in its trough moves, and so the length of its handle.
#include "ViewFixture.h"

#include <cmath>
#include <vector>

namespace {

using ScrollPageTest = ViewFixture;

// The fixed canvas's cell is |height| pixels high, so a line of the base font at height h and
// zoom z is round(|h| x z) pixels plus the line spacing; a scroll unit is 10 x z pixels.
TEST_F(ScrollPageTest, APageIsTheViewsHeightLessOneLineInZoomedScrollUnits)
{
    struct Case {
        const char* what;
        int viewHeight;
        int baseHeight;
        int zoomSteps;  // zoom = 1.2 ^ steps
        int lineSpacing;
        int page;
    };
    const std::vector<Case> cases = {
        {"one line of the base font stays in sight: (500 - 20) / 10", 500, -20, 0, 0, 48},
        {"the line spacing belongs to the line: (500 - 30) / 10", 500, -20, 0, 10, 47},
        {"a part of a unit is not scrolled, so no line is skipped: 485 / 10", 505, -20, 0, 0, 48},
        {"a larger base font: (500 - 40) / 10", 500, -40, 0, 0, 46},
        {"zoomed in: (500 - 41) / 20.736", 500, -20, 4, 0, 22},
        {"zoomed in with spacing, which is not zoomed: (500 - 41 - 8) / 20.736", 500, -20, 4, 8, 21},
        {"zoomed out: (500 - 10) / 4.8225", 500, -20, -4, 0, 101},
        {"a view lower than a line still pages by one unit", 15, -20, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Given("Le chat dort.\rIl pleut.");
        platform::Font base = view.ViewFont();
        base.height = c.baseHeight;
        view.SetBaseFont(base);
        view.SetZoom(std::pow(1.2, c.zoomSteps));
        view.SetLineSpacing(c.lineSpacing);
        host.size.height = c.viewHeight;
        EXPECT_EQ(view.ScrollPage(), c.page) << c.what;
        view.SetZoom(1.0);
        view.SetLineSpacing(0);
    }
}

TEST_F(ScrollPageTest, TheBaseFontMakesTheLineNotTheStyledCharactersNorTheCanvasFont)
{
    Given("Le chat dort.");
    EXPECT_EQ(view.ScrollPage(), 48);
    platform::Font big = view.ViewFont();
    big.height = -60;
    view.ApplyFont(1, 2, big);
    EXPECT_EQ(view.ScrollPage(), 48) << "a styled passage does not change the page";

    platform::Font other = view.ViewFont();
    other.height = -33;
    host.canvas.SetFont(other);
    view.ScrollPage();
    EXPECT_EQ(host.canvas.GetFont(), other) << "the canvas keeps the font it had";

    // A view that never had a text has no base style yet: its own font makes the line.
    TestHost freshHost;
    freshHost.parentFont.height = -30;
    TEditeur fresh(freshHost, program.Services());
    ASSERT_TRUE(fresh.styles().empty());
    EXPECT_EQ(fresh.ScrollPage(), 47);
}

}  // namespace
