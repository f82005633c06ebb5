// The widget hands the pointer to the view in the order the view expects: press, click,
// release; a double click as the double click followed by its second press.
#include "ProgramSet.h"
#include "view/EditorWidget.h"
#include "view/uEditeur.h"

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
        view->OnFocusWanted = [](TEditeur& v) { v.keysToView = true; };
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
    EXPECT_TRUE(view->keysToView) << "the click asked for the keyboard";
    EXPECT_EQ(view->caret, 5);
    EXPECT_EQ(view->selLength, 0);

    QTest::mousePress(widget.get(), Qt::LeftButton, {}, At(2));
    QTest::mouseMove(widget.get(), At(6));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, At(6));
    EXPECT_EQ(view->selStart, 2);
    EXPECT_EQ(view->selLength, 4);
    EXPECT_EQ(view->caret, 6);

    // A double click as the desktop delivers it: press and release, the double click in place
    // of the second press, its release.
    QTest::mouseClick(widget.get(), Qt::LeftButton, {}, At(5));
    QTest::mouseDClick(widget.get(), Qt::LeftButton, {}, At(5));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, At(5));
    EXPECT_EQ(view->selStart, 4) << "the word 4..7";
    EXPECT_EQ(view->selLength, 4);
    EXPECT_EQ(view->caret, 8);
    EXPECT_FALSE(view->dblClickPending) << "its release ended it";
}

}  // namespace
