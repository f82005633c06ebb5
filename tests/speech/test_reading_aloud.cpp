// Guided reading heard through the sound server: the view reads with the real French voice
// into the null sink, whose monitor is recorded. On the recording: the segments in order,
// the silence after each (espeak-ng's own silence around the segments, measured on
// espeak-ng's synthesis of the same markup, plus the cut's pause), and the time from the
// press to the first sound. And the processor time the program takes while it waits a pause.
#include "desktop/EspeakVoice.h"
#include "platform/Messages.h"
#include "platform/Voice.h"
#include "platform/Shell.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "MainWindowFixture.h"
#include "ProgramSet.h"
#include "SoundSink.h"
#include "TestHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <ctime>
#include <functional>
#include <mutex>

namespace {

using namespace sound;

// The program's speech layer, with a hook that runs each time a speech returns.
class WatchedSpeech : public SpeechOutput {
public:
    explicit WatchedSpeech(SpeechOutput& inner) : inner_(inner) {}
    bool Speaking() const override { return inner_.Speaking(); }
    void Speak(const std::string& text) override
    {
        if (beforeSpeak) beforeSpeak();
        inner_.Speak(text);
        if (afterSpeak) afterSpeak();
    }
    void StopSpeaking() override { inner_.StopSpeaking(); }
    std::function<void()> beforeSpeak;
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
        voice = v.get();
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
        while ((view.scanning() || view.ReadingInProgress() || clock.elapsed() < 100) && clock.elapsed() < timeoutMs)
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
    platform::EspeakVoice* voice = nullptr;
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
    view.SetOnReadingStateChanged([&](TEditeur& v) {
        if (v.scanning()) stepEnds.push_back(recorder.SamplesSoFar());
    });
    // What the voice made, sample for sample, and where each segment's samples begin in it:
    // a segment starts once the one before it is done, so everything queued before its
    // speech belongs to the segments before it.
    std::mutex madeMutex;
    std::vector<std::int16_t> made;
    std::uint64_t madeFrom = voice->SamplesQueued();
    voice->SetSampleTap([&](std::uint64_t index, const std::int16_t* samples, std::size_t n) {
        std::lock_guard lock(madeMutex);
        made.resize(static_cast<std::size_t>(index - madeFrom));
        made.insert(made.end(), samples, samples + n);
    });
    std::vector<long> begins;
    speech.beforeSpeak = [&] { begins.push_back(static_cast<long>(voice->SamplesQueued() - madeFrom)); };
    RecordingClock clock(recorder);
    long pressedAt = -1;
    qint64 pressedMs = -1;
    QTimer::singleShot(100, [&] {
        pressedAt = recorder.SamplesSoFar();
        pressedMs = clock.Now();
        view.StartStopReading();
    });
    WhileReading(20000);
    QThread::msleep(200);
    clock.Stop();
    const std::vector<std::int16_t> rec = recorder.Stop();
    ASSERT_GE(pressedAt, 0);
    ASSERT_FALSE(view.scanning()) << "the scan reached the end of the text";
    // The start's state change, then one per step.
    ASSERT_EQ(stepEnds.size(), segments.size() + 1);
    stepEnds.front() = pressedAt;
    stepEnds.push_back(static_cast<long>(rec.size()));

    // The press to the first sound. The null sink renders up to one block (20 ms, the
    // recorder's latency) ahead of the clock, so the recording may lead the clock by that
    // much: what is measured must leave that room under 60 ms, and cannot be earlier than it.
    const long first = FirstLoud(rec, pressedAt - kRate / 10);
    ASSERT_GE(first, 0) << "nothing heard";
    const double toFirstSound = Ms(first - clock.IndexAt(pressedMs));
    EXPECT_LT(toFirstSound + 20.0, 60.0) << "from the press to the first sound";
    EXPECT_GT(toFirstSound, -20.0) << "the recording's clock is off by more than a block";
    std::printf("from the press to the first sound: %.1f ms, the recording leading by up to 20 ms\n", toFirstSound);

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
    // Between two segments the recording holds the end of what espeak-ng made of the first
    // (its own silence after the sound), the pause, and the beginning of the second (its own
    // silence before the sound): whatever more the recording holds, the output added.
    voice->SetSampleTap(nullptr);
    ASSERT_EQ(begins.size(), segments.size());
    begins.push_back(static_cast<long>(made.size()));
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        const long lastMade = LastLoud(made, begins[k], begins[k + 1]);
        const long firstMade = FirstLoud(made, begins[k + 1], begins[k + 2]);
        ASSERT_GE(lastMade, 0) << "segment " << k << " made no sound";
        ASSERT_GE(firstMade, 0) << "segment " << k + 1 << " made no sound";
        const double own = Ms(firstMade - lastMade);
        const double silence = Ms(heard[k + 1].first - heard[k].last);
        const double added = silence - own;
        const double pause = program.workOptions.pauseUnit * pauses[k] * 100.0;
        std::printf("[ figures  ] after segment %zu: silence %.0f ms: espeak-ng's own %.0f ms, pause %.0f ms, %.0f ms more\n", k,
                    silence, own, pause, added - pause);
        const std::string what = "after segment " + std::to_string(k) + ": pause " + std::to_string(pause) + " ms";
        if (pause > 0) {
            EXPECT_NEAR(added, pause, 40.0) << what;
        } else {
            // Without a pause the next segment follows within the time it takes to start: its
            // first block of synthesis and the output.
            EXPECT_LE(added, 30.0) << what;
            EXPECT_GE(added, -5.0) << what << ": the segments overlap";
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
    view.SetOnReadingStateChanged([&](TEditeur& v) {
        if (v.scanning() && cpuAtPause >= 0 && cpuAfterPause < 0) {
            cpuAfterPause = ProcessCpuMs();
            wallAfterPause = wall.elapsed();
        }
    });
    view.StartStopReading();
    ASSERT_GE(cpuAfterPause, 0);
    const double waited = static_cast<double>(wallAfterPause - wallAtPause);
    EXPECT_NEAR(waited, 5000.0, 100.0) << "the pause itself";
    const double share = (cpuAfterPause - cpuAtPause) / waited;
    EXPECT_LT(share, 0.01) << "processor time over the pause: " << (cpuAfterPause - cpuAtPause) << " ms in " << waited << " ms";
    std::printf("processor time over a %.0f ms pause: %.1f ms (%.2f %%)\n", waited, cpuAfterPause - cpuAtPause, 100.0 * share);
}


// The whole road through the main window, with the voice heard in the null sink: a teacher
// types and cuts a text and switches to work mode; the pupil reads, pauses with the space
// bar, resumes, stops with the button and reads on to the end.
struct ReadingThroughTheWindow : MainWindowFixture {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        program.speech.voiceObject = platform::CreateSystemVoice();
        MainWindowFixture::SetUp();  // the first activation makes the speech dialog, which selects the voice
    }
    // Runs the steps in turn, each once its condition holds, polling from the window's
    // messages; a step may run a reading, during which the next steps go on being polled.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Poll()
    {
        if (next >= steps.size()) return;
        if (!steps[next].ready()) {
            QTimer::singleShot(5, [this] { Poll(); });
            return;
        }
        Step& step = steps[next++];
        QTimer::singleShot(5, [this] { Poll(); });
        step.act();
    }
    QWidget* Keys() const { return QApplication::focusWidget(); }

    std::vector<Step> steps;
    std::size_t next = 0;
};

TEST_F(ReadingThroughTheWindow, PrepareCutSwitchReadPauseResumeStopAndReadToTheEnd)
{
    TEditeur& v = view();
    program.workOptions.pauseUnit = 1;
    ClickView(QPoint(5, 5));
    QTest::keyClicks(Keys(), QStringLiteral("Le chat dort. Le chien court dans le jardin. Maman lit."));
    ASSERT_EQ(v.text(), "Le chat dort. Le chien court dans le jardin. Maman lit.\r");
    window->Coupuresdesphrases1->trigger();
    ASSERT_EQ(v.cuts().size(), 2u);  // at 14 and 45, the spaces after the full stops
    window->BoutMode->click();
    ASSERT_EQ(v.workMode(), 1);
    ASSERT_TRUE(window->BoutBalayage->isVisible());

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    qint64 mark = 0;
    long pausedAt = -1, resumedAt = -1, stoppedAt = -1, readOnAt = -1;
    QString captionWhileReading;
    QColor colourWhileReading;
    std::vector<StopPoint> stopPointsWhilePaused;
    steps = {
        {"the first sentence is being spoken",
         [&] { return program.speech.speaking && v.segFirst() == 1 && clock.elapsed() > 300; },
         [&] {
             captionWhileReading = window->BoutBalayage->text();
             colourWhileReading = window->BoutBalayage->palette().color(QPalette::ButtonText);
             QTest::keyClick(Keys(), Qt::Key_Space);
         }},
        {"paused after it", [&] { return v.scanning() && v.scanPaused() && !v.ReadingInProgress(); },
         [&] {
             pausedAt = recorder.SamplesSoFar();
             stopPointsWhilePaused = v.stopPoints();
             resumedAt = recorder.SamplesSoFar();
             mark = clock.elapsed();
             QTest::keyClick(Keys(), Qt::Key_Space);
         }},
        {"the second sentence is being spoken",
         [&] { return program.speech.speaking && v.segFirst() == 14 && clock.elapsed() - mark > 500; },
         [&] {
             stoppedAt = recorder.SamplesSoFar();
             window->BoutBalayage->click();
         }},
        {"stopped", [&] { return !v.scanning() && v.scanPaused() && !v.ReadingInProgress(); },
         [&] {
             EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale"));
             readOnAt = recorder.SamplesSoFar();
             window->BoutBalayage->click();
         }},
    };
    QTimer::singleShot(5, [this] { Poll(); });
    window->BoutBalayage->click();
    while ((next < steps.size() || v.ReadingInProgress() || v.scanning()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(200);
    const std::vector<std::int16_t> rec = recorder.Stop();
    ASSERT_EQ(next, steps.size()) << "stuck before: " << (next < steps.size() ? steps[next].what : "");
    EXPECT_EQ(captionWhileReading, QStringLiteral("Stop"));
    EXPECT_EQ(colourWhileReading, QColor(255, 0, 0));
    EXPECT_EQ(stopPointsWhilePaused, (std::vector<StopPoint>{{1, 13}})) << "the paused sentence is a stop point";
    EXPECT_TRUE(v.stopPoints().empty()) << "the resume removed it";
    EXPECT_FALSE(v.scanning()) << "read to the end";
    EXPECT_EQ(v.segFirst(), 0);
    EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale"));

    // What was heard: the first sentence whole, the second cut by the button, the third whole.
    const auto loudSpan = [&](long from, long to) {
        std::vector<std::int16_t> part(rec.begin() + std::clamp(from, 0L, static_cast<long>(rec.size())),
                                       rec.begin() + std::clamp(to, 0L, static_cast<long>(rec.size())));
        return LoudSpan(part);
    };
    const auto ownLength = [](const std::string& s) {
        const Span own = LoudSpan(ReferenceSynthesis(s, true));
        return static_cast<double>(own.last - own.first) * 1000.0 / kRate;
    };
    const auto heardMs = [](const Span& s) { return static_cast<double>(s.last - s.first) * 1000.0 / kRate; };
    const Span first = loudSpan(0, pausedAt);
    const Span second = loudSpan(resumedAt, readOnAt);
    const Span third = loudSpan(readOnAt, static_cast<long>(rec.size()));
    ASSERT_GE(first.first, 0);
    ASSERT_GE(second.first, 0);
    ASSERT_GE(third.first, 0);
    const double firstOwn = ownLength("Le chat dort.");
    const double thirdOwn = ownLength(" Maman lit.");
    EXPECT_NEAR(heardMs(first), firstOwn, 0.15 * firstOwn + 50) << "the space let the sentence finish";
    EXPECT_LT(heardMs(second), ownLength(" Le chien court dans le jardin.") - 300) << "the button cut the speech";
    EXPECT_LT(static_cast<double>(resumedAt + second.last - stoppedAt) * 1000.0 / kRate, 150.0)
        << "the sound ends soon after the button";
    EXPECT_NEAR(heardMs(third), thirdOwn, 0.15 * thirdOwn + 50) << "the rest is read after the stop";
}

}  // namespace
