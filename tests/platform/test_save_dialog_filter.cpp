// The desktop's save dialog under several filters (the sound export's formats): a name typed
// without an extension takes that of the filter the user chose, and a name typed with one
// keeps it.
#include "platform/Dialogs.h"

#include "Modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SaveDialog, ANameTypedWithoutExtensionTakesThatOfTheChosenFilter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::FileDialogOptions options;
    options.title = "Exporter la lecture en fichier son";
    options.filter = "Son WAV (*.wav)|*.wav|Son FLAC (*.flac)|*.flac|Son Ogg Vorbis (*.ogg)|*.ogg|Tous les fichiers|*.*";
    options.defaultExt = ".wav";
    struct Case {
        const char* what;
        int filter;  // -1: the one the dialog opens with
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {"the first filter, as the dialog opens", -1, "lecture", "lecture.wav"},
        {"FLAC chosen", 1, "lecture", "lecture.flac"},
        {"Ogg Vorbis chosen", 2, "lecture", "lecture.ogg"},
        {"every file: the default extension", 3, "lecture", "lecture.wav"},
        {"a name with its own extension keeps it", 3, "lecture.flac", "lecture.flac"},
    };
    for (const Case& c : cases) {
        std::string path;
        bool confirmed = false;
        WhileModal([&] { confirmed = platform::UserDialogs().SaveFile(options, path); },
                   [&](QDialog& d) {
                       auto* dialog = qobject_cast<QFileDialog*>(&d);
                       ASSERT_NE(dialog, nullptr);
                       dialog->setDirectory(dir.path());
                       if (c.filter >= 0) {
                           // As the user picks it in the list of types.
                           auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                           ASSERT_NE(types, nullptr);
                           types->setCurrentIndex(c.filter);
                           emit types->activated(c.filter);
                           emit types->textActivated(types->currentText());
                       }
                       // Typed into the name field, as the user does: selectFile() leaves the
                       // field alone once it has the focus, which the window system may give it
                       // at any moment.
                       auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                       ASSERT_NE(name, nullptr);
                       name->setText(QString::fromLatin1(c.typed));
                       d.accept();
                   });
        ASSERT_TRUE(confirmed) << c.what;
        EXPECT_EQ(path, dir.filePath(QString::fromLatin1(c.chosen)).toStdString()) << c.what;
    }
}

}  // namespace
