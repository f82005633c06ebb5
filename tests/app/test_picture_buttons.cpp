// A picture button draws its picture when it is first drawn, not when it is made, and then
// shows exactly that picture, enabled and disabled, at the picture's size.
#include "app/Pictures.h"

#include <QIcon>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

int g_drawn = 0;

QPixmap CountedCut()
{
    ++g_drawn;
    return pictures::Cut();
}

TEST(PictureButtons, ThePictureIsDrawnAtItsFirstUseOnlyAndShownWhole)
{
    g_drawn = 0;
    QWidget bar;
    QToolButton* b = PictureButton(&bar, "BoutCoupure", CountedCut, pictures::kSize, QStringLiteral("Coupure du texte"), {0, 0, 29, 27});
    EXPECT_EQ(b->objectName().toStdString(), "BoutCoupure");
    EXPECT_EQ(b->iconSize(), QSize(pictures::kSize, pictures::kSize));
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->icon().actualSize(QSize(64, 64)), QSize(pictures::kSize, pictures::kSize)) << "never drawn larger than itself";
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(g_drawn, 0) << "made, not drawn";

    const QImage shown = b->icon().pixmap(QSize(pictures::kSize, pictures::kSize)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = pictures::Cut().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, picture) << "the picture itself";
    const QImage disabled =
        b->icon().pixmap(QSize(pictures::kSize, pictures::kSize), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(disabled.size(), picture.size());
    EXPECT_NE(disabled, picture) << "a disabled button shows its picture greyed";
    EXPECT_EQ(g_drawn, 1) << "drawn once, however often it is asked for";
}

}  // namespace
