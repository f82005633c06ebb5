// Guided reading heard through the sound server: the view reads with the real French voice
// into the null sink, whose monitor is recorded. On the recording: the segments in order,
// the silence after each (espeak-ng's own silence around the segments, measured on
// espeak-ng's synthesis of the same markup, plus the cut's pause), and the time from the
// press to the first sound. And the processor time the program takes while it waits a pause.
#include "platform/EspeakVoice.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "speech/Usapi.h"
#include "view/uEditeur.h"

#include "ProgramSet.h"
#include "SoundSink.h"
#include "TestHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

using namespace sound;

// The program's speech layer, with a hook that runs each time a speech returns.
class WatchedSpeech : public SpeechOutput {
public:
    explicit WatchedSpeech(SpeechOutput& inner) : inner_(inner) {}
    bool Speaking() const override { return inner_.Speaking(); }
    void Speak(const std::string& text) override
    {
        inner_.Speak(text);
        if (afterSpeak) afterSpeak();
    }
    void StopSpeaking() override { inner_.StopSpeaking(); }
    std::function<void()> afterSpeak;

private:
    SpeechOutput& inner_;
};

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct ReadingAloud : ::testing::Test {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        auto v = std::make_unique<platform::EspeakVoice>();
        v->SetSoundFolder(platform::ProgramFolder() + "../");
        program.speech.voiceObject = std::move(v);
        std::vector<VoiceItem> items;
        program.speech.ListVoices(items);
        ASSERT_FALSE(items.empty());
        program.speech.SelectVoice(items.front().token);
        host.view = &view;
    }
    // The segments one after the other, each closed by a cut of the given pause but the last.
    void Given(const std::vector<std::string>& segments, const std::vector<int>& pauses)
    {
        std::string text;
        for (const std::string& s : segments) text += s;
        view.SetText(text);
        int pos = 1;
        for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
            pos += static_cast<int>(segments[k].size());
            view.SetCaret(pos);
            view.SetCutAtCaret(true);
            view.SetCutPauseAtCaret(pauses[k]);
        }
        view.SetWorkMode(1);
    }
    // Runs the window's messages until the scan has ended (at most timeoutMs).
    void WhileReading(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while ((view.scanning || view.ReadingInProgress() || clock.elapsed() < 100) && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static long FirstLoud(const std::vector<std::int16_t>& s, long from, long to = -1, int threshold = 300)
    {
        if (to < 0) to = static_cast<long>(s.size());
        for (long i = std::max(0L, from); i < std::min(to, static_cast<long>(s.size())); ++i)
            if (std::abs(s[static_cast<std::size_t>(i)]) > threshold) return i;
        return -1;
    }
    static long LastLoud(const std::vector<std::int16_t>& s, long from, long to, int threshold = 300)
    {
        for (long i = std::min(to, static_cast<long>(s.size())) - 1; i >= std::max(0L, from); --i)
            if (std::abs(s[static_cast<std::size_t>(i)]) > threshold) return i;
        return -1;
    }
    static double Ms(long samples) { return samples * 1000.0 / kRate; }

    ProgramSet program;
    WatchedSpeech speech{program.speech};
    TestHost host;
    TEditeur view{host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, speech}};
};

TEST_F(ReadingAloud, SegmentsAreHeardInOrderEachFollowedByItsOwnSilenceAndItsCutsPause)
{
    // Short and long segments in turn, so that their order shows in the recording; none
    // begins with a plosive, whose closure would be silence of its own.
    const std::vector<std::string> segments = {"Le chat dort.", " Le chien court dans le jardin.", " Maman lit.",
                                               " Le loup chante.\r"};
    const std::vector<int> pauses = {3, 0, 4};
    program.workOptions.pauseUnit = 1;
    Given(segments, pauses);

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QThread::msleep(200);
    // Where each step ended, on the recording: between one segment's sound and the next.
    std::vector<long> stepEnds;
    view.OnReadingStateChanged = [&](TEditeur& v) {
        if (v.scanning) stepEnds.push_back(recorder.SamplesSoFar());
    };
    long pressedAt = -1;
    QTimer::singleShot(50, [&] {
        pressedAt = recorder.SamplesSoFar();
        view.StartStopReading();
    });
    WhileReading(20000);
    QThread::msleep(200);
    const std::vector<std::int16_t> rec = recorder.Stop();
    ASSERT_GE(pressedAt, 0);
    ASSERT_FALSE(view.scanning) << "the scan reached the end of the text";
    // The start's state change, then one per step.
    ASSERT_EQ(stepEnds.size(), segments.size() + 1);
    stepEnds.front() = pressedAt;
    stepEnds.push_back(static_cast<long>(rec.size()));

    // The press to the first sound. The monitor may deliver up to one rendering block
    // (20 ms, the recorder's latency) ahead of the clock the press was read on, so what is
    // measured must leave that much room under 60 ms.
    const long first = FirstLoud(rec, pressedAt);
    ASSERT_GE(first, 0) << "nothing heard";
    EXPECT_LT(Ms(first - pressedAt) + 20.0, 60.0) << "from the press to the first sound";

    struct Heard {
        long first, last;
    };
    std::vector<Heard> heard;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const long a = FirstLoud(rec, stepEnds[k], stepEnds[k + 1]);
        const long b = LastLoud(rec, stepEnds[k], stepEnds[k + 1]);
        ASSERT_GE(a, 0) << "segment " << k << " was not heard";
        heard.push_back({a, b});
    }
    std::vector<std::vector<std::int16_t>> references;
    for (const std::string& s : segments) references.push_back(ReferenceSynthesis(s, true));
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Span own = LoudSpan(references[k]);
        const double expected = Ms(own.last - own.first);
        EXPECT_NEAR(Ms(heard[k].last - heard[k].first), expected, 0.15 * expected + 50.0)
            << "segment " << k << " \"" << segments[k] << "\" heard whole and in its place";
    }
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        const Span own = LoudSpan(references[k]);
        const Span next = LoudSpan(references[k + 1]);
        const double trailing = Ms(static_cast<long>(references[k].size()) - 1 - own.last);
        const double leading = Ms(next.first);
        const double pause = program.workOptions.pauseUnit * pauses[k] * 100.0;
        const double silence = Ms(heard[k + 1].first - heard[k].last);
        const std::string what = "after segment " + std::to_string(k) + ": espeak-ng's own " + std::to_string(trailing + leading) +
                                 " ms, pause " + std::to_string(pause) + " ms";
        if (pause > 0) {
            EXPECT_NEAR(silence, trailing + leading + pause, 40.0) << what;
        } else {
            EXPECT_LE(silence, trailing + leading + 30.0) << what;
            EXPECT_GE(silence, trailing + leading - 20.0) << what;
        }
    }
}

TEST_F(ReadingAloud, AFiveSecondPauseTakesUnderOnePercentOfAProcessor)
{
    program.workOptions.pauseUnit = 10;
    Given({"Le chat dort.", " Fin.\r"}, {5});  // 5 units of a second
    // A listener on the sink, as a sound card is: the null sink alone plays in blocks of
    // seconds, which no device does.
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    double cpuAtPause = -1, cpuAfterPause = -1;
    qint64 wallAtPause = 0, wallAfterPause = 0;
    QElapsedTimer wall;
    wall.start();
    speech.afterSpeak = [&] {
        if (cpuAtPause < 0) {
            cpuAtPause = ProcessCpuMs();
            wallAtPause = wall.elapsed();
        }
    };
    view.OnReadingStateChanged = [&](TEditeur& v) {
        if (v.scanning && cpuAtPause >= 0 && cpuAfterPause < 0) {
            cpuAfterPause = ProcessCpuMs();
            wallAfterPause = wall.elapsed();
        }
    };
    view.StartStopReading();
    ASSERT_GE(cpuAfterPause, 0);
    const double waited = static_cast<double>(wallAfterPause - wallAtPause);
    EXPECT_NEAR(waited, 5000.0, 100.0) << "the pause itself";
    const double share = (cpuAfterPause - cpuAtPause) / waited;
    EXPECT_LT(share, 0.01) << "processor time over the pause: " << (cpuAfterPause - cpuAtPause) << " ms in " << waited << " ms";
    std::printf("processor time over a %.0f ms pause: %.1f ms (%.2f %%)\n", waited, cpuAfterPause - cpuAtPause, 100.0 * share);
}

}  // namespace
