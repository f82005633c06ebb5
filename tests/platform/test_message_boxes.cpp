// The program's message and error boxes on the desktop: a long path in a message is wrapped
// inside the box, every character of it shown, the box no wider than a usual screen.
#include "platform/Dialogs.h"

#include "Modal.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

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
                       const int lines = label->height() / label->fontMetrics().lineSpacing();
                       EXPECT_GE(lines, 3) << "wrapped inside the box";
                       EXPECT_GE(label->width() * lines, label->fontMetrics().horizontalAdvance(shown))
                           << "room for the whole text";
                       dialog.accept();
                   });
        EXPECT_TRUE(seen);
    }
}
