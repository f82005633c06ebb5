// Voices that take plain text (those of the desktop's speech service), on recording speech
// objects: what the layer hands them for each kind of dictionary entry, around the beeps and
// with the document's own characters; and the voice set that lists espeak-ng's voices and the
// service's one after the other and lets the current voice's object speak.
#include "platform/RecordingVoice.h"
#include "platform/VoiceSet.h"
#include "speech/SpeechLayer.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

constexpr platform::VoiceAbilities kPlainText{false, false, false};

// Every token made here has the same id, so the tests tell voices apart by comparing the token
// pointers.
platform::VoiceTokenPtr PlainVoice(const std::u16string& description)
{
    return std::make_shared<platform::VoiceToken>("service:0", description, kPlainText);
}

// The speech layer owns the recording object, and the raw pointer kept beside it lets a test read
// the calls. The pointer has to be taken before the move, which leaves v empty. programFolder is
// declared ahead of speech because speech is constructed from it.
class PlainVoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto v = std::make_unique<platform::RecordingVoice>();
        voice = v.get();
        voice->voices = {PlainVoice(u"French (France) (voix du syst\u00E8me, fr-FR)")};
        voice->current = voice->voices[0];
        speech.voiceObject = std::move(v);
    }

    std::string programFolder;
    SpeechLayer speech{programFolder};
    platform::RecordingVoice* voice = nullptr;
};

// What Speak sends ahead of the text while no positions are set. In the recorded strings the flags
// stand before the colon and the text after it.
const std::string kPitch0 = "41:<pitch absmiddle=\"0\" />";

}  // namespace

// Calls ApplyDictionary directly, so no voice object is needed and the plain form is asked for by
// argument.
TEST(PlainText, EachKindOfEntry)
{
    struct Case {
        std::vector<std::string> dictionary;
        std::string text;   // Windows-1252
        std::string plain;  // UTF-8
        const char* checks;
    };
    // In the first row the space before the equals sign is not part of the key, while the one
    // after it belongs to the value: " madame" replaces "Mme" and the text's own space follows,
    // giving " madame Dupont".
    const Case cases[] = {
        {{"Mme = madame"}, "Mme Dupont", " madame Dupont", "\"=\": the value, its spaces kept"},
        {{"b=<emph>B</emph>"}, "a b", "a B", "\"=\": the tags of a value written for markup are left out"},
        {{"sncf@S N C F"}, "la SNCF.", "la S N C F.", "\"@\": spelled, one letter after the other"},
        {{"sncf@SNCF"}, "SNCF", "S N C F", "\"@\": spelled also when written without spaces"},
        {{"bon$bo[un]"}, "Bon bon", "Bon bon", "\"$\": the word as it is written"},
        {{"bon$bo[un]", "bon=BON"}, "bon", "bon", "\"$\" first: the later \"=\" line does not take its place"},
        {{"abc=x"}, "ABC", "x", "keys still match ASCII case-insensitively"},
        {{}, "a<b & c>d", "a<b & c>d", "the document's characters go as they are, unescaped"},
        {{}, "l'\xE9" "cole\x85", "l'\xC3\xA9" "cole\xE2\x80\xA6", "Windows-1252 to UTF-16"},
    };
    std::string folder;
    SpeechLayer speech{folder};
    for (const Case& c : cases) {
        // Replaces the whole dictionary, so no entry of an earlier row can act on this one.
        speech.dictionary.emplace(c.dictionary);
        EXPECT_EQ(Utf8(speech.ApplyDictionary(c.text, VoiceInput::Plain)), c.plain) << c.checks;
    }
    // The same dictionary still gives the markup forms to the voices that take them.
    speech.dictionary.emplace(std::vector<std::string>{"sncf@S N C F", "bon$bo[un]"});
    // Without a second argument the markup forms come out: the same two entries that gave "S N C
    // F" and "bon" as plain text now give a spell element and a pron element.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("SNCF bon")), "<spell> S N C F </spell> <pron sym=\"bO~\" />");
}

// Speak cuts the text at each star and applies the dictionary to each piece, so n stars give n
// beeps and n + 1 pieces. Empty pieces are sent too: "*" yields an empty text, the beep and
// another empty text.
TEST_F(PlainVoiceTest, SpeakHandsPlainPiecesAroundTheBeeps)
{
    speech.dictionary.emplace(std::vector<std::string>{"sncf@SNCF", "bon$bo[un]", "Mme=madame"});
    struct Case {
        std::string text;
        std::vector<std::string> spoken;
        const char* checks;
    };
    const Case cases[] = {
        {"a*b", {kPitch0, "1:a", "5:bip.wav", "1:b"}, "the beep between the two pieces, each piece as plain text (flags 1)"},
        {"*", {kPitch0, "1:", "5:bip.wav", "1:"}, "a lone beep"},
        {"Mme*SNCF bon", {kPitch0, "1:madame", "5:bip.wav", "1:S N C F bon"}, "entries in each piece"},
        {"x<y", {kPitch0, "1:x<y"}, "no escaping"},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list; without this, the calls of earlier rows would
        // stand ahead of this row's.
        voice->ClearCalls();
        speech.Speak(c.text);
        EXPECT_EQ(voice->Spoken(), c.spoken) << c.checks;
    }
    // The pitch of the bars goes ahead of the text, as for every voice.
    speech.positions = [] { return SpeechPositions{255, 127, 255}; };
    voice->ClearCalls();
    speech.Speak("a");
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(voice->Spoken(), (std::vector<std::string>{"41:<pitch absmiddle=\"10\" />", "1:a"}));
}

TEST(VoiceSet, ListsEveryObjectsVoicesAndTheCurrentVoicesObjectSpeaks)
{
    auto e = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"eSpeak NG (en-GB, English)"});
    auto s = std::make_unique<platform::RecordingVoice>();
    // The raw pointers are taken while e and s still own the objects; afterwards the set owns them
    // and the pointers serve to inspect each one.
    platform::RecordingVoice* espeak = e.get();
    platform::RecordingVoice* service = s.get();
    service->voices = {PlainVoice(u"Anna (voix du syst\u00E8me, fr-FR)")};
    espeak->current = espeak->voices[0];
    std::vector<std::unique_ptr<platform::TSpVoice>> parts;
    parts.push_back(std::move(e));
    parts.push_back(std::move(s));
    platform::VoiceSet set(std::move(parts));

    const std::vector<platform::VoiceTokenPtr> all = set.GetVoices(u"", u"");
    // Fatal on a mismatch, because the lines below index up to all[2].
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], espeak->voices[0]);
    EXPECT_EQ(all[1], espeak->voices[1]);
    EXPECT_EQ(all[2], service->voices[0]);
    EXPECT_EQ(set.Voice(), espeak->voices[0]) << "the first object's voice until another is chosen";

    // Volume and rate reach every object, so that a change of voice keeps them.
    set.SetVolume(40);
    set.SetRate(-3);
    EXPECT_EQ(espeak->volume, 40);
    EXPECT_EQ(service->volume, 40);
    // The service is not the current object here, so it would miss the rate if the set passed it
    // on to the current one alone.
    EXPECT_EQ(service->rate, -3);

    // Clears the list so that the Skip checked below can only come from the change of voice.
    espeak->ClearCalls();
    set.SetVoice(all[2]);
    EXPECT_EQ(set.Voice(), service->voices[0]);
    ASSERT_FALSE(espeak->calls.empty());
    EXPECT_EQ(espeak->calls.back().op, "Skip") << "what the previous object was saying ends";
    set.Speak(u"bonjour", platform::SVSFlagsAsync);
    EXPECT_TRUE(set.WaitUntilDone(100));
    set.Skip(u"Sentence", 1000);
    EXPECT_EQ(service->Spoken(), (std::vector<std::string>{"1:bonjour"}));
    EXPECT_EQ(service->calls.back().op, "Skip");
    // Covers everything since the clearing: the text went to the service alone.
    EXPECT_EQ(espeak->Spoken(), (std::vector<std::string>{}));

    // Back to an espeak-ng voice; a token nobody listed goes to the current object.
    set.SetVoice(all[1]);
    EXPECT_EQ(set.Voice(), espeak->voices[1]);
    // This token is in neither object's list. The switch just before made espeak's object the
    // current one, so that is where the token must land.
    const auto stranger = std::make_shared<platform::VoiceToken>("x", u"x");
    set.SetVoice(stranger);
    EXPECT_EQ(espeak->current, stranger);
}

// GetVoices is not called here, so SetVoice has to find the owner without an earlier listing.
TEST(VoiceSet, SettingAVoiceBeforeAnyListingFindsItsObject)
{
    auto e = std::make_unique<platform::RecordingVoice>(std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)"});
    auto s = std::make_unique<platform::RecordingVoice>();
    platform::RecordingVoice* service = s.get();
    const platform::VoiceTokenPtr anna = PlainVoice(u"Anna (voix du syst\u00E8me, fr-FR)");
    service->voices = {anna};
    std::vector<std::unique_ptr<platform::TSpVoice>> parts;
    parts.push_back(std::move(e));
    parts.push_back(std::move(s));
    platform::VoiceSet set(std::move(parts));
    set.SetVoice(anna);
    // This is the check that tells the objects apart: had the token gone to the first object as an
    // unlisted one does, set.Voice() could still return anna, but the service's current voice
    // would not have changed.
    EXPECT_EQ(service->current, anna);
    EXPECT_EQ(set.Voice(), anna);
}
