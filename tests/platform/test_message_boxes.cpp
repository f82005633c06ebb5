// The program's message and error boxes on the desktop: a long path in a message is wrapped
// inside the box, every character of it shown, the box no wider than a usual screen.
#include "platform/Dialogs.h"

#include "Modal.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

TEST(MessageBoxes, ALongPathWrapsInsideTheBoxAndShowsWhole)
{
    std::string folder = "/home/maitresse/Documents/";
    for (int k = 0; k < 6; ++k) folder += "classe_de_ce2_annee_2026_2027_groupe_" + std::to_string(k) + "/";
    const std::string longName(120, 'x');
    const struct {
        std::string message;
        std::function<void(const std::string&)> show;
        const char* checks;
    } cases[] = {
        {"Impossible d'ouvrir le fichier \"" + folder + "histoire.qor\". Le fichier spécifié est introuvable.",
         [](const std::string& m) { platform::UserDialogs().ShowError(m); }, "an error"},
        {"Impossible d'imprimer sur " + folder + longName + ".pdf",
         [](const std::string& m) { platform::UserDialogs().ShowMessage(m); }, "a message, a name without separators"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        bool seen = false;
        WhileModal([&] { c.show(c.message); },
                   [&](QDialog& dialog) {
                       seen = true;
                       auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                       ASSERT_NE(label, nullptr);
                       QString shown = label->text();
                       shown.remove(QChar(0x200B));
                       EXPECT_EQ(shown.toStdString(), c.message) << "every character, nothing added that shows";
                       EXPECT_LE(dialog.width(), 1024) << "no wider than the screen";
                       // The text laid out as the label lays it out: no line wider than the
                       // label, or its end would be cut.
                       const int room = label->contentsRect().width();
                       QTextLayout layout(label->text(), label->font());
                       QTextOption option;
                       option.setWrapMode(QTextOption::WordWrap);
                       layout.setTextOption(option);
                       layout.beginLayout();
                       int lines = 0;
                       double widest = 0;
                       for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                           line.setLineWidth(room);
                           widest = std::max(widest, line.naturalTextWidth());
                           ++lines;
                       }
                       layout.endLayout();
                       EXPECT_LE(widest, room + 1.0) << "a line wider than the box is cut";
                       EXPECT_GE(lines, 3) << "wrapped inside the box";
                       dialog.accept();
                   });
        EXPECT_TRUE(seen);
    }
}
