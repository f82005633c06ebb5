// The espeak-ng speech object: its voices, the translation of the layer's markup, the
// rate and pitch scales, and speech heard end to end through a real sound server: one voice
// over many stops and pauses, synthesis held a few seconds ahead of a long text, Speak
// returning when its last sample has been played. Unless the test command already runs one,
// a private PulseAudio server with a null sink is started for this program
// (support/SoundCheck.h); the sink's monitor is recorded with parec.
#include "desktop/EspeakVoice.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SpeechMarkup.h"
#include "platform/Wav.h"
#include "speech/SpeechLayer.h"

#include "ScriptedDialogs.h"
#include "SoundSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <set>

namespace {

using namespace sound;

// Registered during static initialisation, so the server's set-up runs before the first test and
// its tear-down after the last. GoogleTest owns the object; the pointer is kept so that there is a
// variable to initialise.
const auto* const g_pulse = ::testing::AddGlobalTestEnvironment(new PulseServer);

// Lets ms milliseconds pass with the window's messages running.
void Pump(int ms)
{
    // Each turn of the loop waits just for the time still left, for instance 70 ms when a message
    // ended the wait after 30 of 100 ms.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) platform::Messages().WaitForMessages(static_cast<std::uint32_t>(ms - clock.elapsed()));
}

// Speaks text and stops it from a nested handler after ms milliseconds.
void SpeakAndStopAfter(SpeechLayer& speech, const std::string& text, int ms)
{
    // The timer fires inside Speak, which runs the messages while it waits. If the speech were
    // shorter than ms, the stop would fire in a later message loop and cut another speech, so ms
    // must be less than the sentence's length.
    QTimer::singleShot(ms, [&speech] { speech.StopSpeaking(); });
    speech.Speak(text);
}

// A speech layer with a real espeak-ng voice, the first in the list being selected. Tests drive it
// through the layer, as the program does, and read counters from the voice directly.
class EspeakSpeech : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto v = std::make_unique<platform::EspeakVoice>();
        // Taken before the move below hands ownership to the speech layer; it stays usable as long
        // as the layer keeps this voice object.
        voice = v.get();
        // The build writes bip.wav beside the program, one folder above the tests.
        voice->SetSoundFolder(platform::ProgramFolder() + "../");
        speech.voiceObject = std::move(v);
        std::vector<VoiceItem> items;
        speech.ListVoices(items);
        ASSERT_FALSE(items.empty());
        speech.SelectVoice(items.front().token);
    }
    void NeedSoundServer() const
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
    }

    // Declared before the speech layer, which is constructed from it: members are initialised in
    // the order of declaration.
    std::string programFolder;
    SpeechLayer speech{programFolder};
    platform::EspeakVoice* voice = nullptr;
};

}  // namespace

// Checks what the rest of the program relies on in the list: unique descriptions, French voices at
// the top with the first as the default, and descriptions from which a dictionary file name can be
// made.
TEST(EspeakVoices, FrenchFirstWithUsableDescriptions)
{
    platform::EspeakVoice voice;
    const std::vector<platform::VoiceTokenPtr> voices = voice.GetVoices(u"", u"");
    ASSERT_GT(voices.size(), 10u);
    EXPECT_EQ(voices.front()->GetDescription(0), u"eSpeak NG (fr-FR, French)");
    EXPECT_EQ(voice.Voice(), voices.front());
    std::set<std::u16string> seen;
    bool frenchDone = false;
    for (const auto& token : voices) {
        const std::u16string d = token->GetDescription(0);
        // insert reports false in second for a description seen before, so two voices of the same
        // name fail here.
        EXPECT_TRUE(seen.insert(d).second) << QString::fromStdU16String(d).toStdString();
        const bool french = d.find(u"(fr-") != std::u16string::npos;
        EXPECT_FALSE(french && frenchDone) << "French voices come first";
        // Turns true at the first voice that is not French and stays so; a French voice after it
        // fails the check above. The order fr, fr, en, fr would fail at the fourth.
        frenchDone |= !french;
        const std::string file = DictionaryFileName(QString::fromStdU16String(d).toStdString());
        // This name would mean that no language was found in the description. The language's name,
        // not its code, goes into the file name, as the fr-BE case below shows.
        EXPECT_NE(file, "dico-.txt") << QString::fromStdU16String(d).toStdString();
        EXPECT_EQ(file.find_first_of(" ()"), std::string::npos) << file;
    }
    EXPECT_EQ(DictionaryFileName("eSpeak NG (fr-BE, French)"), "dico-French.txt");
}

TEST(EspeakMarkup, TranslationNeverFailsAndKeepsTextAsText)
{
    // Broken markup becomes text or is dropped, never an error. Stray "<" and "&" are escaped,
    // unknown entities stay readable, an element left open is closed at the end, and a closing tag
    // without its opening one vanishes. "[[" is split by a space because espeak-ng would take it
    // as phoneme input. The last case needs its explicit length of 7 because it contains a NUL,
    // and its literal is split so that the "c" is not read as part of the hexadecimal escape.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a&lt;b &amp; c&gt;d", "<speak>a&lt;b &amp; c&gt;d</speak>"},
        {u"a < b", "<speak>a &lt; b</speak>"},
        {u"R&D &unknown; &#233;", "<speak>R&amp;D &amp;unknown; \xC3\xA9</speak>"},
        {u"<spell> S N </spell>", "<speak><say-as interpret-as=\"characters\"> S N </say-as></speak>"},
        {u"<spell>x", "<speak><say-as interpret-as=\"characters\">x</say-as></speak>"},
        {u"x</spell>", "<speak>x</speak>"},
        {u"<pron sym=\"bo~\" />", "<speak> [[bo~]] </speak>"},
        {u"[[x]]", "<speak>[ [x] ]</speak>"},
        {u"<emph>fort</emph><silence msec=\"300\"/>", "<speak><emphasis>fort</emphasis><break time=\"300ms\"/></speak>"},
        {u"<voice required=\"x\">y</voice>", "<speak>y</speak>"},
        {u"<a b=c>d", "<speak>&lt;a b=c&gt;d</speak>"},
        {u"<", "<speak>&lt;</speak>"},
        {u"", "<speak></speak>"},
        {std::u16string(u"a\0b\x01" u"c\rd", 7), "<speak>a b c\rd</speak>"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::TranslateMarkup(in).ssml, out) << QString::fromStdU16String(in).toStdString();
    // The pitch is returned beside the SSML, limited to 10 at the top (40 becomes 10), and is
    // absent when the attribute is not a number.
    EXPECT_EQ(platform::TranslateMarkup(u"<pitch absmiddle=\"-10\" />").pitch, -10);
    EXPECT_EQ(platform::TranslateMarkup(u"<pitch absmiddle=\"40\"/>").pitch, 10);
    EXPECT_FALSE(platform::TranslateMarkup(u"<pitch absmiddle=\"x\"/>").pitch);
    EXPECT_TRUE(platform::TranslateMarkup(u"<pron sym=\"a\"/>").hasPhonemes);
}

// The positions map a place in the SSML back to the markup it was made from. Each case looks up a
// piece of the SSML and checks the origin of its first character.
TEST(EspeakMarkup, EveryCharacterOfTheTranslationKnowsWhereInTheMarkupItCameFrom)
{
    struct Case {
        const char* what;
        std::u16string markup;
        std::u16string found;  // a piece of the SSML (its first character is looked at)
        int source;            // the markup's UTF-16 index it comes from
    };
    // Positions count from 0 in UTF-16 units. In "le <spell>AB</spell> c" the opening tag starts
    // at 3 and is 7 long, so "A" is at 10; the closing tag takes 12 to 19 and the space 20, so "c"
    // is at 21. The emoji takes two units, which puts the "x" after it at 3.
    const Case cases[] = {
        {"a plain character", u"abc", u"c</speak>", 2},
        {"an entity of the markup, at its \"&\"", u"a&amp;b", u"&amp;b", 1},
        {"the character after an entity", u"a&amp;b", u"b</speak>", 6},
        {"a character of the markup escaped in the SSML", u"a < b", u"&lt;", 2},
        {"after letters of two UTF-8 bytes", u"\u00E9t\u00E9 x", u"x</speak>", 4},
        {"after a character of two UTF-16 units", u"\U0001F600 x", u"x</speak>", 3},
        {"a translated element stands at its tag", u"le <spell>AB</spell> c", u"<say-as", 3},
        {"text inside it keeps its own place", u"le <spell>AB</spell> c", u"AB", 10},
        {"after the element", u"le <spell>AB</spell> c", u"c</speak>", 21},
        {"phoneme input stands at its tag", u"un <pron sym=\"bOn\" /> x", u"[[bOn", 3},
        {"the end of the speech stands at the markup's end", u"abc", u"</speak>", 3},
        {"what closes an element left open too", u"<emph>x", u"</emphasis>", 7},
    };
    for (const Case& c : cases) {
        const platform::EspeakMarkup m = platform::TranslateMarkup(c.markup);
        // Converted to UTF-32 because sourceOf has one entry for each character; indexes into the
        // UTF-8 string would drift after the first accented letter.
        const std::u32string ssml = QString::fromStdString(m.ssml).toStdU32String();
        ASSERT_EQ(m.sourceOf.size(), ssml.size()) << c.what << ": one place for each character of the SSML";
        // Finds the first occurrence in the whole SSML, tags included, which is why several pieces
        // carry "</speak>": a lone "a" would already match inside "<speak>".
        const std::size_t at = ssml.find(QString::fromStdU16String(c.found).toStdU32String());
        ASSERT_NE(at, std::u32string::npos) << c.what << ": " << m.ssml;
        EXPECT_EQ(platform::MarkupPosition(m, static_cast<int>(at)), c.source) << c.what << ": " << m.ssml;
    }
    const platform::EspeakMarkup m = platform::TranslateMarkup(u"abc");
    EXPECT_EQ(platform::MarkupPosition(m, 1000), 3) << "past the SSML: the markup's end";
}

TEST(EspeakScales, RateAndPitch)
{
    struct Case {
        int rate, wpm, gap;
    };
    // The speeds follow 175 * 3^(rate / 10): rate 5 gives 175 * 1.732 = 303 and rate -5 gives 101.
    // Rate -8 would give about 73, below the floor of 80 words a minute, so the speed stays at 80
    // and a gap between words supplies the remaining slowness. Rates beyond -10 are treated as
    // -10.
    const Case cases[] = {{0, 175, 0}, {10, 525, 0}, {5, 303, 0}, {-5, 101, 0}, {-8, 80, 2}, {-10, 80, 7}, {-20, 80, 7}};
    for (const Case& c : cases) {
        // Start values that no case expects, so an output left unset fails.
        int wpm = 0, gap = -1;
        platform::EspeakVoice::SpeedOfRate(c.rate, wpm, gap);
        EXPECT_EQ(wpm, c.wpm) << c.rate;
        EXPECT_EQ(gap, c.gap) << c.rate;
    }
    // Five points of espeak-ng's pitch for each step around a middle of 50: -1 gives 45 and 10
    // gives 100. A tag of 11 is held at 100.
    const std::pair<int, int> pitch[] = {{-10, 0}, {-1, 45}, {0, 50}, {10, 100}, {11, 100}};
    for (auto [tag, p] : pitch) EXPECT_EQ(platform::EspeakVoice::PitchOfTag(tag), p) << tag;
}

TEST(EspeakRates, TenIsThreeTimesAsFastMinusTenThreeTimesAsSlow)
{
    // Three voice objects speak at once, each into its own silent output.
    const int rates[] = {-10, 0, 10};
    std::vector<std::unique_ptr<platform::EspeakVoice>> voices;
    for (const int rate : rates) {
        auto v = std::make_unique<platform::EspeakVoice>();
        v->UseSilentOutput();
        v->SetRate(rate);
        // Asynchronous, so that the call returns while the voice still speaks and the three
        // speeches overlap.
        v->Speak(u"Nous allons lire une belle histoire ensemble", platform::SVSFlagsAsync | platform::SVSFIsXML);
        voices.push_back(std::move(v));
    }
    for (auto& v : voices) {
        // False means that the 100 ms ran out first, so the wait is repeated until this voice has
        // finished.
        while (!v->WaitUntilDone(100)) {
        }
    }
    // Lengths are taken from the number of samples, not from a clock, so a busy machine does not
    // change the ratios.
    const double slow = static_cast<double>(voices[0]->SamplesHanded());
    const double normal = static_cast<double>(voices[1]->SamplesHanded());
    const double fast = static_cast<double>(voices[2]->SamplesHanded());
    // Requires over a second of sound, so that the ratios below rest on a meaningful length.
    ASSERT_GT(normal, kRate * 1.0);
    EXPECT_NEAR(slow / normal, 3.0, 0.3);
    EXPECT_NEAR(normal / fast, 3.0, 0.3);
}

// Without a device, speech must still take as long as it would when heard, and Speak must keep the
// messages running meanwhile. A 5 ms timer detects both a blocked message loop and a Speak that
// returns at once.
TEST_F(EspeakSpeech, SilentOutputKeepsRealTimePace)
{
    voice->UseSilentOutput();
    const Span reference = LoudSpan(ReferenceSynthesis("Bonjour les enfants"));
    QElapsedTimer clock;
    clock.start();
    // The window keeps handling its messages while the speech is heard.
    qint64 lastTick = 0, longestGap = 0;
    int ticks = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The first gap is counted from the start of the clock, so a delay before the first tick
        // is seen as well.
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        ++ticks;
    });
    tick.start(5);
    // Markup characters of the document are spoken as text, without an error.
    speech.Speak("Bonjour les enfants < & >");
    const double seconds = clock.elapsed() / 1000.0;
    tick.stop();
    EXPECT_GT(ticks, 20);
    EXPECT_LT(longestGap, 60);
    // Wide bounds, since the spoken text has three signs more than the reference and pauses count
    // too: for a reference of 1 s, between 0.8 and 2.5 s are accepted.
    EXPECT_GT(seconds, reference.Seconds() * 0.8);
    EXPECT_LT(seconds, reference.Seconds() * 2.0 + 0.5);
    EXPECT_GT(voice->SamplesHanded(), static_cast<std::uint64_t>(reference.Seconds() * kRate));
}

// Compares the sound recorded from the sink with a reference synthesis of the same sentence, then
// compares the time Speak took with the sound that was heard.
TEST_F(EspeakSpeech, BonjourIsHeardAsLongAsEspeakSpeaksIt)
{
    NeedSoundServer();
    const Span reference = LoudSpan(ReferenceSynthesis("Bonjour les enfants"));
    ASSERT_GT(reference.Seconds(), 0.5);
    // Recording begins before the speech, or its onset would be missing.
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    speech.Speak("Bonjour les enfants");
    const double spoken = clock.elapsed() / 1000.0;
    // Gives the last of the sound time to reach the recording before it is stopped.
    QThread::msleep(200);
    const Span heard = LoudSpan(recorder.Stop());
    ASSERT_GE(heard.first, 0) << "no sound on the sink";
    // Allows 15 % and 50 ms: a reference of 1 s accepts 0.8 to 1.2 s.
    EXPECT_NEAR(heard.Seconds(), reference.Seconds(), 0.15 * reference.Seconds() + 0.05);
    // Speak returns once the sound has been heard, not before.
    EXPECT_GE(spoken, heard.Seconds());
    // The extra 0.6 s leaves room for opening the output and for the synthesis to begin.
    EXPECT_LT(spoken, heard.Seconds() + 0.6);
}

TEST_F(EspeakSpeech, BeepBetweenTheTwoParts)
{
    NeedSoundServer();
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    speech.Speak("a*b");
    QThread::msleep(200);
    const BeepFrames beep = FindBeep(recorder.Stop());
    ASSERT_GE(beep.first, 0) << "no beep heard";
    // Both ends are counted, hence the + 1. Five frames for 100 ms make a frame 20 ms long, so the
    // three frames of speech asked for below are 60 ms on either side.
    EXPECT_GE(beep.last - beep.first + 1, 5);  // at least 100 of its 150 ms
    EXPECT_GE(beep.speechBefore, 3) << "\"a\" before the beep";
    EXPECT_GE(beep.speechAfter, 3) << "\"b\" after the beep";
}

TEST_F(EspeakSpeech, StopSpeakingEndsTheSoundWithin100msAndTheNextSpeechIsHeard)
{
    NeedSoundServer();
    const Span reference = LoudSpan(ReferenceSynthesis("Bonjour les enfants"));
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    // -1 stands for "not yet": firstHanded is when the first samples reached the output, stopAt
    // when the stop was made.
    qint64 firstHanded = -1, stopAt = -1;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (firstHanded < 0 && voice->SamplesHanded() > 0) firstHanded = clock.elapsed();
        // The 800 ms run from the first samples, not from the call of Speak, so a slow start of
        // the output does not shorten the speech. The test on stopAt makes the stop happen once,
        // although the timer goes on firing until Speak returns.
        if (firstHanded >= 0 && stopAt < 0 && clock.elapsed() - firstHanded >= 800) {
            stopAt = clock.elapsed();
            speech.StopSpeaking();
        }
    });
    watch.start(1);
    speech.Speak("Il \xE9tait une fois, dans un pays lointain, une petite fille qui aimait lire des histoires "
          "\xE0 haute voix tous les soirs avant de dormir.");
    const qint64 returnedAt = clock.elapsed();
    watch.stop();
    // Longer than the 400 ms of silence searched for below, so the two speeches can be told apart
    // in the recording.
    QThread::msleep(500);
    speech.Speak("Bonjour les enfants");
    QThread::msleep(200);
    const std::vector<std::int16_t> rec = recorder.Stop();
    // Still -1 if the speech ended before the stop, in which case the times below would mean
    // nothing.
    ASSERT_GE(stopAt, 0);
    EXPECT_LE(returnedAt - stopAt, 100);
    EXPECT_FALSE(speech.speaking);

    // The recording holds the cut speech, at least 400 ms of silence, then the whole second one.
    const Span all = LoudSpan(rec);
    ASSERT_GE(all.first, 0);
    long gapStart = -1, gapEnd = -1;
    // Walks through the loud samples, those above 300, and remembers the previous one. When two
    // lie more than 0.4 s apart, the first ends the cut speech and the second begins the next. The
    // pauses within a sentence have to be shorter than that.
    for (long i = all.first, lastLoud = all.first; i <= all.last; ++i) {
        if (std::abs(rec[static_cast<std::size_t>(i)]) <= 300) continue;
        if (i - lastLoud > kRate * 4 / 10) {
            gapStart = lastLoud;
            gapEnd = i;
        }
        lastLoud = i;
    }
    ASSERT_GE(gapStart, 0) << "no silence between the two speeches";
    const double cutMs = static_cast<double>(gapStart - all.first) * 1000.0 / kRate;
    // The sound heard may exceed the time between the first samples and the stop by 100 ms at
    // most; the lower bound below proves that the first speech was really heard.
    EXPECT_LE(cutMs, static_cast<double>(stopAt - firstHanded) + 100.0);
    EXPECT_GE(cutMs, 500.0);
    EXPECT_NEAR(static_cast<double>(all.last - gapEnd) / kRate, reference.Seconds(), 0.15 * reference.Seconds() + 0.05);
}

TEST_F(EspeakSpeech, VolumeZeroIsSilence)
{
    NeedSoundServer();
    // The layer obtains its settings through this callback; the call below applies the new values
    // to the voice.
    speech.positions = [] { return SpeechPositions{0, 127, 127}; };
    speech.ApplyVolumeAndRate();
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    speech.Speak("Bonjour les enfants");
    EXPECT_GT(clock.elapsed(), 500);  // spoken, only not heard
    // Exactly zero, not merely quiet; the time checked above shows that the silence is not that of
    // a speech skipped altogether.
    EXPECT_EQ(Peak(recorder.Stop()), 0);
}

// The test has two roles. Without the environment variable it starts this same program again with
// the variable set and judges its output; with it, it performs the actual check.
TEST(NoSoundDevice, SpeechGoesOnSilentlyAfterOneNotice)
{
    // The child inherits the variable and so takes the other branch, which keeps it from starting
    // a further child.
    if (!std::getenv("QOR_TEST_NO_SOUND_DEVICE")) {
        // Run again in a process of its own, whose sound server is missing.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QOR_TEST_NO_SOUND_DEVICE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NoSoundDevice.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The exit code alone is not enough: a filter that matches no test also ends with 0.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    // Created before the speech layer, so that the notice is collected in a list instead of
    // waiting for someone to close it.
    ScriptedDialogs dialogs;
    std::string programFolder;
    SpeechLayer speech{programFolder};
    auto v = std::make_unique<platform::EspeakVoice>();
    platform::EspeakVoice* voice = v.get();
    speech.voiceObject = std::move(v);
    std::vector<VoiceItem> items;
    speech.ListVoices(items);
    ASSERT_FALSE(items.empty());
    speech.SelectVoice(items.front().token);
    QElapsedTimer clock;
    clock.start();
    speech.Speak("Bonjour les enfants");
    const qint64 first = clock.elapsed();
    speech.Speak("Bonjour les enfants");
    const qint64 both = clock.elapsed();
    // One message after two speeches: the missing output is announced the first time and not
    // repeated.
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Aucune sortie son n'est disponible : la lecture se poursuit sans le son."}));
    EXPECT_TRUE(dialogs.errors.empty());
    // Real-time pace: each speech lasts about as long as it would be heard.
    EXPECT_GT(first, 600);
    EXPECT_GT(both - first, 600);
    EXPECT_GT(voice->SamplesHanded(), static_cast<std::uint64_t>(kRate));
}

TEST(EspeakBeep, InstalledTheBeepThatShipsIsPlayedAndOneFoundNowhereIsReportedWhereItWasExpected)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    // Plays the part of the installed program's folder. No beep is put here, so the voice has to
    // find the one under share/qor in the same tree.
    const std::string bin = root.toStdString() + "/usr/bin/";
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/usr/bin")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/usr/share/qor")));
    const QString shipped = root + QStringLiteral("/usr/share/qor/bip.wav");
    // The build writes bip.wav beside the program, one folder above the tests.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(platform::ProgramFolder() + "../bip.wav"), shipped));

    // The user's data folder, read first, holds no beep of its own.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    // Restores the variable even when an ASSERT leaves the test early. A null value means that it
    // was not set before and must be removed again, which differs from being set to nothing.
    struct PutBack {
        QByteArray value;
        ~PutBack() { value.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", value); }
    } putBack{dataHome};

    // Declared after putBack and therefore destroyed before it, so the changed variable stays in
    // force for the voice's whole life.
    platform::EspeakVoice voice;
    voice.UseSilentOutput();
    voice.SetSoundFolder(bin);
    voice.Speak(u"bip.wav", platform::SVSFlagsAsync | platform::SVSFIsFilename);
    EXPECT_TRUE(voice.WaitUntilDone(5000));
    EXPECT_GT(voice.SamplesHanded(), static_cast<std::uint64_t>(kRate / 10)) << "the 150 ms beep was handed on";

    // With the file gone, the second Speak has to look for it again; a place remembered from the
    // first would not do.
    ASSERT_TRUE(QFile::remove(shipped));
    try {
        // The error comes from the call itself, although the speech is asynchronous, so the caller
        // can catch it.
        voice.Speak(u"bip.wav", platform::SVSFlagsAsync | platform::SVSFIsFilename);
        ADD_FAILURE() << "a beep found nowhere must be reported";
    } catch (const platform::FileOpenError& e) {
        // The message names the beep in the sound folder that was set, not the shared folder
        // searched as well.
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier \"" + bin + "bip.wav\". " + platform::SystemErrorText(ENOENT));
    }
}

TEST_F(EspeakSpeech, OneVoiceKeepsEverySentenceAtItsLengthOverTwelveStopsAndTwelvePauses)
{
    NeedSoundServer();
    // Twelve stops and twelve pauses: an output that kept the server's answer for its buffer
    // shrank it at each reopening, and speech was stretched within six; twice that of each
    // kind shows it. Pauses longer than the output's idle time, shortened to fit in a test.
    constexpr int kRounds = 12;
    constexpr int kIdleMs = 250;
    voice->SetIdleMs(kIdleMs);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    const std::string sentence = "Bonjour";
    struct Heard {
        long from, to;  // its part of the recording
        std::string after;
    };
    std::vector<Heard> heard;
    auto speakHeard = [&](const std::string& after) {
        const long from = recorder.SamplesSoFar();
        speech.Speak(sentence);
        heard.push_back({from, -1, after});
    };
    speakHeard("a fresh voice");
    const int buffer = voice->OutputBufferBytes();
    ASSERT_GT(buffer, 0);
    for (int i = 0; i < kRounds; ++i) {
        heard.back().to = recorder.SamplesSoFar();
        SpeakAndStopAfter(speech, sentence, 150);
        Pump(100);  // the stopped sound is over, and the output is not paused yet
        speakHeard("stop " + std::to_string(i + 1));
        EXPECT_EQ(voice->OutputBufferBytes(), buffer) << "after stop " << i + 1;
        heard.back().to = recorder.SamplesSoFar();
        Pump(kIdleMs + 150);
        speakHeard("pause " + std::to_string(i + 1));
        EXPECT_EQ(voice->OutputBufferBytes(), buffer) << "after pause " << i + 1;
    }
    Pump(100);
    heard.back().to = recorder.SamplesSoFar();
    const std::vector<std::int16_t> rec = recorder.Stop();
    // Every stop replaced the output; every pause corked it and the next sentence resumed it.
    EXPECT_EQ(voice->OutputStarts(), kRounds + 1);
    EXPECT_EQ(voice->OutputPauses(), kRounds);

    const double first = LoudSpan(rec, 300, heard[0].from, heard[0].to).Seconds();
    ASSERT_GT(first, 0.3);
    std::vector<double> lengths;
    for (const Heard& h : heard) {
        const double length = LoudSpan(rec, 300, h.from, h.to).Seconds();
        lengths.push_back(length);
        EXPECT_NEAR(length, first, 0.1 * first) << "the sentence after " << h.after;
    }
    std::printf("[ figures  ] %zu sentences, first %.3f s, shortest %.3f s, longest %.3f s, output buffer %d bytes\n",
        lengths.size(), first, *std::min_element(lengths.begin(), lengths.end()), *std::max_element(lengths.begin(), lengths.end()),
        buffer);
}

TEST_F(EspeakSpeech, SynthesisStaysAFewSecondsAheadOfALongText)
{
    NeedSoundServer();
    std::string text;
    // Far more text than the queue can hold, so the synthesis has to wait for room while the
    // beginning is being heard.
    while (text.size() < 20000) {
        text += "Il \xE9tait une fois, dans un pays lointain, une petite fille qui aimait lire des histoires "
                "\xE0 haute voix tous les soirs avant de dormir. ";
    }
    // Five seconds of it are heard, then it is stopped.
    std::size_t highWater = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (voice->SamplesHanded() >= 5u * kRate && speech.speaking) {
            // Read just before the stop, while the queue is still in use.
            highWater = voice->QueueHighWaterBytes();
            speech.StopSpeaking();
        }
    });
    watch.start(10);
    speech.Speak(text);
    watch.stop();
    ASSERT_GE(voice->SamplesHanded(), 5u * kRate);
    const std::size_t capacity = voice->QueueCapacityBytes();
    // Sizes are in bytes and a sample takes two, so this is five seconds of sound and the next
    // line one second.
    EXPECT_LE(capacity, 5u * kRate * 2) << "a few seconds of sound at most";
    EXPECT_GE(capacity, 1u * kRate * 2) << "enough to keep the output fed";
    EXPECT_LE(highWater, capacity);
    // At least half full at some time: a synthesis that merely kept pace with the output would
    // stay near empty.
    EXPECT_GE(highWater, capacity / 2) << "synthesis does run ahead";
    std::printf("[ figures  ] queue high-water %zu bytes of %zu\n", highWater, capacity);

    // The stop released the waiting synthesis: the next speech is spoken in full.
    const std::uint64_t before = voice->SamplesHanded();
    speech.Speak("Bonjour les enfants");
    // A synthesis still stuck on the full queue, or remains of the long text, would disturb this
    // speech; more than 0.7 s of new samples must come.
    EXPECT_GT(voice->SamplesHanded() - before, static_cast<std::uint64_t>(kRate * 0.7));
}

namespace {

// One Speak measured against the sound it made: when it returned, and how many samples it had.
struct Returned {
    std::int64_t startMs = 0, returnMs = 0;
    std::uint64_t samples = 0;
    long returnPosition = -1;  // the recording's position when Speak returned
};

// SamplesHanded goes on counting from one speech to the next, so the count before is subtracted.
// The clock is read directly after Speak, before the recorder is asked. Without a recorder, the
// position stays -1.
Returned SpeakMeasured(SpeechLayer& speech, platform::EspeakVoice& voice, const std::string& text, const Recorder* recorder = nullptr)
{
    Returned r;
    const std::uint64_t before = voice.SamplesHanded();
    r.startMs = platform::EspeakVoice::SteadyMs();
    speech.Speak(text);
    r.returnMs = platform::EspeakVoice::SteadyMs();
    if (recorder) r.returnPosition = recorder->SamplesSoFar();
    r.samples = voice.SamplesHanded() - before;
    return r;
}

}  // namespace

TEST_F(EspeakSpeech, SpeakReturnsOnceTheLastSampleHasBeenHeardWithARecorder)
{
    NeedSoundServer();
    // Shorter than the 400 ms wait of the third case, so that the output is really paused there.
    voice->SetIdleMs(200);
    const std::string sentence = "Bonjour les enfants";
    // The first audible sample's place in what espeak-ng makes of the sentence.
    const long lead = LoudSpan(ReferenceSynthesis(sentence)).first;
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    struct Case {
        const char* situation;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"a fresh voice", [] {}},
        {"after a stop", [&] { SpeakAndStopAfter(speech, sentence, 300), Pump(100); }},
        {"after a pause", [] { Pump(400); }},
    };
    // Each run is kept with its starting place in the recording and judged later, when the
    // recording is complete.
    std::vector<std::pair<long, Returned>> runs;
    for (const Case& c : cases) {
        c.before();
        const long from = recorder.SamplesSoFar();
        runs.emplace_back(from, SpeakMeasured(speech, *voice, sentence, &recorder));
    }
    Pump(200);
    const std::vector<std::int16_t> rec = recorder.Stop();
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const auto& [from, r] = runs[k];
        // A run's part reaches to the start of the next, and -1 stands for the end of the
        // recording. The part may contain the cut speech that prepares the next case, which does
        // no harm because just its first loud sample is used.
        const Span span = LoudSpan(rec, 300, from, k + 1 < runs.size() ? runs[k + 1].first : -1);
        ASSERT_GE(span.first, 0) << cases[k].situation;
        // The recording's place of the speech's last sample, and how far the recording had
        // come when Speak returned.
        const long last = span.first - lead + static_cast<long>(r.samples) - 1;
        const double lateMs = (r.returnPosition - last) * 1000.0 / kRate;
        EXPECT_LE(lateMs, 40.0) << cases[k].situation;
        // A return up to 20 ms early is accepted as inaccuracy of the recording's position.
        EXPECT_GE(lateMs, -20.0) << cases[k].situation << ": returned before its sound was heard";
        std::printf("[ figures  ] with a recorder, %s: Speak took %lld ms for %.3f s of sound, returned %.0f ms after the last sample\n",
            cases[k].situation, static_cast<long long>(r.returnMs - r.startMs), static_cast<double>(r.samples) / kRate, lateMs);
    }
}

// Repeats the check without a recorder, since recording the sink may itself affect its timing. The
// voice's own report of when the last sample was heard takes the recording's place.
TEST_F(EspeakSpeech, SpeakReturnsOnceTheLastSampleHasBeenPlayedWithNobodyRecording)
{
    NeedSoundServer();
    voice->SetIdleMs(200);
    const std::string sentence = "Bonjour les enfants";
    struct Case {
        const char* situation;
        std::function<void()> before;
        bool promptStart;  // the output was running before: the sound starts at once
    };
    const Case cases[] = {
        {"a fresh voice", [] {}, false},
        {"after a stop", [&] { SpeakAndStopAfter(speech, sentence, 300), Pump(100); }, true},
        {"after a pause", [] { Pump(400); }, true},
    };
    for (const Case& c : cases) {
        c.before();
        const Returned r = SpeakMeasured(speech, *voice, sentence);
        // Comparable with startMs and returnMs, which come from the voice's steady clock.
        const std::int64_t heard = voice->LastHeardMs();
        const double soundMs = static_cast<double>(r.samples) * 1000.0 / kRate;
        ASSERT_GT(soundMs, 700.0) << c.situation;
        // The output's processed time passed the last sample once the whole sound could be played ...
        EXPECT_GE(heard - r.startMs, 0.9 * soundMs) << c.situation;
        // ... and Speak returned within 40 ms of it.
        EXPECT_GE(r.returnMs, heard) << c.situation;
        EXPECT_LE(r.returnMs - heard, 40) << c.situation;
        if (c.promptStart) {
            // Left out for a fresh voice, whose output still has to be opened.
            EXPECT_LE(r.returnMs - r.startMs, soundMs + 250.0) << c.situation;
        }
        std::printf("[ figures  ] nobody recording, %s: Speak took %lld ms for %.0f ms of sound, returned %lld ms after the last sample\n",
            c.situation, static_cast<long long>(r.returnMs - r.startMs), soundMs, static_cast<long long>(r.returnMs - heard));
    }
}

TEST(EspeakVoiceEnd, AVoiceEndsCleanlyRightAfterAStopOrInTheMiddleOfALongText)
{
    // The end of a voice may come while its output is being replaced after a stop, or while
    // its synthesis waits for room: it must neither crash nor hang.
    ASSERT_FALSE(PulseServer::Sink().empty());
    std::u16string longText;
    for (int i = 0; i < 40; ++i) longText += u"Il \u00e9tait une fois une petite fille qui aimait lire des histoires. ";
    // A new voice in each round, destroyed at the end of the loop body while work is still going
    // on. Even rounds skip first and odd rounds leave the long text running, and the repetition
    // varies the moment at which the threads are caught.
    for (int round = 0; round < 10; ++round) {
        platform::EspeakVoice voice;
        voice.Speak(longText, platform::SVSFlagsAsync | platform::SVSFIsXML);
        while (voice.SamplesHanded() == 0) voice.WaitUntilDone(5);
        // More sentences than the 40 in the text, so nothing is left to speak, as after a stop.
        if (round % 2 == 0) voice.Skip(u"Sentence", 1000);
    }
}

// Checks the phonetic entries twice: as phoneme text against what espeak-ng prints for the word,
// then by ear, comparing the recorded lengths of the entry and the word.
TEST_F(EspeakSpeech, PhoneticEntriesSoundLikeTheWordsTheyStandFor)
{
    NeedSoundServer();
    struct Case {
        std::string word;  // Windows-1252
        std::string line;  // its dictionary entry
        const char* checks;
    };
    const Case cases[] = {
        {"bonbon", "bonbon$bo[un]bo[un]", "o[un]"},
        {"enfant", "enfant$e[un]fa[un]", "e[un] spelt en, a[un]"},
        {"temps", "temps$te[un]", "e[un] spelt em"},
        {"plein", "plein$ple[un]", "e[un] spelt ein"},
        {"bien", "bien$bje[un]", "e[un] spelt ien"},
        {"vingt", "vingt$vi[un]", "i[un]"},
        {"lundi", "lundi$lu[un]di", "u[un]"},
        {"parfum", "parfum$parfoe[un]", "oe[un]"},
    };
    // What the voice is given is espeak-ng's own reading of the word (stress marks aside).
    for (const Case& c : cases) {
        // With -q no sound is made and with -x the phonemes are printed, which gives the expected
        // value from the installed espeak-ng itself instead of a fixed list.
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {"-q", "-x", "-v", "fr", QString::fromStdString(c.word)});
        ASSERT_TRUE(espeak.waitForFinished(10000));
        QString own = QString::fromUtf8(espeak.readAllStandardOutput()).trimmed();
        // Takes out the primary and secondary stress marks, which the dictionary's entries do not
        // carry.
        own.remove(QLatin1Char('\'')).remove(QLatin1Char(','));
        const std::optional<DictionaryEntry> entry = ParseDictionaryLine(c.line);
        ASSERT_TRUE(entry);
        EXPECT_EQ(QString::fromStdU16String(PhonemeText(entry->value, entry->key)), own) << c.checks;
    }

    // Heard through the voice, each entry lasts as long as the word spoken as written.
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    // Two marks for each case and one at the end, 17 for the eight cases: case k has its entry
    // from 2k to 2k + 1 and its plain word from 2k + 1 to 2k + 2.
    std::vector<long> marks;  // where each speech starts in the recording, and the end
    for (const Case& c : cases) {
        // Replaces the dictionary with this single entry; the empty one below removes it, so the
        // second Speak reads the word as written.
        speech.dictionary.emplace(std::vector<std::string>{c.line});
        marks.push_back(recorder.SamplesSoFar());
        speech.Speak(c.word);
        speech.dictionary.emplace();
        marks.push_back(recorder.SamplesSoFar());
        speech.Speak(c.word);
    }
    // Without this wait, the last word's end could be missing from its part of the recording.
    Pump(150);
    marks.push_back(recorder.SamplesSoFar());
    const std::vector<std::int16_t> rec = recorder.Stop();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const double entry = LoudSpan(rec, 300, marks[2 * k], marks[2 * k + 1]).Seconds();
        const double word = LoudSpan(rec, 300, marks[2 * k + 1], marks[2 * k + 2]).Seconds();
        // Guards the comparison below, which would hold for two silences as well.
        ASSERT_GT(word, 0.15) << cases[k].word;
        EXPECT_NEAR(entry, word, 0.15 * word) << cases[k].checks;
        std::printf("[ figures  ] %-8s entry %.3f s, word %.3f s\n", cases[k].word.c_str(), entry, word);
    }
}
