// The instruction window over the main window, as the teacher and the pupil see it, reached
// through the main window's commands: edited from the menu "consigne" in the desktop's frame,
// then presented from the toolbar button in its own frame, placed as the main window places
// it (its left, top and width).
//
// With QOR_SCREENSHOT_DIR set, the screen is saved there as consigne-edit.png and
// consigne-present.png (tools/screenshot-instruction.sh runs this under Xvfb, with a window
// manager when one is installed, so that the edited window has a real frame).
#include "app/InstructionWindow.h"

#include "MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

namespace {

void SaveScreen(const char* name, QWidget& shown)
{
    const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
    if (!dir) return;
    QPixmap shot = shown.screen()->grabWindow(0);
    if (shot.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen")) shot = shown.grab();
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

}  // namespace

TEST_F(MainWindowFixture, InstructionOverTheMainWindow)
{
    view().SetText("Le petit chat dort sur le tapis du salon. Il r\xEAve d'une souris grise.\r"
                   "Quand il se r\xE9veille, il boit son lait.\r");
    window->RefreshControls();
    TFconsigne& consigne = *program.instructionWindow;
    // Sized once its frame is known, the main window puts the instruction over its top (the
    // offscreen platform moves a sized window by its frame's margins afterwards).
    window->resize(979, 640);
    const QRect main = window->frameGeometry();

    bool edited = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&consigne));
        consigne.Memo1->setPlainText(
            QStringLiteral("Cherche dans le texte tous les mots|mo qui parlent du chat.\nEntoure-les en rouge."));
        QTest::qWait(400);
        EXPECT_TRUE(consigne.Panel1->isVisible());
        EXPECT_TRUE(consigne.isModal());
        SaveScreen("consigne-edit.png", consigne);
        edited = true;
        QTest::mouseClick(consigne.BitBtn1, Qt::LeftButton);
    });
    window->consigne1->trigger();
    ASSERT_TRUE(edited);
    EXPECT_EQ(program.instruction.instructionText,
              "Cherche dans le texte tous les mots|mo qui parlent du chat.\r\nEntoure-les en rouge.");
    ASSERT_TRUE(window->boutConsigne->isEnabled());

    QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&consigne));
    QTest::qWait(400);
    EXPECT_TRUE(consigne.Displayed());
    // No frame of the desktop's: the window's own area lies at the main window's top left.
    // The main window's frame as it stands now: the instruction follows its moves too.
    EXPECT_EQ(consigne.geometry().topLeft(), window->frameGeometry().topLeft()) << "over the main window's top";
    EXPECT_EQ(consigne.width(), window->width());
    EXPECT_EQ(consigne.Memo1->toPlainText().toStdString(),
              "Cherche dans le texte tous les mots qui parlent du chat.\nEntoure-les en rouge.");
    // The drawn frame: the border all round, the caption strip inside it.
    const QImage picture = consigne.grab().toImage();
    const QColor border = consigne.palette().color(QPalette::Active, QPalette::Highlight).darker(130);
    for (const QPoint p : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1), QPoint(1, 60)}) {
        EXPECT_EQ(picture.pixelColor(p).rgb(), border.rgb()) << p.x() << "," << p.y();
    }
    EXPECT_NE(picture.pixelColor(TFconsigne::kBorder + 300, TFconsigne::kBorder + 2), picture.pixelColor(300, 60))
        << "the caption strip is not the memo";
    SaveScreen("consigne-present.png", consigne);
    consigne.HideInstruction();
    EXPECT_FALSE(consigne.isVisible());
}
