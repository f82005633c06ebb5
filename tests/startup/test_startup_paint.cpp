// The reading view of the started program, painted at the zoom steps that the zoom button
// reaches: every glyph the view shows must have ink inside the rectangle that the layout
// gives its character. Qt's own glyph cache once drew nothing for glyphs above 64 pixels in
// the program's environment while every test, run in another one, passed.
#include "app/Program.h"
#include "app/QorApplication.h"
#include "app/MainWindow.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"
#include "PlaceState.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The started program's own program-wide things.
Program& TheProgram() { return static_cast<QorApplication*>(qApp)->TheProgram(); }

// Windows-1252: à â ç é è ê î ô ù and the ellipsis.
const std::string kFrench =
    "Le ma\xEEtre \xE9" "crit la consigne au tableau : \xAB O\xF9 est l'\xE9l\xE8ve ? \xBB "
    "\xC7" "a commence d\xE9j\xE0 ; la fen\xEAtre s'ouvre\x85 Voil\xE0 un g\xE2teau br\xFBl\xE9 !\r"
    "Pourquoi les feuilles tombent-elles en automne ?\r";

int DarkPixels(const QImage& image, const platform::Rect& r, const platform::Rect& excluded)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const bool inExcluded = x >= excluded.left && x < excluded.right && y >= excluded.top && y < excluded.bottom;
            if (!inExcluded && qGray(image.pixel(x, y)) < 128) ++n;
        }
    }
    return n;
}

TEST(StartedProgram, EveryVisibleGlyphHasInkAtEveryZoomStepOfTheZoomButton)
{
    TFqor* window = TheProgram().mainWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TEditeur& view = window->Editor();
    view.SetText(kFrench);
    PlaceSelectionField(view, &Selection::caret, view.Length());  // on the closing CR, where its inversion covers no glyph
    auto* zoomIn = window->findChild<QToolButton*>(QStringLiteral("BoutZoomplus"));
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_TRUE(zoomIn->isEnabled());
    EditorWidget* widget = window->EditorHost();

    int step = 0;
    for (const int wanted : {0, 4, 5, 8, 12}) {
        for (; step < wanted; ++step) zoomIn->click();
        SCOPED_TRACE("zoom 1.2^" + std::to_string(step));
        ASSERT_NEAR(view.zoom(), std::pow(1.2, step), 1e-9);
        widget->Invalidate();
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width(), view.Host().ClientSize().width);
        const platform::Rect caret{view.caretBox().left, view.caretBox().top, view.caretBox().left + view.caretBox().width,
                                   view.caretBox().top + view.caretBox().height};
        int glyphs = 0;
        for (int k = 1; k <= view.Length(); ++k) {
            const unsigned char ch = view.Ch(k);
            if (ch == '\r' || ch == ' ') continue;
            const platform::Rect r = view.CharRect(k);
            if (r.left < 0 || r.top < 0 || r.right > image.width() || r.bottom > image.height()) continue;
            ASSERT_LT(r.left, r.right) << "character " << k;
            ++glyphs;
            EXPECT_GT(DarkPixels(image, r, caret), 0)
                << "character " << k << " '" << ch << "' at " << r.left << "," << r.top << " (" << r.Width() << " x "
                << r.Height() << ")";
        }
        EXPECT_GT(glyphs, 0) << "the view shows some of the text";
    }
}

}  // namespace
