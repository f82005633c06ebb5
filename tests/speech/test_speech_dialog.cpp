// The speech options dialog, offscreen, on the recording speech object and a settings file
// of the test's own: first-run defaults, OK, "Annuler", "Paramètres originaux", a saved voice
// that is gone, a value of the wrong type, a saved voice of the desktop's speech service that
// is not asked for before the window shows; the voice list's order and filter, on named
// voices and on espeak-ng's own; and the copy of server voice tokens.
#include "desktop/EspeakVoice.h"
#include "platform/RecordingVoice.h"
#include "platform/Settings.h"
#include "platform/VoiceSet.h"
#include "platform/Win1252.h"
#include "app/SpeechDialog.h"
#include "speech/VoiceList.h"
#include "speech/SettingsStore.h"
#include "speech/SavedSpeechSettings.h"

#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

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
        // An empty value counts as unset, so a runner that has already named a settings file keeps
        // it and the temporary one goes unused.
        if (const char* file = std::getenv("QOR_SETTINGS_FILE"); file && *file) return;
        // The last argument lets setenv replace an existing value, needed because an empty one
        // passes the check above. setenv copies the text, so the temporary byte array may go at
        // the end of the statement.
        setenv("QOR_SETTINGS_FILE", (folder_.path() + "/qor.ini").toLocal8Bit().constData(), 1);
    }

private:
    // QTemporaryDir deletes its folder when it is destroyed, so it is a member here and lasts as
    // long as the environment does, past the last test.
    QTemporaryDir folder_;
};

// A static initialiser registers the environment before the tests run, so its SetUp comes ahead of
// the first fixture's. googletest takes ownership of the object; nothing here may delete it.
const auto* const g_settings = ::testing::AddGlobalTestEnvironment(new PrivateSettingsFile);

// Puts a speech layer on a recording voice that offers one French and one English voice. SetUp
// leaves the dialog unbuilt: a test first arranges the saved settings and the voice list, then
// calls Create, because the dialog's constructor is what restores them.
class SpeechDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, so values already in a settings file named from
        // outside cannot pass for a test's own.
        ClearSavedSettings();
        auto v = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
        // Taken before the move, after which the layer owns the object. A test that puts another
        // object in speech.voiceObject leaves this pointer dangling and must not use it again.
        voice = v.get();
        speech.voiceObject = std::move(v);
    }
    void TearDown() override
    {
        // The dialog goes while the layer it was given and the voice are still there.
        dialog.reset();
        ClearSavedSettings();
    }

    static void ClearSavedSettings()
    {
        platform::SettingsStore& store = platform::UserSettings();
        // These are the names under which the voice and the four bar positions are stored. With
        // them gone LoadSpeechSettings returns an empty optional, which is the first-run state.
        for (const char* name : {"voix", "volume", "vitesse", "lecture", "pitch"}) store.DeleteValue(kSpeechSettingsKey, name);
        store.Sync();
    }

    void Create()
    {
        dialog = std::make_unique<TDlgOptionSpEng>(nullptr, speech);
    }

    // Volume, speed, pitch, reading speed: the same order as the numbers passed to
    // SaveSpeechSettings, so a saved row and an expected row can be compared by eye.
    std::vector<int> Bars() const
    {
        return {dialog->TrackBarVolume->value(), dialog->TrackBarSpeed->value(), dialog->TrackBarPitch->value(),
                dialog->TrackBarLecture->value()};
    }

    // Gathers the error messages in its errors list instead of leaving a message on screen;
    // declared first, it outlives the dialog and the layer.
    ScriptedDialogs dialogs;
    // Declared before the layer that is built on it. The layer has to see later changes to this
    // string, since the dictionary test sets the folder after the layer exists.
    std::string programFolder;
    SpeechLayer speech{programFolder};
    platform::RecordingVoice* voice = nullptr;
    // Declared last, so it is destroyed first even if TearDown has not reset it.
    std::unique_ptr<TDlgOptionSpEng> dialog;
};

}  // namespace

TEST_F(SpeechDialogTest, FirstRunDefaultsAndOkWritesTheFiveValues)
{
    Create();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Options Synthèse vocale"));
    EXPECT_EQ(dialog->size(), QSize(289, 409));
    // The defaults are full volume, speed and pitch in the middle, and 50 for the reading speed,
    // which is the top of that bar.
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
    EXPECT_EQ(dialog->ComboBox1->count(), 2);
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(voice->current, voice->voices[0]);
    // The volume bar's 0 to 255 becomes a percentage for the voice, 255 giving 100. The speed bar
    // becomes a rate from -10 to 10 with 127 as its zero.
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    // Selecting a voice locks the pitch and reading-speed bars.
    EXPECT_FALSE(dialog->TrackBarPitch->isEnabled());
    EXPECT_FALSE(dialog->TrackBarLecture->isEnabled());
    EXPECT_FALSE(dialog->LabelAigu->isEnabled());
    EXPECT_FALSE(dialog->LabelGrave->isEnabled());
    EXPECT_FALSE(dialog->LabelLecture->isEnabled());
    EXPECT_TRUE(dialog->TrackBarVolume->isEnabled());
    // Building the dialog must not write its defaults: until OK is pressed there is still nothing
    // saved.
    EXPECT_FALSE(LoadSpeechSettings());

    dialog->ComboBox1->setCurrentIndex(1);
    // The test calls the change handler itself rather than count on setCurrentIndex to set it off.
    dialog->ComboBox1Change();
    dialog->TrackBarVolume->setValue(128);
    dialog->boutOkClick();
    const std::optional<SavedSpeechSettings> saved = LoadSpeechSettings();
    ASSERT_TRUE(saved);
    // The voice is saved by its name, not by its place in the list, so the choice survives a list
    // that has changed order.
    EXPECT_EQ(saved->voice, "eSpeak NG (en-GB, English)");
    EXPECT_EQ(saved->volume, 128);
    EXPECT_EQ(saved->speed, 127);
    EXPECT_EQ(saved->pitch, 127);
    EXPECT_EQ(saved->reading, 50);
    // 128 of 255 is 50.2 per cent, so the voice holds 50 once OK has been pressed.
    EXPECT_EQ(voice->volume, 50);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SpeechDialogTest, TheLayerReadsTheBarsOnlyWhileTheDialogExists)
{
    Create();
    dialog->TrackBarVolume->setValue(40);
    dialog->TrackBarPitch->setValue(200);
    // No handler has been called since the bars moved: the layer reads their positions when it is
    // asked for them.
    EXPECT_EQ(speech.Positions().volume, 40);
    EXPECT_EQ(speech.Positions().pitch, 200);
    dialog.reset();
    // The layer outlives the dialog and falls back on the defaults.
    EXPECT_EQ(speech.Positions().volume, 255);
    EXPECT_EQ(speech.Positions().pitch, 127);
    // Applying without a dialog must use the default positions, so the 40 set on the bar that is
    // gone leaves no trace in the voice.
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
    // 200 × 100 / 255 is 78.4, rounded to 78. For the rate, 191 lies 64 above the middle of 127,
    // and 64 × 10 / 127 is 5.04, rounded to 5.
    EXPECT_EQ(voice->volume, 78);
    EXPECT_EQ(voice->rate, 5);

    dialog->boutParametresORgClick();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
    EXPECT_EQ(voice->volume, 100);
    EXPECT_EQ(voice->rate, 0);
    // The original settings reach the bars and the voice at once but not the file, where the
    // volume is still 200.
    EXPECT_EQ(LoadSpeechSettings()->volume, 200);

    // Showing the dialog again brings back what was saved.
    dialog->FormActivate();
    EXPECT_EQ(Bars(), (std::vector<int>{200, 191, 254, 20}));
}

TEST_F(SpeechDialogTest, SavedVoiceNoLongerInstalledKeepsTheFirstVoice)
{
    // The voice and the bars are restored separately: a name that matches no listed voice falls
    // back on the first one, while the four numbers saved with it still apply.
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
    // The first round has the service list the voice and the second has it list none, with the
    // same saved name both times.
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        auto e = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
        e->current = e->voices[0];
        auto s = std::make_unique<platform::RecordingVoice>();
        // The token carries a name without separate naming details, so the list shows the full
        // name and that is the text saved below.
        if (c.offered) s->voices = {std::make_shared<platform::VoiceToken>("service:0", anna, platform::VoiceAbilities{false, false, false})};
        // Kept before the part is moved into the set, to ask afterwards what this part was given
        // to speak.
        platform::RecordingVoice* service = s.get();
        std::vector<std::unique_ptr<platform::TSpVoice>> parts;
        parts.push_back(std::move(e));
        parts.push_back(std::move(s));
        // The set lists its parts in the order given, so the service's voice comes at index 2,
        // after the two of eSpeak NG. The object behind the fixture's voice pointer is destroyed
        // here.
        speech.voiceObject = std::make_unique<platform::VoiceSet>(std::move(parts));
        SaveSpeechSettings(platform::Utf8ToWin1252(QString::fromStdU16String(anna).toStdString()), 255, 127, 127, 50);
        Create();
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), c.index) << (c.offered ? "offered" : "gone");
        EXPECT_EQ(dialog->ComboBox1->count(), c.offered ? 3 : 2);
        speech.Speak("bonjour");
        EXPECT_EQ(service->Spoken().size(), c.offered ? 2u : 0u) << "the service's voice speaks only when it is the one chosen";
        // Assigning a new dialog would build it before destroying the old one, and two dialogs
        // would share the layer for a moment. The reset keeps the rounds apart.
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, TheServiceIsAskedOnlyWhenShownOrAfterTheFirstPaintForASavedSystemVoice)
{
    const std::string anna = "Anna (voix du syst\xE8me)";
    struct Case {
        const char* saved;        // nullptr: no saved settings
        bool placeholder;         // the saved voice stands in the list before the service answers
        bool askedAfterPaint;     // the first paint has the service asked
        int index;                // the item selected once the service has answered
        const char* checks;
    };
    // The ending "(voix du système)" is what separates the rows. A missing saved voice that has it
    // gets a placeholder and a question to the service; the missing German voice, without it, gets
    // neither.
    const Case cases[] = {
        {"eSpeak NG (en-GB, English)", false, false, 1, "a known saved voice: nothing asked"},
        {nullptr, false, false, 0, "nothing saved: the first voice, nothing asked"},
        {"eSpeak NG (de-DE, German)", false, false, 0, "a saved espeak-ng voice that is gone: nothing asked"},
        {anna.c_str(), true, true, 2, "a saved system voice: asked after the first paint, chosen once it comes"},
        {"Lucie (voix du syst\xE8me)", true, true, 0, "a saved system voice the service lacks: the first voice stays"},
    };
    for (const Case& c : cases) {
        ClearSavedSettings();
        if (c.saved) SaveSpeechSettings(c.saved, 255, 127, 127, 50);
        // The answer of the round before added a third voice to the object's list; each round
        // starts again from the two that are known at once.
        voice->voices.resize(2);
        voice->asked = 0;
        voice->lateVoices = {std::make_shared<platform::VoiceToken>("service:0", u"Anna (voix du syst\u00E8me, fr-FR)",
                                                                     platform::VoiceAbilities{false, false, false},
                                                                     platform::VoiceNaming{u"Anna (voix du syst\u00E8me)", "fr-FR", true})};
        // Kept apart from the voice's own list so that the identity of the token can be checked
        // after the answer.
        const platform::VoiceTokenPtr late = voice->lateVoices[0];
        Create();
        EXPECT_EQ(voice->asked, 0) << c.checks << ": the window is not shown yet";
        ASSERT_EQ(dialog->ComboBox1->count(), c.placeholder ? 3 : 2) << c.checks;
        if (c.placeholder) {
            EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), platform::Win1252ToUtf8(c.saved)) << c.checks;
            EXPECT_EQ(voice->current, voice->voices[0]) << c.checks << ": the first voice speaks meanwhile";
        }
        // Called directly in place of a first paint, as the window is never shown here.
        dialog->StartLateListing();
        EXPECT_EQ(voice->asked, c.askedAfterPaint ? 1 : 0) << c.checks;
        // Shown, the dialog asks (once) and keeps its selection while the service is silent.
        const QString before = dialog->ComboBox1->currentText();
        // Activated twice on purpose. The count must stay at 1 whether the first question came
        // from StartLateListing or from the first activation.
        dialog->FormActivate();
        dialog->FormActivate();
        EXPECT_EQ(voice->asked, 1) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->currentText(), before) << c.checks;
        voice->AnswerLateVoices();
        // Three in every row: the answer takes the place of the placeholder instead of being added
        // after it. In the last row "Lucie" disappears and "Anna" stands at index 2.
        ASSERT_EQ(dialog->ComboBox1->count(), 3) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->itemText(2).toStdString(), platform::Win1252ToUtf8(anna)) << c.checks;
        EXPECT_EQ(dialog->voiceItems[2].token, late) << c.checks;
        EXPECT_EQ(dialog->ComboBox1->currentIndex(), c.index) << c.checks;
        // The item shown and the voice that speaks are checked separately, since a right index
        // alone would not prove that the layer had switched.
        const platform::VoiceTokenPtr expected = c.index == 2 ? late : voice->voices[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(voice->current, expected) << c.checks;
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, VoicesThatComeDuringASpeechWaitForItsEnd)
{
    SaveSpeechSettings("Anna (voix du syst\xE8me)", 255, 127, 127, 50);
    voice->lateVoices = {std::make_shared<platform::VoiceToken>("service:0", u"Anna (voix du syst\u00E8me, fr-FR)",
                                                                 platform::VoiceAbilities{false, false, false},
                                                                 platform::VoiceNaming{u"Anna (voix du syst\u00E8me)", "fr-FR", true})};
    const platform::VoiceTokenPtr late = voice->lateVoices[0];
    Create();
    dialog->StartLateListing();
    // The service answers while a text is being spoken: the voice is not changed under it.
    voice->waitsPerSpeech = 30;
    // The callback runs at each of the waits of a speech, but the service may answer once only.
    bool answered = false;
    voice->onWait = [&] {
        if (!answered) {
            answered = true;
            voice->AnswerLateVoices();
        }
        // Runs the event loop inside the speech, which gives a change of voice queued by the
        // answer the chance to happen too early, if nothing held it back.
        QTest::qWait(10);
        if (voice->current != voice->voices[0]) voice->Skip(u"Sentence", 1000);  // what a change of object does
    };
    speech.Speak("bonjour");
    EXPECT_TRUE(answered);
    EXPECT_EQ(voice->current, voice->voices[0]) << "changed while speaking";
    // The callback refers to local variables of this test and must not be called after they are
    // gone.
    voice->onWait = nullptr;
    // The change comes some time after Speak has returned, so the check runs the event loop and
    // tries again until the late voice is current or the time is up.
    QTRY_COMPARE(voice->current, late);
    EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), "Anna (voix du système)");
}

TEST_F(SpeechDialogTest, AnAnswerAfterTheDialogHasGoneIsIgnored)
{
    SaveSpeechSettings("Anna (voix du syst\xE8me)", 255, 127, 127, 50);
    voice->lateVoices = {std::make_shared<platform::VoiceToken>("service:0", u"Anna (voix du syst\u00E8me, fr-FR)",
                                                                 platform::VoiceAbilities{false, false, false},
                                                                 platform::VoiceNaming{u"Anna (voix du syst\u00E8me)", "fr-FR", true})};
    Create();
    dialog->StartLateListing();
    // Destroyed while its question is still open; the answer then comes to a voice object that has
    // outlived the dialog.
    dialog.reset();
    voice->AnswerLateVoices();  // nothing left to tell: no crash, no choice made
    EXPECT_EQ(voice->current, voice->voices[0]);
}

TEST_F(SpeechDialogTest, BarsKeepToTheirRanges)
{
    // 999 and 300 come down to 255, -5 goes up to 0 and 51 comes down to 50: the reading bar ends
    // at 50 where the other three end at 255.
    SaveSpeechSettings("eSpeak NG (fr-FR, French)", 999, -5, 300, 51);
    Create();
    EXPECT_EQ(Bars(), (std::vector<int>{255, 0, 255, 50}));
}

TEST_F(SpeechDialogTest, ValueOfTheWrongTypeIsReportedAndChangesNothing)
{
    SaveSpeechSettings("eSpeak NG (en-GB, English)", 10, 20, 30, 40);
    // Overwrites one saved number with a word; the voice and the other three numbers remain valid.
    platform::UserSettings().WriteString(kSpeechSettingsKey, "pitch", "haut");
    Create();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The saved voice is the second one, yet the first stays selected: one unreadable value means
    // that none of the saved settings are applied, not just the faulty one.
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));

    platform::UserSettings().DeleteValue(kSpeechSettingsKey, "pitch");  // a missing integer too
    // The errors are counted over the whole test, so the second failed reading brings the total to
    // 2.
    dialog->FormActivate();
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(Bars(), (std::vector<int>{255, 127, 127, 50}));
}

TEST_F(SpeechDialogTest, SettingsThatCannotBeWrittenAreReportedAndTheDialogStaysOpen)
{
    Create();
    // The dialog must be on screen for the visibility check at the end to mean anything.
    dialog->show();
    // A folder where the settings file should be: the store cannot write it.
    const std::string file = platform::UserSettings().Path();
    // A regular file of that name would keep the folder from being created. Removing a file that
    // does not exist is no error for std::filesystem::remove.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    dialog->TrackBarVolume->setValue(128);
    dialog->boutOk->click();
    // Removed before the checks, because a failing ASSERT leaves the test at once, and TearDown
    // needs a settings file it can write again.
    std::filesystem::remove(file);

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("synthvoc"), std::string::npos) << dialogs.errors[0];
    EXPECT_TRUE(dialog->isVisible()) << "OK must not close the dialog as if the settings were saved";
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(SpeechDialogTest, ChoosingAnotherVoiceAppliesTheBarsAndLoadsItsDictionary)
{
    QTemporaryDir folder;
    // The slash belongs to the folder name, as the file name is joined straight onto it.
    programFolder = folder.path().toStdString() + "/";
    // The temporary stream is closed at the end of this statement, so the entry is on disk before
    // the dialog is built. "English" is the language word in the second voice's name.
    std::ofstream(programFolder + "dico-English.txt") << "un=one\n";
    Create();
    // Moved before the voice is chosen, so that the rate of -10 expected below shows the bar being
    // applied with the new voice.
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
    // The pitch bar is locked by selecting a voice, and with an empty list no selection takes
    // place.
    EXPECT_TRUE(dialog->TrackBarPitch->isEnabled());
    dialog->boutOkClick();
    // OK with no voice still saves a full set of settings, with an empty name for the voice.
    EXPECT_EQ(LoadSpeechSettings()->voice, "");
}

namespace {

// Builds a token with two names: the long description "eSpeak NG (...)", from which the legacy
// name comes, and the short name shown in the list. A system voice is given none of the three
// abilities, the others have all of them.
platform::VoiceTokenPtr Named(const char* id, const char16_t* name, const char* language, bool system)
{
    return std::make_shared<platform::VoiceToken>(id, std::u16string(u"eSpeak NG (") + name + u")",
                                                  platform::VoiceAbilities{!system, !system, !system},
                                                  platform::VoiceNaming{name, language, system});
}

// Voices as espeak-ng and the service list them, in a shuffled order.
std::vector<platform::VoiceTokenPtr> NamedVoices()
{
    return {
        Named("en", u"Anglais (Royaume-Uni)", "en-GB", false),
        Named("fr-ch", u"Fran\u00E7ais (Suisse)", "fr-CH", false),
        Named("de", u"Allemand", "de", false),
        Named("fr-be", u"Fran\u00E7ais (Belgique)", "fr-BE", false),
        Named("fr", u"Fran\u00E7ais (France)", "fr-FR", false),
        Named("es", u"\u00C9spagnol", "es", false),  // an accent sorts as its letter
        Named("srv-be", u"Fran\u00E7ais (Belgique) (voix du syst\u00E8me)", "fr-BE", true),
        Named("srv-fr", u"Fran\u00E7ais (France) (voix du syst\u00E8me)", "fr-FR", true),
        Named("srv-en", u"Anglais (voix du syst\u00E8me)", "en-US", true),
        Named("cs", u"Tch\u00E8que", "cs", false),
    };
}

// The list keeps its texts in Windows-1252; they are turned into UTF-8 to compare with the
// literals of this source file.
std::vector<std::string> Texts(const std::vector<VoiceItem>& items)
{
    std::vector<std::string> texts;
    for (const VoiceItem& i : items) texts.push_back(platform::Win1252ToUtf8(i.text));
    return texts;
}

}  // namespace

TEST(VoiceList, FrenchFirstEachOnceTheOthersOnDemandAndTheKeptOneAlways)
{
    std::string programFolder;
    SpeechLayer speech{programFolder};
    speech.voiceObject = std::make_unique<platform::RecordingVoice>();
    static_cast<platform::RecordingVoice&>(*speech.voiceObject).voices = NamedVoices();
    std::vector<VoiceItem> all;
    speech.ListVoices(all, false);
    // Returns -1 for an id that is not in the list, the same value that stands for "no voice kept"
    // below, so an id in the table has to be one that NamedVoices gives.
    auto indexOf = [&](const char* id) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].token->Id() == id) return static_cast<int>(i);
        }
        return -1;
    };
    // Not alphabetical: France comes before Belgium and Switzerland, and the voices of the system
    // follow the others in the same order of countries.
    const std::vector<std::string> french = {"Français (France)", "Français (Belgique)", "Français (Suisse)",
                                             "Français (France) (voix du système)",
                                             "Français (Belgique) (voix du système)"};
    auto then = [&](std::vector<std::string> rest) {
        std::vector<std::string> v = french;
        v.insert(v.end(), rest.begin(), rest.end());
        return v;
    };
    struct Case {
        bool showAll;
        const char* kept;  // id, or nullptr
        std::vector<std::string> shown;
    };
    // A kept voice of another language is added after the French ones; a kept voice that is
    // already shown, like "fr-be" or "cs" with all languages, must not appear twice.
    const Case cases[] = {
        {false, nullptr, french},
        {false, "fr-be", french},
        {false, "de", then({"Allemand"})},
        {false, "srv-en", then({"Anglais (voix du système)"})},
        {true, nullptr, then({"Allemand", "Anglais (Royaume-Uni)", "Anglais (voix du système)", "Éspagnol", "Tchèque"})},
        {true, "cs", then({"Allemand", "Anglais (Royaume-Uni)", "Anglais (voix du système)", "Éspagnol", "Tchèque"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Texts(ShownVoices(all, c.showAll, c.kept ? indexOf(c.kept) : -1)), c.shown)
            << (c.showAll ? "all" : "French") << ", kept " << (c.kept ? c.kept : "none");
    }
    // The legacy name of each voice is its shortened description.
    EXPECT_EQ(all[static_cast<std::size_t>(indexOf("fr"))].legacy, platform::Utf8ToWin1252("eSpeak NG (Français (France))"));

    // "fr" counts in either case, alone or followed by "-" or "_" and a country. Two matching
    // letters are not enough: "fra" is refused, as are an empty tag and a single letter.
    const struct {
        const char* tag;
        bool french;
    } tags[] = {{"fr", true}, {"fr-FR", true}, {"fr_BE", true}, {"FR-ch", true}, {"fra", false}, {"fy", false}, {"", false}, {"f", false}};
    for (const auto& t : tags) EXPECT_EQ(IsFrenchLanguage(t.tag), t.french) << t.tag;
}

class NamedVoicesDialog : public SpeechDialogTest {
protected:
    void SetUp() override
    {
        // The base goes first, since it creates the voice object whose list is replaced on the
        // next line.
        SpeechDialogTest::SetUp();
        voice->voices = NamedVoices();
    }
    // Gives -1 when the text is not in the list as it is filtered at that moment.
    int IndexOfText(const std::string& text) const { return dialog->ComboBox1->findText(QString::fromStdString(text)); }
};

TEST_F(NamedVoicesDialog, TheSavedOrChosenVoiceStaysSelectedWhateverTheFilter)
{
    struct Case {
        const char* saved;     // Windows-1252
        const char* selected;  // UTF-8
        const char* checks;
    };
    // The literal is split after \xE7 because a hexadecimal escape takes in every hex digit that
    // follows, and the "a" of "ais" is one.
    const Case cases[] = {
        {"Allemand", "Allemand", "a saved voice of another language"},
        {"Fran\xE7" "ais (Suisse)", "Français (Suisse)", "a saved French voice"},
        {"eSpeak NG (Tch\xE8que)", "Tchèque", "the name an earlier version saved"},
    };
    for (const Case& c : cases) {
        SaveSpeechSettings(c.saved, 255, 127, 127, 50);
        Create();
        EXPECT_FALSE(dialog->ChBToutesLangues->isChecked()) << c.checks;
        EXPECT_EQ(dialog->ChBToutesLangues->text().toStdString(), "Afficher toutes les langues");
        // Goes through both directions twice, so a selection lost or an item doubled by refilling
        // the list would show on the second pass.
        for (const bool all : {true, false, true, false}) {
            dialog->ChBToutesLangues->setChecked(all);
            // Ten voices in all and five French ones. A selected voice of another language stays
            // listed when the filter is on, which makes six.
            EXPECT_EQ(dialog->ComboBox1->count(), all ? 10 : (std::string(c.selected).rfind("Fran", 0) == 0 ? 5 : 6)) << c.checks;
            EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), c.selected) << c.checks << (all ? ", all shown" : ", French only");
            ASSERT_TRUE(voice->current) << c.checks;
            // The token's name goes to Windows-1252 and back, the way the list's texts do, before
            // it is compared.
            EXPECT_EQ(platform::Win1252ToUtf8(platform::Utf8ToWin1252(QString::fromStdU16String(voice->current->Name()).toStdString())), c.selected) << c.checks;
        }
        // OK rewrites the name in its present form: "eSpeak NG (Tchèque)" was found under its old
        // name and is saved as "Tchèque".
        dialog->boutOkClick();
        EXPECT_EQ(platform::Win1252ToUtf8(LoadSpeechSettings()->voice), c.selected) << c.checks << ": saved under the name shown";
        dialog.reset();
    }

    // A voice chosen among all the languages stays when the others are hidden again.
    ClearSavedSettings();
    Create();
    EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), "Français (France)");
    dialog->ChBToutesLangues->setChecked(true);
    dialog->ComboBox1->setCurrentIndex(IndexOfText("Anglais (voix du système)"));
    dialog->ComboBox1Change();
    dialog->ChBToutesLangues->setChecked(false);
    EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), "Anglais (voix du système)");
    EXPECT_EQ(voice->current->Id(), "srv-en");
}

TEST_F(NamedVoicesDialog, AnnulerPutsBackTheVoiceAndTheBarsOfTheMomentItWasShownAndSavesNothing)
{
    SaveSpeechSettings("Fran\xE7" "ais (Belgique)", 200, 100, 127, 50);
    Create();
    // The same dialog is shown again for each way of closing, so what it puts back has to be noted
    // anew at each showing and not just when it is built.
    for (const char* how : {"Annuler", "Escape", "close box"}) {
        dialog->show();
        ASSERT_EQ(dialog->ComboBox1->currentText().toStdString(), "Français (Belgique)") << how;
        dialog->ChBToutesLangues->setChecked(true);
        dialog->ComboBox1->setCurrentIndex(IndexOfText("Allemand"));
        dialog->ComboBox1Change();
        dialog->TrackBarVolume->setValue(30);
        dialog->TrackBarSpeed->setValue(255);
        // Leaving a bar is what sends its position to the voice: 30 of 255 is 11.8 per cent,
        // rounded to 12.
        dialog->TrackBarExit();
        // Makes sure that the voice really had changed; otherwise the checks after the cancel
        // would pass with nothing put back.
        ASSERT_EQ(voice->current->Id(), "de");
        ASSERT_EQ(voice->volume, 12);
        if (std::string(how) == "Annuler") dialog->boutAnnuler->click();
        else if (std::string(how) == "Escape") QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else dialog->close();
        EXPECT_FALSE(dialog->isVisible()) << how;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << how;
        EXPECT_EQ(dialog->ComboBox1->currentText().toStdString(), "Français (Belgique)") << how;
        EXPECT_EQ(voice->current->Id(), "fr-be") << how;
        EXPECT_EQ(Bars(), (std::vector<int>{200, 100, 127, 50})) << how;
        EXPECT_EQ(voice->volume, 78) << how;
        // 100 lies 27 below the middle, and 27 × 10 / 127 is 2.1, which gives a rate of -2.
        EXPECT_EQ(voice->rate, -2) << how;
        const std::optional<SavedSpeechSettings> saved = LoadSpeechSettings();
        EXPECT_EQ(saved->voice, "Fran\xE7" "ais (Belgique)") << how;
        EXPECT_EQ(saved->volume, 200) << how;
    }
    EXPECT_EQ(dialog->boutAnnuler->text().toStdString(), "Annuler");
    EXPECT_EQ(dialog->LabelAigu->text().toStdString(), "aigu");
}

TEST_F(SpeechDialogTest, EveryVoiceNameFitsTheListAndTheDialogWidensForIt)
{
    struct Case {
        std::u16string name;
        bool wider;  // the dialog grows beyond its design width
    };
    const Case cases[] = {
        {u"Fran\u00E7ais (France)", false},
        {u"Anglais (Royaume-Uni, prononciation re\u00E7ue, Midlands de l'Ouest, Lancaster) (voix du syst\u00E8me)", true},
    };
    for (const Case& c : cases) {
        // The name under test comes first and so is the one selected when the dialog opens; the
        // short second name checks that the width suits the whole list.
        voice->voices = {Named("a", c.name.c_str(), "fr-FR", false), Named("b", u"Fran\u00E7ais (Suisse)", "fr-CH", false)};
        Create();
        dialog->show();
        // 289 is the design width seen in the first-run test. The dialog may grow in width only,
        // its height stays 409.
        EXPECT_EQ(dialog->width() > 289, c.wider);
        EXPECT_EQ(dialog->height(), 409);
        for (int i = 0; i < dialog->ComboBox1->count(); ++i) {
            dialog->ComboBox1->setCurrentIndex(i);
            QStyleOptionComboBox option;
            // initFrom fills in the general state of the widget but not the text of a combo box,
            // which is set by hand on the next line.
            option.initFrom(dialog->ComboBox1);
            option.currentText = dialog->ComboBox1->currentText();
            // The style gives the part of the box where the text is drawn, without the arrow; the
            // width of the whole box would let a cut-off name pass.
            const QRect field = dialog->ComboBox1->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                                           dialog->ComboBox1);
            EXPECT_GE(field.width(), dialog->ComboBox1->fontMetrics().horizontalAdvance(option.currentText))
                << option.currentText.toStdString();
        }
        // The list must widen with the dialog and leave a margin at its right, and the controls
        // checked next must stay inside the window.
        EXPECT_LE(dialog->ComboBox1->geometry().right(), dialog->width() - 16);
        EXPECT_LE(dialog->ChBToutesLangues->geometry().right(), dialog->width());
        EXPECT_LE(dialog->boutAnnuler->geometry().right(), dialog->width());
        EXPECT_GE(dialog->boutOk->x(), 0);
        dialog.reset();
    }
}

TEST_F(SpeechDialogTest, EspeakNgsVoicesUnderFrenchNamesFrenchFirstEachOnce)
{
    // Destroys the recording voice, so the checks below go through speech.voiceObject and no
    // longer through the fixture's pointer.
    speech.voiceObject = std::make_unique<platform::EspeakVoice>();
    Create();
    std::vector<std::string> shown;
    for (int i = 0; i < dialog->ComboBox1->count(); ++i) shown.push_back(dialog->ComboBox1->itemText(i).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Français (France)", "Français (Belgique)", "Français (Suisse)"}));
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(speech.voiceObject->Voice()->Language(), "fr-FR");

    dialog->ChBToutesLangues->setChecked(true);
    QStringList all;
    for (int i = 0; i < dialog->ComboBox1->count(); ++i) all << dialog->ComboBox1->itemText(i);
    // Guards the comparisons that follow: a nearly empty list would satisfy several of them.
    ASSERT_GT(all.size(), 100);
    EXPECT_EQ(all.mid(0, 3), (QStringList{QString::fromUtf8("Français (France)"), QString::fromUtf8("Français (Belgique)"),
                                          QString::fromUtf8("Français (Suisse)")}));
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(static_cast<qsizetype>(QSet<QString>(all.begin(), all.end()).size()), all.size()) << "each voice once";
    for (const char* name : {"Anglais (Royaume-Uni)", "Anglais (États-Unis)", "Allemand", "Portugais (Brésil)", "Espagnol (Amérique latine)"}) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name;
    }
    // Starts after the three French voices. A name beginning with "French" or "English" here would
    // be one left without its French form.
    for (qsizetype i = 3; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].startsWith(QStringLiteral("French")) || all[i].startsWith(QStringLiteral("English"))) << all[i].toStdString();
        EXPECT_FALSE(all[i].startsWith(QStringLiteral("Fran"))) << all[i].toStdString() << ": French voices come first";
    }
    // In French alphabetical order: accents and case set aside, a name before its longer forms.
    const std::pair<const char*, const char*> before[] = {
        {"Afrikaans", "Allemand"},
        {"Allemand", "Anglais (Royaume-Uni)"},
        {"Anglais (États-Unis)", "Anglais (États-Unis, New York)"},
        {"Anglais (Royaume-Uni)", "Anglais (Royaume-Uni, Écosse)"},
        {"Espagnol", "Espéranto"},
        {"Espéranto", "Estonien"},
        {"Grec", "Grec ancien"},
        {"Tchèque", "Thaï"},
        {"Vietnamien", "Vietnamien (Viêt Nam, centre)"},
    };
    for (const auto& [first, second] : before) {
        const qsizetype a = all.indexOf(QString::fromUtf8(first)), b = all.indexOf(QString::fromUtf8(second));
        // indexOf gives -1 for a missing name, and -1 would count as coming before any other, so
        // both names must be found before their places are compared.
        ASSERT_GE(a, 0) << first;
        ASSERT_GE(b, 0) << second;
        EXPECT_LT(a, b) << first << " before " << second;
    }
}

TEST(VoiceTokens, NothingToCopyWithoutServerKeys)
{
    // A null store stands for a machine without voice keys: listing gives nothing and copying does
    // nothing.
    SetMachineVoiceStore(nullptr);
    EXPECT_TRUE(ListServerVoiceTokens().empty());
    CopyServerVoices();  // nothing to do, nothing raised

    QTemporaryDir folder;
    platform::SettingsStore machine(folder.path().toStdString() + "/machine.ini");
    SetMachineVoiceStore(&machine);
    EXPECT_TRUE(ListServerVoiceTokens().empty());
    // Copying from a key that does not exist must not leave an empty target behind.
    CopyVoiceToken("\\SOFTWARE\\absent", "\\SOFTWARE\\target");
    EXPECT_FALSE(machine.KeyExists("\\SOFTWARE\\target"));
    // The store was registered by address and is local to this test, so it is taken out again
    // before it is destroyed.
    SetMachineVoiceStore(nullptr);
}

TEST(VoiceTokens, MissingServerTokensAreCopiedExistingOnesKept)
{
    QTemporaryDir folder;
    platform::SettingsStore machine(folder.path().toStdString() + "/machine.ini");
    // The server constant needs a separator added, while kVoiceTokens is joined directly to the
    // name of a voice further down.
    const std::string server = std::string(kServerVoiceTokens) + "\\";
    // "Hortense" stands on both sides with different values, so an overwritten entry would show;
    // "Julie" exists on the server side alone.
    machine.WriteString(server + "Hortense", "Nom", "Hortense serveur");
    machine.WriteString(server + "Julie", "Lang", "40C");
    // An integer in a subkey: the copy has to go down into nested keys and keep the type, not just
    // carry over the texts of the top level.
    machine.WriteInteger(server + "Julie\\Attributes", "Age", 30);
    machine.WriteString(std::string(kVoiceTokens) + "Hortense", "Nom", "Hortense SAPI");
    SetMachineVoiceStore(&machine);
    // Names the direct children only: "Attributes", one level further down, is not taken for a
    // voice.
    EXPECT_EQ(ListServerVoiceTokens(), (std::vector<std::string>{"Hortense", "Julie"}));
    CopyServerVoices();
    SetMachineVoiceStore(nullptr);
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Hortense", "Nom"), "Hortense SAPI");
    EXPECT_EQ(machine.ReadString(std::string(kVoiceTokens) + "Julie", "Lang"), "40C");
    EXPECT_EQ(machine.ReadInteger(std::string(kVoiceTokens) + "Julie\\Attributes", "Age"), 30);
    EXPECT_EQ(machine.ReadString(server + "Julie", "Lang"), "40C");  // the source stays
}
