// The main window's scroll bar: a click in its trough moves the text by one view height less
// one line, and its handle is as long as the view's share of what the bar scrolls through.
#include "MainWindowFixture.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct ScrollBarTest : MainWindowFixture {
    QScrollBar& bar() { return *window->ScrollBar1; }
    // Lets the view repaint, which brings the bar's page up to date.
    void Settle()
    {
        window->EditorHost()->repaint();
        QCoreApplication::processEvents();
    }
    QRect Part(QStyle::SubControl part)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar());
        option.orientation = Qt::Vertical;
        option.minimum = bar().minimum();
        option.maximum = bar().maximum();
        option.sliderPosition = bar().sliderPosition();
        option.sliderValue = bar().value();
        option.singleStep = bar().singleStep();
        option.pageStep = bar().pageStep();
        option.subControls = QStyle::SC_All;
        return bar().style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar());
    }
    void ClickTrough(bool below)
    {
        const QRect handle = Part(QStyle::SC_ScrollBarSlider);
        const QRect groove = Part(QStyle::SC_ScrollBarGroove);
        const int y = below ? (handle.bottom() + groove.bottom()) / 2 : (groove.top() + handle.top()) / 2;
        QTest::mouseClick(&bar(), Qt::LeftButton, Qt::NoModifier, QPoint(bar().width() / 2, y));
    }
};

TEST_F(ScrollBarTest, ATroughClickMovesByOneViewHeightLessOneLine)
{
    view().SetText("Le chat dort.\rIl pleut.");
    struct Case {
        const char* what;
        int zoomSteps;
        int lineSpacing;
        int windowHeight;
    };
    const std::vector<Case> cases = {
        {"the program's first state", 0, 0, 610},
        {"with line spacing", 0, 12, 610},
        {"zoomed in four steps", 4, 0, 610},
        {"zoomed out two steps", -2, 0, 610},
        {"a taller window", 0, 0, 800},
    };
    for (const Case& c : cases) {
        window->resize(979, c.windowHeight);
        view().SetZoom(std::pow(1.2, c.zoomSteps));
        view().SetLineSpacing(c.lineSpacing);
        bar().setValue(0);
        Settle();

        // The page leaves one line, as drawn, of the old view in sight and no more than a
        // further scroll unit of the view's height.
        const int line = view().CharRect(1).Height() + c.lineSpacing;
        const double unit = 10 * view().zoom();
        const int height = window->EditorHost()->height();
        const int page = bar().pageStep();
        EXPECT_LE(page * unit, height - line) << c.what;
        EXPECT_GT((page + 1) * unit, height - line) << c.what;

        ClickTrough(true);
        EXPECT_EQ(bar().value(), page) << c.what << ": a click below the handle moves down a page";
        EXPECT_EQ(view().topMargin(), 20 - 10 * page) << c.what << ": the view follows the bar";
        ClickTrough(true);
        EXPECT_EQ(bar().value(), std::min(2 * page, 100)) << c.what;
        ClickTrough(false);
        EXPECT_EQ(bar().value(), std::max(0, std::min(2 * page, 100) - page)) << c.what << ": a click above moves up a page";
    }
}

TEST_F(ScrollBarTest, TheHandleShowsTheViewsShareOfWhatTheBarScrollsThrough)
{
    view().SetText("Le chat dort.");
    for (int zoomSteps : {0, 5}) {
        view().SetZoom(std::pow(1.2, zoomSteps));
        Settle();
        const int page = bar().pageStep();
        ASSERT_GT(page, 1);
        const double share = static_cast<double>(page) / (bar().maximum() - bar().minimum() + page);
        const double handle = Part(QStyle::SC_ScrollBarSlider).height();
        const double groove = Part(QStyle::SC_ScrollBarGroove).height();
        EXPECT_NEAR(handle / groove, share, 2.0 / groove) << "zoom step " << zoomSteps;
    }
    // Zooming in shortens the page in scroll units, and so the handle.
    view().SetZoom(1.0);
    Settle();
    const int unzoomedPage = bar().pageStep();
    view().SetZoom(std::pow(1.2, 5));
    Settle();
    EXPECT_LT(bar().pageStep(), unzoomedPage);
}

TEST_F(ScrollBarTest, EveryLineOfALongTextCanBeScrolledIntoTheViewAtEveryZoom)
{
    std::string text;
    for (int k = 1; k <= 400; ++k) text += "Ligne " + std::to_string(k) + " : le chat dort au soleil.\r";
    text += "Fin du texte.";
    struct Case {
        const char* what;
        std::string text;
        int zoomSteps;
        bool beyond100;  // the bar goes past its first 100 steps
    };
    const std::vector<Case> cases = {
        {"a short text keeps the first 100 steps", "Le chat dort.", 0, false},
        {"a long text, unzoomed", text, 0, true},
        {"a long text, zoomed in", text, 5, true},
        {"a long text, zoomed out", text, -3, true},
    };
    for (const Case& c : cases) {
        view().SetText(c.text);
        view().SetZoom(std::pow(1.2, c.zoomSteps));
        bar().setValue(0);
        Settle();
        EXPECT_EQ(bar().maximum() > 100, c.beyond100) << c.what << ": maximum " << bar().maximum();
        if (!c.beyond100) continue;
        bar().setValue(bar().maximum());
        Settle();
        const platform::Rect last = view().CharRect(view().Length());
        const int height = window->EditorHost()->height();
        EXPECT_GE(last.top, 0) << c.what << ": the last line is in the view at the bar's end";
        EXPECT_LE(last.bottom, height) << c.what << ": the last line is in the view at the bar's end";
        // One step less leaves the last line's bottom below the view: the bar goes no further than needed.
        bar().setValue(bar().maximum() - 1);
        Settle();
        EXPECT_GT(view().CharRect(view().Length()).bottom, height) << c.what << ": one step before the bar's end";
    }
}

}  // namespace
