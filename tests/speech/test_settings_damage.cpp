// The speech settings over a damaged settings file, through the speech dialog as the program
// makes it at start-up and its OK button: the dialog starts with the defaults of what could
// not be read, one French message says what could not be read or written, and a file that
// could not be read is replaced only after "&Oui".
#include "platform/RecordingVoice.h"
#include "platform/Settings.h"
#include "app/SpeechDialog.h"
#include "speech/SavedSpeechSettings.h"

#include "ScriptedDialogs.h"

#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings file with every speech value saved, as a previous run leaves it.
std::string SavedFile(const fs::path& folder)
{
    const fs::path file = folder / "saved.ini";
    platform::SettingsStore store(file.string());
    platform::SetUserSettings(&store);
    SaveSpeechSettings("eSpeak NG (fr-FR, French)", 10, 20, 30, 40);
    platform::SetUserSettings(nullptr);
    return Contents(file);
}

struct Damage {
    const char* name;
    // Makes the damage; returns the settings path the store is given.
    std::function<fs::path(const fs::path& folder, const std::string& saved)> make;
    platform::ModalResult answer;  // to the question about replacing the file, if asked
    const char* readMessage;       // what the start-up says once, or "" for nothing
    bool asks;                     // whether OK asks before replacing the file
    const char* writeMessage;      // what OK says, or "" for nothing
    bool untouched;                // the damaged file (or folder) is left as it was
    bool savedAfter;               // OK's values can be read back from the file
};

const Damage kDamages[] = {
    {"truncated at a line's end: what it holds is read, a value is missing, defaults for all",
     [](const fs::path& f, const std::string& saved) {
         std::ofstream(f / "qor.ini", std::ios::binary) << saved.substr(0, saved.find("\n", saved.find("pitch")) + 1);
         return f / "qor.ini";
     },
     platform::ModalResult::No, "Type de données incorrect", false, "", false, true},
    {"truncated inside a line, \"Non\": the file is damaged and kept",
     [](const fs::path& f, const std::string& saved) {
         std::ofstream(f / "qor.ini", std::ios::binary) << saved.substr(0, saved.find("pitch") + 2);
         return f / "qor.ini";
     },
     platform::ModalResult::No, "son contenu est endommagé", true, "", true, false},
    {"binary garbage, \"Non\": the file is kept and nothing is saved",
     [](const fs::path& f, const std::string&) {
         std::ofstream(f / "qor.ini", std::ios::binary) << std::string("\x00\xff\xfe[\x01\x80\x90volume=\x00", 13);
         return f / "qor.ini";
     },
     platform::ModalResult::No, "il ne contient pas du texte", true, "", true, false},
    {"binary garbage, \"Oui\": the file is replaced by the new settings",
     [](const fs::path& f, const std::string&) {
         std::ofstream(f / "qor.ini", std::ios::binary) << std::string("\xc3\x28\xa0\xa1garbage\x00", 12);
         return f / "qor.ini";
     },
     platform::ModalResult::Yes, "il ne contient pas du texte", true, "", false, true},
    {"read-only file: read whole, never written",
     [](const fs::path& f, const std::string& saved) {
         std::ofstream(f / "qor.ini", std::ios::binary) << saved;
         fs::permissions(f / "qor.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return f / "qor.ini";
     },
     platform::ModalResult::No, "", false, "Impossible de créer la clé", true, false},
    {"folder that cannot be created (a file stands in its way)",
     [](const fs::path& f, const std::string&) {
         std::ofstream(f / "plain") << "x";
         return f / "plain" / "qor" / "qor.ini";
     },
     platform::ModalResult::No, "", false, "Impossible de créer la clé", true, false},
    {"a folder in place of the file, \"Oui\": it cannot be replaced, which is said",
     [](const fs::path& f, const std::string&) {
         fs::create_directory(f / "qor.ini");
         return f / "qor.ini";
     },
     platform::ModalResult::Yes, "c'est un dossier, pas un fichier", true, "Impossible de créer la clé", true, false},
};

std::vector<int> Bars(const TDlgOptionSpEng& d)
{
    return {d.TrackBarVolume->value(), d.TrackBarSpeed->value(), d.TrackBarPitch->value(), d.TrackBarLecture->value()};
}

}  // namespace

TEST(SettingsDamage, StartWithDefaultsSayItOnceAndReplaceOnlyWhenAllowed)
{
    for (const Damage& row : kDamages) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temp;
        const fs::path folder = temp.path().toStdString();
        const std::string saved = SavedFile(folder);
        const fs::path path = row.make(folder, saved);
        const bool wasFile = fs::is_regular_file(path);
        const std::string before = wasFile ? Contents(path) : std::string();

        ScriptedDialogs dialogs;
        dialogs.answers.push_back(row.answer);
        platform::SettingsStore store(path.string());
        platform::SetUserSettings(&store);
        std::string programFolder;
        SpeechLayer speech{programFolder};
        speech.voiceObject = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
        {
            TDlgOptionSpEng dialog(nullptr, speech);
            const bool readWhole = row.readMessage[0] == 0;
            const std::vector<int> expected = readWhole && wasFile ? std::vector<int>{10, 20, 30, 40} : std::vector<int>{255, 127, 127, 50};
            EXPECT_EQ(Bars(dialog), expected);
            ASSERT_EQ(dialogs.errors.size(), readWhole ? 0u : 1u);
            if (!readWhole) EXPECT_NE(dialogs.errors[0].find(row.readMessage), std::string::npos) << dialogs.errors[0];
            // Activated again (the dialog shown), it says nothing more about a file it could
            // not read (a missing value is said at each reading, as any value of the wrong type).
            dialog.FormActivate();
            const std::size_t afterStart = dialogs.errors.size();
            if (row.asks) EXPECT_EQ(afterStart, 1u);

            dialog.TrackBarVolume->setValue(77);
            dialog.boutOk->click();
            EXPECT_EQ(dialogs.yesNoConfirmations.size(), row.asks ? 1u : 0u);
            if (row.asks && !dialogs.yesNoConfirmations.empty())
                EXPECT_NE(dialogs.yesNoConfirmations[0].find("n'a pas pu être lu"), std::string::npos);
            const std::size_t written = dialogs.errors.size() - afterStart;
            if (row.writeMessage[0]) {
                ASSERT_EQ(written, 1u);
                EXPECT_NE(dialogs.errors.back().find(row.writeMessage), std::string::npos) << dialogs.errors.back();
            } else {
                EXPECT_EQ(written, 0u) << dialogs.errors.back();
            }
        }
        platform::SetUserSettings(nullptr);
        if (row.untouched) {
            EXPECT_EQ(fs::is_regular_file(path), wasFile);
            if (wasFile) EXPECT_EQ(Contents(path), before);
        }
        platform::SettingsStore again(path.string());
        if (row.savedAfter) {
            EXPECT_EQ(again.ReadProblem(), "");
            platform::SetUserSettings(&again);
            const std::optional<SavedSpeechSettings> back = LoadSpeechSettings();
            platform::SetUserSettings(nullptr);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->volume, 77);
        }
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        if (fs::exists(path)) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }
}
