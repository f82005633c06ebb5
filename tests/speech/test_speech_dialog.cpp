// The speech options dialog, offscreen, on the recording speech object and a settings file
// of the test's own: first-run defaults, OK, "Paramètres originaux", a saved voice that is
// gone, a value of the wrong type, a saved voice of the desktop's speech service; and the copy
// of server voice tokens.
#include "platform/RecordingVoice.h"
#include "platform/Settings.h"
#include "platform/VoiceSet.h"
#include "platform/Win1252.h"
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
        if (const char* file = std::getenv("QOR_SETTINGS_FILE"); file && *file) return;
        setenv("QOR_SETTINGS_FILE", (folder_.path() + "/qor.ini").toLocal8Bit().constData(), 1);
    }

private:
    QTemporaryDir folder_;
};

const auto* const g_settings = ::testing::AddGlobalTestEnvironment(new PrivateSettingsFile);

class SpeechDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSavedSettings();
        auto v = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
        voice = v.get();
        speech.voiceObject = std::move(v);
    }
    void TearDown() override
    {
        dialog.reset();
        ClearSavedSettings();
    }

    static void ClearSavedSettings()
    {
        platform::SettingsStore& store = platform::UserSettings();
        for (const char* name : {"voix", "volume", "vitesse", "lecture", "pitch"}) store.DeleteValue(kSpeechSettingsKey, name);
        store.Sync();
    }

    void Create()
    {
        dialog = std::make_unique<TDlgOptionSpEng>(nullptr, speech);
    }

    std::vector<int> Bars() const
    {
        return {dialog->TrackBarVolume->value(), dialog->TrackBarSpeed->value(), dialog->TrackBarPitch->value(),
                dialog->TrackBarLecture->value()};
    }

    ScriptedDialogs dialogs;
    std::string programFolder;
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
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    // Selecting a voice locks the pitch and reading-speed bars.
    EXPECT_FALSE(dialog->TrackBarPitch->isEnabled());
    EXPECT_FALSE(dialog->TrackBarLecture->isEnabled());
    EXPECT_FALSE(dialog->LabelAigu->isEnabled());
    EXPECT_FALSE(dialog->LabelGrave->isEnabled());
    EXPECT_FALSE(dialog->LabelLecture->isEnabled());
    EXPECT_TRUE(dialog->TrackBarVolume->isEnabled());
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
    EXPECT_EQ(voice->volume, 50);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SpeechDialogTest, TheLayerReadsTheBarsOnlyWhileTheDialogExists)
{
    Create();
    dialog->TrackBarVolume->setValue(40);
    dialog->TrackBarPitch->setValue(200);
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
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(voice->current, voice->voices[1]);
    EXPECT_EQ(Bars(), (std::vector<int>{200, 191, 254, 20}));
    EXPECT_EQ(voice->volume, 78);
    EXPECT_EQ(voice->rate, 5);

    dialog->boutParametresORgClick();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    EXPECT_EQ(LoadSpeechSettings()->volume, 200);

    // Showing the dialog again brings back what was saved.
    dialog->FormActivate();
    EXPECT_EQ(Bars(), (std::vector<int>{200, 191, 254, 20}));
}

TEST_F(SpeechDialogTest, SavedVoiceNoLongerInstalledKeepsTheFirstVoice)
{
    SaveSpeechSettings("eSpeak NG (de-DE, German)", 10, 20, 30, 40);
    Create();
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(voice->current, voice->voices[0]);
    EXPECT_EQ(Bars(), (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(SpeechDialogTest, SavedServiceVoiceIsChosenWhileTheServiceOffersIt)
{
    const std::u16string anna = u"Anna (voix du syst\u00E8me, fr-FR)";
    struct Case {
        bool offered;  // the service lists the saved voice
        int index;     // the item then selected
    };
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        auto e = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
        e->current = e->voices[0];
        auto s = std::make_unique<platform::RecordingVoice>();
        if (c.offered) s->voices = {std::make_shared<platform::VoiceToken>("service:0", anna, platform::VoiceAbilities{false, false, false})};
        platform::RecordingVoice* service = s.get();
        std::vector<std::unique_ptr<platform::TSpVoice>> parts;
        parts.push_back(std::move(e));
        parts.push_back(std::move(s));
        speech.voiceObject = std::make_unique<platform::VoiceSet>(std::move(parts));
        SaveSpeechSettings(platform::Utf8ToWin1252(QString::fromStdU16String(anna).toStdString()), 255, 127, 127, 50);
        Create();
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), c.index) << (c.offered ? "offered" : "gone");
        EXPECT_EQ(dialog->ComboBox1->count(), c.offered ? 3 : 2);
        speech.Speak("bonjour");
        EXPECT_EQ(service->Spoken().size(), c.offered ? 2u : 0u) << "the service's voice speaks only when it is the one chosen";
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, LateServiceVoicesAreWaitedForOnlyWhenTheSavedVoiceMayBeOne)
{
    const std::string anna = "Anna (voix du syst\xE8me, fr-FR)";
    struct Case {
        const char* saved;  // nullptr: no saved settings
        bool waited;        // the service's voices are in the list right after creation
        int index;          // the item selected after creation
        const char* checks;
    };
    const Case cases[] = {
        {"eSpeak NG (en-GB, English)", false, 1, "a known saved voice: start-up does not wait"},
        {nullptr, false, 0, "nothing saved: the first voice, no wait"},
        {anna.c_str(), true, 2, "a saved voice not known yet: waited for and chosen"},
        {"eSpeak NG (de-DE, German)", true, 0, "a saved voice found nowhere: waited for, the first voice stays"},
    };
    for (const Case& c : cases) {
        ClearSavedSettings();
        if (c.saved) SaveSpeechSettings(c.saved, 255, 127, 127, 50);
        voice->voices.resize(2);
        voice->lateVoices = {std::make_shared<platform::VoiceToken>("service:0", u"Anna (voix du syst\u00E8me, fr-FR)",
                                                                     platform::VoiceAbilities{false, false, false})};
        const platform::VoiceTokenPtr late = voice->lateVoices[0];
        Create();
        EXPECT_EQ(dialog->ComboBox1->count(), c.waited ? 3 : 2) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), c.index) << c.checks;
        EXPECT_EQ(voice->current, voice->voices[static_cast<std::size_t>(c.index)]) << c.checks;
        // Shown, the dialog lists them all and keeps the selected voice.
        dialog->FormActivate();
        ASSERT_EQ(dialog->ComboBox1->count(), 3) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->itemText(2).toStdString(), platform::Win1252ToUtf8(anna)) << c.checks;
        EXPECT_EQ(dialog->voiceItems[2].token, late) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), c.index) << c.checks;
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, BarsKeepToTheirRanges)
{
    SaveSpeechSettings("eSpeak NG (fr-FR, French)", 999, -5, 300, 51);
    Create();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 0, 255, 50}));
}

TEST_F(SpeechDialogTest, ValueOfTheWrongTypeIsReportedAndChangesNothing)
{
    SaveSpeechSettings("eSpeak NG (en-GB, English)", 10, 20, 30, 40);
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
    dialog->show();
    // A folder where the settings file should be: the store cannot write it.
    const std::string file = platform::UserSettings().Path();
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    dialog->TrackBarVolume->setValue(128);
    dialog->boutOk->click();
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
    CopyVoiceToken("\\SOFTWARE\\absent", "\\SOFTWARE\\target");
    EXPECT_FALSE(machine.KeyExists("\\SOFTWARE\\target"));
    SetMachineVoiceStore(nullptr);
}

TEST(VoiceTokens, MissingServerTokensAreCopiedExistingOnesKept)
{
    QTemporaryDir folder;
    platform::SettingsStore machine(folder.path().toStdString() + "/machine.ini");
    const std::string server = std::string(kServerVoiceTokens) + "\\";
    machine.WriteString(server + "Hortense", "Nom", "Hortense serveur");
    machine.WriteString(server + "Julie", "Lang", "40C");
    machine.WriteInteger(server + "Julie\\Attributes", "Age", 30);
    machine.WriteString(std::string(kVoiceTokens) + "Hortense", "Nom", "Hortense SAPI");
    SetMachineVoiceStore(&machine);
    EXPECT_EQ(ListServerVoiceTokens(), (std::vector<std::string>{"Hortense", "Julie"}));
    CopyServerVoices();
    SetMachineVoiceStore(nullptr);
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Hortense", "Nom"), "Hortense SAPI");
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Julie", "Lang"), "40C");
    EXPECT_EQ(machine.ReadInteger(std::string(kVoiceTokens) + "Julie\\Attributes", "Age"), 30);
    EXPECT_EQ(machine.ReadString(server + "Julie", "Lang"), "40C");  // the source stays
}
