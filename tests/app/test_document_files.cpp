// The document's file handling on its own, with no main window: a view on the test host and
// a recorder of the names it reports. The file commands through the window are in
// test_file_commands.cpp.
#include "ScriptedDialogs.h"
#include "ViewFixture.h"
#include "app/DocumentFiles.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct DocumentFilesTest : ViewFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::vector<std::string> names;  // each name the owner was told, in order
    DocumentFiles files{[this]() -> TEditeur& { return view; }, program.Parts(),
                        [this](const std::string& name) { names.push_back(name); }};

    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

TEST_F(DocumentFilesTest, TheOwnerIsToldEachNewNameOnceAndNothingWhenAReadFails)
{
    files.SetCurrentFileName(DocumentFiles::kUntitled);
    files.SetCurrentFileName(DocumentFiles::kUntitled);
    EXPECT_EQ(names, std::vector<std::string>{"sansnom.qor"}) << "the same name again is no change";

    // An unnamed document asks for a name, is written under it and is no longer modified.
    view.SetText("Le chat dort.");
    ASSERT_TRUE(view.modified());
    const std::string saved = Path("chat.qor");
    dialogs.savePaths.push_back(saved);
    EXPECT_TRUE(files.SaveCommand());
    EXPECT_EQ(files.CurrentFileName(), saved);
    EXPECT_FALSE(view.modified());

    // A named one is written straight to its name: no dialog, no new name.
    view.SetText("Le chien aboie.");
    EXPECT_TRUE(files.SaveCommand());
    EXPECT_EQ(dialogs.saveDialogs.size(), 1u);

    // A file that cannot be read changes nothing and tells nothing.
    view.SetText("Brouillon.");
    EXPECT_ANY_THROW(files.ReadDocument(Path("absent.qor")));
    EXPECT_EQ(view.text(), "Brouillon.\r");
    EXPECT_TRUE(view.modified());
    EXPECT_EQ(files.CurrentFileName(), saved);

    // Reading the saved document back gives its text, unmodified, under its name.
    dialogs.answers.push_back(platform::ModalResult::No);  // drop the draft
    dialogs.openPaths.push_back(saved);
    files.OpenCommand();
    EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{"Voulez-vous enregistrer le travail en cours ?"});
    EXPECT_EQ(view.text(), "Le chien aboie.\r");
    EXPECT_FALSE(view.modified());

    // An imported text takes the name of its file with the extension ".brv".
    const std::string txt = Path("lecture.txt");
    std::ofstream(txt, std::ios::binary) << "Il pleut.\r\n";
    files.ImportText(txt);
    EXPECT_EQ(view.text(), "Il pleut.\r");
    EXPECT_EQ(names, (std::vector<std::string>{"sansnom.qor", saved, Path("lecture.brv")}));
}

}  // namespace
