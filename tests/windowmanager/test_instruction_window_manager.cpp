// The instruction window under a real window manager (openbox on a private X server): the
// desktop's frame around the edited window, none around the presented one. Edited and
// presented again and again, it stays where it is and keeps its size; it follows the main
// window when that is moved or sized; saved into a document and read back, its memo keeps
// its height.
//
// With QOR_SCREENSHOT_DIR set, the screen is saved there as consigne-reopened-edit.png and
// consigne-reopened-present.png after the document was read back.
#include "app/InstructionWindow.h"

#include "MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <string>

namespace {

void SaveScreen(const char* name)
{
    const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
    if (!dir) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// Lets the window manager's answers (map, frame, configure) arrive.
void Settle(int ms = 80) { QTest::qWait(ms); }

struct Seen {
    QRect geometry;
    int memo = 0;
    InstructionBounds bounds;
};

struct InstructionUnderWindowManager : MainWindowFixture {
    TFconsigne& consigne() { return *program.instructionWindow; }

    // "consigne": the editor, closed with OK once the window manager has shown it.
    Seen EditFromTheMenu(const QString& text = {}, const char* screenshot = nullptr)
    {
        Seen seen;
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&consigne()));
            Settle();
            if (!text.isEmpty()) consigne().Memo1->setPlainText(text);
            seen = {consigne().geometry(), consigne().Memo1->height(), program.instruction.instructionBounds};
            if (screenshot) SaveScreen(screenshot);
            QTest::mouseClick(consigne().BitBtn1, Qt::LeftButton);
        });
        window->consigne1->trigger();
        return seen;
    }
    // The toolbar button, the presented window looked at, then a click on it to end it.
    Seen PresentFromTheToolbar(const char* screenshot = nullptr)
    {
        QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&consigne()));
        Settle();
        const Seen seen{consigne().geometry(), consigne().Memo1->height(), program.instruction.instructionBounds};
        EXPECT_TRUE(consigne().Displayed());
        if (screenshot) SaveScreen(screenshot);
        consigne().HideInstruction();
        Settle(50);
        return seen;
    }
};

}  // namespace

TEST_F(InstructionUnderWindowManager, AHundredEditsAndPresentationsLeaveItInPlace)
{
    view().SetText("Le petit chat dort sur le tapis.\r");
    window->RefreshControls();
    window->move(40, 60);
    Settle(300);
    const Seen firstEdit = EditFromTheMenu(QStringLiteral("Cherche les mots qui parlent du chat."));
    ASSERT_TRUE(window->boutConsigne->isEnabled());
    const Seen firstPresent = PresentFromTheToolbar();
    EXPECT_EQ(firstEdit.memo, firstPresent.memo) << "the memo keeps its height from the editor to the pupil";
    for (int cycle = 1; cycle <= 100; ++cycle) {
        const Seen edit = EditFromTheMenu();
        const Seen present = PresentFromTheToolbar();
        ASSERT_EQ(edit.geometry, firstEdit.geometry) << "edited, cycle " << cycle;
        ASSERT_EQ(present.geometry, firstPresent.geometry) << "presented, cycle " << cycle;
        ASSERT_EQ(present.bounds, firstPresent.bounds) << "what documents store, cycle " << cycle;
        ASSERT_EQ(edit.memo, firstEdit.memo) << "cycle " << cycle;
    }
}

TEST_F(InstructionUnderWindowManager, ItFollowsTheMainWindowsMovesAndSizes)
{
    view().SetText("Le petit chat dort.\r");
    window->RefreshControls();
    EditFromTheMenu(QStringLiteral("Lis le texte."));
    struct Place {
        QPoint at;
        QSize size;
    };
    for (const Place& p : {Place{{30, 40}, {900, 600}}, Place{{200, 120}, {900, 600}}, Place{{200, 120}, {700, 500}},
                           Place{{10, 10}, {1000, 640}}}) {
        SCOPED_TRACE(std::to_string(p.at.x()) + "," + std::to_string(p.at.y()) + " " + std::to_string(p.size.width()));
        // Moved only, sized only, both.
        window->resize(p.size);
        window->move(p.at);
        Settle(300);
        const QRect main = window->frameGeometry();
        PresentFromTheToolbar();
        QTest::mouseClick(window->boutConsigne, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&consigne()));
        Settle();
        EXPECT_EQ(consigne().frameGeometry().topLeft(), main.topLeft()) << "over the main window's top";
        EXPECT_EQ(consigne().width(), window->width());
        consigne().HideInstruction();
        Settle(50);
    }
}

TEST_F(InstructionUnderWindowManager, AfterSaveAndReopenTheMemoKeepsItsHeight)
{
    view().SetText("Le petit chat dort sur le tapis du salon. Il r\xEAve d'une souris grise.\r");
    window->RefreshControls();
    window->move(40, 60);
    Settle(300);
    const Seen edited = EditFromTheMenu(
        QStringLiteral("Cherche dans le texte tous les mots|mo qui parlent du chat.\nEntoure-les en rouge."));
    const Seen presented = PresentFromTheToolbar();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("histoire.qor")).toStdString();
    // Saved after the presentation, read back twice: the height must not shrink or grow.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->files.WriteDocument(path);
        window->files.ReadDocument(path);
        Settle();
        const Seen present = PresentFromTheToolbar(round == 1 ? "consigne-reopened-present.png" : nullptr);
        EXPECT_EQ(present.memo, presented.memo);
        EXPECT_EQ(present.geometry, presented.geometry);
        const Seen edit = EditFromTheMenu({}, round == 1 ? "consigne-reopened-edit.png" : nullptr);
        EXPECT_EQ(edit.memo, edited.memo);
        EXPECT_EQ(edit.geometry, edited.geometry);
    }
}
