// The speech options dialog, offscreen, on the recording speech object and a settings file
// of the test's own: first-run defaults, OK, "Paramètres originaux", a saved voice that is
// gone, a value of the wrong type; and the copy of server voice tokens.
#include "platform/RecordingVoice.h"
#include "platform/Settings.h"
#include "speech/DlgSpeng.h"
#include "speech/regvoix.h"
#include "speech/uBasreg.h"

#include "ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The tests write and delete the speech settings: never in the user's own file.
class PrivateSettingsFile : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A path already set in the environment wins, unless it is empty; otherwise the settings
        // go to a file in the temporary folder. This has to happen before a test first asks for
        // the user settings.
        if (const char* file = std::getenv("QOR_SETTINGS_FILE"); file && *file) return;
        // setenv copies the text, so the temporary byte array may die at the end of this
        // statement.
        setenv("QOR_SETTINGS_FILE", (folder_.path() + "/qor.ini").toLocal8Bit().constData(), 1);
    }

private:
    // Deleted with its content when googletest destroys the environment after the run, so the
    // settings file stays usable during the tests.
    QTemporaryDir folder_;
};

// The variable exists for its initializer: the environment is registered before main runs.
// googletest takes ownership of the object, so nothing here deletes it.
const auto* const g_settings = ::testing::AddGlobalTestEnvironment(new PrivateSettingsFile);

class SpeechDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes first because the dialog reads the settings while it is being built;
        // values left by another test would replace the defaults.
        ClearSavedSettings();
        auto v = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
        // The raw pointer is taken before the move; afterwards the layer owns the voice and this
        // pointer is just a view for the checks.
        voice = v.get();
        speech.voiceObject = std::move(v);
    }
    void TearDown() override
    {
        // The dialog goes before the settings are cleared and before the layer it refers to is
        // destroyed.
        dialog.reset();
        ClearSavedSettings();
    }

    // Removes the speech values one by one, leaving the rest of the store alone, then Sync brings
    // the file into line.
    static void ClearSavedSettings()
    {
        platform::SettingsStore& store = platform::UserSettings();
        for (const char* name : {"voix", "volume", "vitesse", "lecture", "pitch"}) store.DeleteValue(kSpeechSettingsKey, name);
        store.Sync();
    }

    // Called by each test itself, not by SetUp, so that saved settings, voices or dictionary files
    // can be prepared before the constructor looks at them.
    void Create()
    {
        dialog = std::make_unique<TDlgOptionSpEng>(nullptr, speech);
    }

    // The order is volume, speed, pitch, reading, the same as the number arguments of
    // SaveSpeechSettings, so a saved row can be compared directly.
    std::vector<int> Bars() const
    {
        return {dialog->TrackBarVolume->value(), dialog->TrackBarSpeed->value(), dialog->TrackBarPitch->value(),
                dialog->TrackBarLecture->value()};
    }

    ScriptedDialogs dialogs;
    std::string programFolder;
    // The layer sees later changes to programFolder, so that string must be declared before it and
    // outlive it.
    SpeechLayer speech{programFolder};
    platform::RecordingVoice* voice = nullptr;
    std::unique_ptr<TDlgOptionSpEng> dialog;
};

}  // namespace

TEST_F(SpeechDialogTest, FirstRunDefaultsAndOkWritesTheFiveValues)
{
    Create();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Options Synthèse vocale"));
    EXPECT_EQ(dialog->size(), QSize(289, 409));
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
    EXPECT_EQ(dialog->ComboBox1->count(), 2);
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(voice->current, voice->voices[0]);
    // The default positions as the voice receives them: volume bar 255 gives 100 and speed bar 127
    // gives 0.
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    // Selecting a voice locks the pitch and reading-speed bars.
    EXPECT_FALSE(dialog->TrackBarPitch->isEnabled());
    EXPECT_FALSE(dialog->TrackBarLecture->isEnabled());
    EXPECT_FALSE(dialog->LabelAigu->isEnabled());
    EXPECT_FALSE(dialog->LabelGrave->isEnabled());
    EXPECT_FALSE(dialog->LabelLecture->isEnabled());
    EXPECT_TRUE(dialog->TrackBarVolume->isEnabled());
    // Building the dialog must not save anything: until OK there is still nothing to load.
    EXPECT_FALSE(LoadSpeechSettings());

    dialog->ComboBox1->setCurrentIndex(1);
    dialog->ComboBox1Change();
    dialog->TrackBarVolume->setValue(128);
    dialog->boutOkClick();
    const std::optional<SavedSpeechSettings> saved = LoadSpeechSettings();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->voice, "eSpeak NG (en-GB, English)");
    EXPECT_EQ(saved->volume, 128);
    EXPECT_EQ(saved->speed, 127);
    EXPECT_EQ(saved->pitch, 127);
    EXPECT_EQ(saved->reading, 50);
    // Bar position 128 of 255 is about 50.2 percent, and the voice holds 50, while the saved value
    // above stays the raw 128.
    EXPECT_EQ(voice->volume, 50);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SpeechDialogTest, TheLayerReadsTheBarsOnlyWhileTheDialogExists)
{
    Create();
    dialog->TrackBarVolume->setValue(40);
    dialog->TrackBarPitch->setValue(200);
    // Positions() follows the bars as they move, with no apply step in between.
    EXPECT_EQ(speech.Positions().volume, 40);
    EXPECT_EQ(speech.Positions().pitch, 200);
    dialog.reset();
    // The layer outlives the dialog and falls back on the defaults.
    EXPECT_EQ(speech.Positions().volume, 255);
    EXPECT_EQ(speech.Positions().pitch, 127);
    speech.ApplyVolumeAndRate();
    EXPECT_EQ(voice->volume, 100);
}

TEST_F(SpeechDialogTest, SavedSettingsAreRestoredAndOriginalsApplyWithoutSaving)
{
    SaveSpeechSettings("eSpeak NG (en-GB, English)", 200, 191, 254, 20);
    Create();
    // The saved name is the second in the list, so index 1 is chosen. Below, volume 200 becomes 78
    // and speed 191 becomes 5.
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(voice->current, voice->voices[1]);
    EXPECT_EQ(Bars(), (std::vector<int>{200, 191, 254, 20}));
    EXPECT_EQ(voice->volume, 78);
    EXPECT_EQ(voice->rate, 5);

    dialog->boutParametresORgClick();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    // The saved volume is still 200 although the bar and the voice went back to the defaults.
    EXPECT_EQ(LoadSpeechSettings()->volume, 200);

    // Showing the dialog again brings back what was saved.
    dialog->FormActivate();
    EXPECT_EQ(Bars(), (std::vector<int>{200, 191, 254, 20}));
}

TEST_F(SpeechDialogTest, SavedVoiceNoLongerInstalledKeepsTheFirstVoice)
{
    SaveSpeechSettings("eSpeak NG (de-DE, German)", 10, 20, 30, 40);
    Create();
    // A voice name that matches nothing does not discard the numbers: the bars still take 10, 20,
    // 30 and 40.
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(voice->current, voice->voices[0]);
    EXPECT_EQ(Bars(), (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(SpeechDialogTest, BarsKeepToTheirRanges)
{
    // One value past each limit: 999 and 300 stop at 255, -5 at 0, and 51 at 50, the top of the
    // reading bar.
    SaveSpeechSettings("eSpeak NG (fr-FR, French)", 999, -5, 300, 51);
    Create();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 0, 255, 50}));
}

TEST_F(SpeechDialogTest, ValueOfTheWrongTypeIsReportedAndChangesNothing)
{
    SaveSpeechSettings("eSpeak NG (en-GB, English)", 10, 20, 30, 40);
    // Replaces one good integer by text. The other four values stay valid, yet none is applied:
    // the saved voice would have been index 1 and the bars 10, 20 and 40.
    platform::UserSettings().WriteString(kSpeechSettingsKey, "pitch", "haut");
    Create();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));

    platform::UserSettings().DeleteValue(kSpeechSettingsKey, "pitch");  // a missing integer too
    dialog->FormActivate();
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
}

TEST_F(SpeechDialogTest, SettingsThatCannotBeWrittenAreReportedAndTheDialogStaysOpen)
{
    Create();
    // Shown so that the visibility check at the end means something.
    dialog->show();
    // A folder where the settings file should be: the store cannot write it.
    const std::string file = platform::UserSettings().Path();
    // The file must go first, as a folder cannot be created over it; remove merely returns false
    // if there is none.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    dialog->TrackBarVolume->setValue(128);
    dialog->boutOk->click();
    // Removed before the checks, since a failing ASSERT leaves the test at once and TearDown still
    // has to write the store.
    std::filesystem::remove(file);

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("synthvoc"), std::string::npos) << dialogs.errors[0];
    EXPECT_TRUE(dialog->isVisible()) << "OK must not close the dialog as if the settings were saved";
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(SpeechDialogTest, ChoosingAnotherVoiceAppliesTheBarsAndLoadsItsDictionary)
{
    QTemporaryDir folder;
    programFolder = folder.path().toStdString() + "/";
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // voice is selected. Its name comes from the text after the comma in the voice's parentheses.
    std::ofstream(programFolder + "dico-English.txt") << "un=one\n";
    Create();
    dialog->TrackBarSpeed->setValue(0);
    dialog->ComboBox1->setCurrentIndex(1);
    dialog->ComboBox1Change();
    EXPECT_EQ(voice->current, voice->voices[1]);
    EXPECT_EQ(voice->rate, -10);
    EXPECT_EQ(speech.dictionary->Entries(), (std::vector<DictionaryEntry>{{"un", '=', "one"}}));
}

TEST_F(SpeechDialogTest, NoVoiceInstalled)
{
    // Emptied before the dialog is built, so no voice gets selected and the pitch bar, which a
    // selection would lock, stays enabled.
    voice->voices.clear();
    Create();
    EXPECT_EQ(dialog->ComboBox1->count(), 0);
    EXPECT_FALSE(voice->current);
    EXPECT_TRUE(dialog->TrackBarPitch->isEnabled());
    dialog->boutOkClick();
    EXPECT_EQ(LoadSpeechSettings()->voice, "");
}

TEST(VoiceTokens, NothingToCopyWithoutServerKeys)
{
    SetMachineVoiceStore(nullptr);
    EXPECT_TRUE(ListServerVoiceTokens().empty());
    CopyServerVoices();  // nothing to do, nothing raised

    QTemporaryDir folder;
    platform::SettingsStore machine(folder.path().toStdString() + "/machine.ini");
    SetMachineVoiceStore(&machine);
    EXPECT_TRUE(ListServerVoiceTokens().empty());
    // Copying from a key that does not exist must not leave an empty target key behind.
    CopyVoiceToken("\\SOFTWARE\\absent", "\\SOFTWARE\\target");
    EXPECT_FALSE(machine.KeyExists("\\SOFTWARE\\target"));
    // The store is a local variable, so the global pointer is reset before it goes out of scope.
    SetMachineVoiceStore(nullptr);
}

TEST(VoiceTokens, MissingServerTokensAreCopiedExistingOnesKept)
{
    QTemporaryDir folder;
    platform::SettingsStore machine(folder.path().toStdString() + "/machine.ini");
    // The server constant needs a backslash before a voice name, while kVoiceTokens is joined to
    // names as it is.
    const std::string server = std::string(kServerVoiceTokens) + "\\";
    machine.WriteString(server + "Hortense", "Nom", "Hortense serveur");
    machine.WriteString(server + "Julie", "Lang", "40C");
    // A value in a subkey shows that the copy goes below the token itself, and that the list names
    // Julie without listing her subkey.
    machine.WriteInteger(server + "Julie\\Attributes", "Age", 30);
    machine.WriteString(std::string(kVoiceTokens) + "Hortense", "Nom", "Hortense SAPI");
    SetMachineVoiceStore(&machine);
    EXPECT_EQ(ListServerVoiceTokens(), (std::vector<std::string>{"Hortense", "Julie"}));
    CopyServerVoices();
    SetMachineVoiceStore(nullptr);
    // Hortense exists on both sides with different values, so an overwrite would show here as
    // "Hortense serveur".
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Hortense", "Nom"), "Hortense SAPI");
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Julie", "Lang"), "40C");
    EXPECT_EQ(machine.ReadInteger(std::string(kVoiceTokens) + "Julie\\Attributes", "Age"), 30);
    EXPECT_EQ(machine.ReadString(server + "Julie", "Lang"), "40C");  // the source stays
}
