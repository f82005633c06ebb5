// The widget hands the pointer to the view in the order the view expects: press, click,
// release; a double click as the double click followed by its second press. A repaint of
// a few separate rectangles leaves the rest of the view as it was.
#include "ProgramSet.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"
#include "PlaceState.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct EditorWidgetTest : ::testing::Test {
    EditorWidgetTest()
    {
        scrollBar.setRange(0, 100);
        platform::Font font;
        font.name = "Arial";
        font.height = -29;
        widget = std::make_unique<EditorWidget>(nullptr, &scrollBar, [font] { return font; });
        widget->resize(950, 300);
        view = &widget->CreateView(program.Services());
        view->SetOnFocusWanted([](TEditeur& v) { v.SetKeysToView(true); });
        view->SetText("ab defg hi\r");
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    // The middle of character k.
    QPoint At(int k)
    {
        const platform::Rect r = view->CharRect(k);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    ProgramSet program;
    QScrollBar scrollBar;
    std::unique_ptr<EditorWidget> widget;
    TEditeur* view = nullptr;
};

TEST_F(EditorWidgetTest, PointerActionsReachTheView)
{
    QTest::mouseClick(widget.get(), Qt::LeftButton, {}, At(5));
    EXPECT_TRUE(view->keysToView()) << "the click asked for the keyboard";
    EXPECT_EQ(view->caret(), 5);
    EXPECT_EQ(view->selLength(), 0);

    QTest::mousePress(widget.get(), Qt::LeftButton, {}, At(2));
    QTest::mouseMove(widget.get(), At(6));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, At(6));
    EXPECT_EQ(view->selStart(), 2);
    EXPECT_EQ(view->selLength(), 4);
    EXPECT_EQ(view->caret(), 6);

    // A double click as the desktop delivers it: press and release, the double click in place
    // of the second press, its release.
    QTest::mouseClick(widget.get(), Qt::LeftButton, {}, At(5));
    QTest::mouseDClick(widget.get(), Qt::LeftButton, {}, At(5));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, At(5));
    EXPECT_EQ(view->selStart(), 4) << "the word 4..7";
    EXPECT_EQ(view->selLength(), 4);
    EXPECT_EQ(view->caret(), 8);
    EXPECT_FALSE(view->dblClickPending()) << "its release ended it";
}

TEST_F(EditorWidgetTest, ARepaintOfSeparateRectanglesLeavesTheRestAsItWas)
{
    // Two words apart on one line, as the followed word and the word before it are asked for,
    // and the parts of a segment on two lines: the model has not changed, so the view must
    // look exactly as before.
    view->SetText("le chat dort sur le tapis de la cuisine et le chien aboie dans le jardin de la maison\r");
    view->SetWorkMode(1);
    PlaceReadingField(*view, &ReadingState::scanning, true);
    PlaceReadingField(*view, &ReadingState::segFirst, 4);
    PlaceReadingField(*view, &ReadingState::segLast, 60);
    widget->repaint();
    const QImage before = widget->grab().toImage();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> ranges;
    };
    const Case cases[] = {
        {"two words of one line", {{1, 2}, {9, 12}}},
        {"a word on each line", {{4, 7}, {58, 60}}},
        {"three words", {{1, 2}, {14, 16}, {40, 41}}},
    };
    for (const Case& c : cases) {
        for (const auto& [a, b] : c.ranges) widget->InvalidateRect(view->RangeRect(a, b));
        widget->repaint();
        EXPECT_TRUE(widget->grab().toImage() == before) << c.what;
    }
}

}  // namespace
