// The shortest texts a cut can leave, heard through the real French voice in the null sink:
// one or two characters of punctuation, a space, a line end. espeak-ng makes a few
// milliseconds of sound of some ("." or "'"), none at all of others (" ", "-", a line end);
// each must end once its sound has been played, alone and as a segment of a reading, with
// and without a recorder on the sink, and a reading made of them must reach its end.
#include "desktop/EspeakVoice.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "ProgramSet.h"
#include "SoundSink.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sound;

// Every text of one or two characters that the automatic cuts leave between two cuts, in
// Windows-1252: the punctuation of the pause settings, the typographic apostrophe (146), the
// French quotation marks (171, 187) and the ellipsis character (133) of imported text.
const std::vector<std::string>& ShortTexts()
{
    static const std::vector<std::string> texts = {
        ".", "..", ". ", " .", "'", "\x92", "-", " ", "\r", "\xAB", "\xBB", "\x85",
        ",", ";", ":", "(", ")", "?", "!", "...", "!!", "?!", " - ", ". \r",
    };
    return texts;
}

std::string Shown(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c == '\r') out += "CR";
        else if (c == ' ') out += "SP";
        else if (c >= 128) out += "\\x" + QString::number(c, 16).toUpper().toStdString();
        else out += static_cast<char>(c);
    }
    return "\"" + out + "\"";
}

// The layer as the reading view calls it, noting each text it is given and how long it took.
class NotedSpeech : public SpeechOutput {
public:
    NotedSpeech(SpeechOutput& inner, platform::EspeakVoice& voice) : inner_(inner), voice_(voice) {}
    struct Call {
        std::string text;
        std::int64_t ms = 0;       // how long Speak took
        double soundMs = 0;        // how long the sound it handed to the device lasts
    };
    bool Speaking() const override { return inner_.Speaking(); }
    void Speak(const std::string& text) override
    {
        const std::uint64_t before = voice_.SamplesHanded();
        const std::int64_t start = platform::EspeakVoice::SteadyMs();
        inner_.Speak(text);
        calls.push_back({text, platform::EspeakVoice::SteadyMs() - start,
                         static_cast<double>(voice_.SamplesHanded() - before) * 1000.0 / voice_.SampleRate()});
    }
    void StopSpeaking() override { inner_.StopSpeaking(); }
    std::vector<Call> calls;

private:
    SpeechOutput& inner_;
    platform::EspeakVoice& voice_;
};

struct ShortSegments : ::testing::Test {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        auto v = std::make_unique<platform::EspeakVoice>();
        v->SetSoundFolder(platform::ProgramFolder() + "../");
        voice = v.get();
        program.speech.voiceObject = std::move(v);
        std::vector<VoiceItem> items;
        program.speech.ListVoices(items);
        ASSERT_FALSE(items.empty());
        program.speech.SelectVoice(items.front().token);
        speech = std::make_unique<NotedSpeech>(program.speech, *voice);
        view = std::make_unique<TEditeur>(host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, *speech});
        host.view = view.get();
    }

    // Each call of a short text ended within its sound's length and 100 ms.
    void ExpectEachEndedOnTime(const char* how)
    {
        for (const NotedSpeech::Call& c : speech->calls) {
            if (std::find(ShortTexts().begin(), ShortTexts().end(), c.text) == ShortTexts().end()) continue;
            EXPECT_LE(static_cast<double>(c.ms), c.soundMs + 100.0)
                << how << ": " << Shown(c.text) << " took " << c.ms << " ms for " << c.soundMs << " ms of sound";
        }
    }

    ProgramSet program;
    platform::EspeakVoice* voice = nullptr;
    std::unique_ptr<NotedSpeech> speech;
    TestHost host;
    std::unique_ptr<TEditeur> view;
};

}  // namespace

TEST_F(ShortSegments, EachEndsOnceItsSoundIsPlayedAloneAndAsASegmentWithAndWithoutARecorder)
{
    for (const bool recording : {false, true}) {
        const char* how = recording ? "with a recorder" : "nobody recording";
        std::unique_ptr<Recorder> recorder;
        if (recording) {
            recorder = std::make_unique<Recorder>();
            ASSERT_TRUE(recorder->Started());
        }
        // Alone, right after a word and after one another.
        speech->Speak("Bonjour");
        speech->calls.clear();
        for (const std::string& text : ShortTexts()) speech->Speak(text);
        ExpectEachEndedOnTime(how);
        double longest = 0;
        for (const auto& c : speech->calls) longest = std::max(longest, static_cast<double>(c.ms) - c.soundMs);
        std::printf("[ figures  ] %s, alone: the slowest short text ended %.0f ms after its sound's length\n", how, longest);

        // As the segments of a reading: a word, then each short text between two cuts.
        std::string text = "Bonjour";
        std::vector<int> cuts;
        for (const std::string& piece : ShortTexts()) {
            cuts.push_back(static_cast<int>(text.size()) + 1);
            text += piece;
        }
        text += "fin";
        cuts.push_back(static_cast<int>(text.size()) - 2);
        view->SetWorkMode(0);
        view->SetText(text);
        for (const int at : cuts) {
            view->SetCaret(at);
            view->SetCutAtCaret(true);
            view->SetCutPauseAtCaret(0);
        }
        view->SetWorkMode(1);
        speech->calls.clear();
        QElapsedTimer clock;
        clock.start();
        view->StartStopReading();
        while ((view->scanning() || view->ReadingInProgress()) && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(view->scanning()) << how << ": the reading reached the end of the text with no press";
        std::vector<std::string> given;
        for (const auto& c : speech->calls) given.push_back(c.text);
        // Every segment was given to the voice once, in order, and the text's end was read: a
        // segment given twice or dropped would show in the texts put end to end.
        std::string joined;
        for (const std::string& g : given) joined += g;
        EXPECT_EQ(joined, view->text()) << how;
        EXPECT_EQ(given.back(), "fin\r") << how;
        ExpectEachEndedOnTime(how);
        longest = 0;
        for (const auto& c : speech->calls) longest = std::max(longest, static_cast<double>(c.ms) - c.soundMs);
        std::printf("[ figures  ] %s, reading of %zu segments: %lld ms, the slowest segment ended %.0f ms after its sound's length\n",
            how, speech->calls.size(), static_cast<long long>(clock.elapsed()), longest);
    }
}
