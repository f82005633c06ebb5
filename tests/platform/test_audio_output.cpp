// The sound output on its own, without a voice: the silent half, which takes the samples at
// real-time pace when there is no device, its bounded queue, the generations that a stop
// makes stale, the actions run when a sample is played, its end; and the sound files that
// callers name. The device half is heard
// through the null sink by the speech tests.
#include "desktop/AudioOutput.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::AudioOutput;

constexpr int kRate = 22050;

// Waits with messages running until the output says everything has been heard, at most ms.
bool WaitDrained(AudioOutput& out, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!out.Drained()) {
        if (clock.elapsed() > ms) return false;
        platform::Messages().WaitForMessages(10);
    }
    return true;
}

TEST(AudioOutput, TheSilentOutputTakesWhatIsPushedAtTheSoundsOwnPace)
{
    AudioOutput out(kRate, true);
    ASSERT_TRUE(out.Silent());
    out.SetGeneration(1);
    EXPECT_TRUE(out.Drained()) << "nothing pushed: nothing to hear";
    const std::vector<std::int16_t> half(kRate / 2, 1000);  // half a second
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(out.Push(half.data(), half.size(), 1, 100));
    EXPECT_FALSE(out.Drained()) << "half a second of sound is not heard at once";
    ASSERT_TRUE(WaitDrained(out, 5000));
    // Within a tick of the sound's own 500 ms: a pace rounded down at each tick played it a
    // tenth fast (455 ms).
    EXPECT_GE(clock.elapsed(), 490) << "the silent output keeps the sound's own length";
    EXPECT_LE(clock.elapsed(), 900) << "the silent output keeps the sound's own length";
    EXPECT_EQ(out.Handed(), half.size());
    EXPECT_LE(out.HighWaterBytes(), out.CapacityBytes());
    EXPECT_EQ(out.CapacityBytes(), static_cast<std::size_t>(AudioOutput::kAheadMs) * kRate / 1000 * 2)
        << "the queue holds a few seconds of sound, never the whole text";
}

TEST(AudioOutput, AStopMakesWhatWasQueuedAndLaterPushesOfItsGenerationStale)
{
    AudioOutput out(kRate, true);
    out.SetGeneration(1);
    const std::vector<std::int16_t> two(2 * kRate, 1000);
    ASSERT_TRUE(out.Push(two.data(), two.size(), 1, 100));
    out.Clear(2);
    EXPECT_TRUE(WaitDrained(out, 500)) << "a cleared queue is heard at once";
    EXPECT_FALSE(out.Push(two.data(), two.size(), 1, 100)) << "a push of the stopped sound is refused";
    EXPECT_TRUE(out.Push(two.data(), 100, 2, 100)) << "the next sound goes on";
}

TEST(AudioOutput, AnActionAtASampleRunsWhenTheSampleIsPlayedAndNotForAStoppedSound)
{
    AudioOutput out(kRate, true);
    out.SetGeneration(1);
    const std::vector<std::int16_t> second(kRate, 1000);
    EXPECT_EQ(out.Pushed(), 0u);
    QElapsedTimer clock;
    clock.start();
    // Written from the output's thread, read here once everything has been heard: when each
    // action ran, and how far the output had taken the sound then.
    struct Ran {
        std::atomic<qint64> ms{-1};
        std::atomic<std::uint64_t> handed{0};
    };
    Ran ran[3];
    const std::uint64_t at[3] = {0, kRate / 2, kRate - 1};
    for (int k = 0; k < 3; ++k) {
        out.AtPlayed(at[k], 1, [&, k] {
            ran[k].handed = out.Handed();
            ran[k].ms = clock.elapsed();
        });
    }
    ASSERT_TRUE(out.Push(second.data(), second.size(), 1, 100));
    EXPECT_EQ(out.Pushed(), static_cast<std::uint64_t>(kRate));
    ASSERT_TRUE(WaitDrained(out, 5000));
    platform::Messages().WaitForMessages(50);
    for (int k = 0; k < 3; ++k) {
        ASSERT_GE(ran[k].ms, 0) << "action " << k;
        // The silent output plays what it takes: the action runs in the round that takes its sample.
        EXPECT_GT(ran[k].handed, at[k]) << "action " << k << " ran before its sample was played";
        EXPECT_LE(ran[k].handed, at[k] + kRate / 20) << "action " << k << " ran late";
    }
    EXPECT_LT(ran[0].ms, 150) << "the first sample is played at once";
    EXPECT_GE(ran[1].ms, 400) << "half a second of sound is played first";

    // After a stop: the stopped sound's actions never run, a stale generation's are not
    // taken, and the indices go on counting from where they were.
    bool stale = false, stopped = false, next = false;
    out.AtPlayed(out.Pushed() + kRate / 4, 1, [&] { stopped = true; });
    ASSERT_TRUE(out.Push(second.data(), second.size(), 1, 100));
    out.Clear(2);
    out.AtPlayed(out.Pushed(), 1, [&] { stale = true; });
    out.AtPlayed(out.Pushed() + 10, 2, [&] { next = true; });
    EXPECT_EQ(out.Pushed(), 2u * kRate);
    ASSERT_TRUE(out.Push(second.data(), kRate / 10, 2, 100));
    ASSERT_TRUE(WaitDrained(out, 5000));
    platform::Messages().WaitForMessages(50);
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(stale);
    EXPECT_TRUE(next);
}

TEST(AudioOutput, APushWaitingForRoomGivesUpWhenTheOutputEnds)
{
    AudioOutput out(kRate, true);
    out.SetGeneration(1);
    // More than the queue holds: the producer waits for room until the output ends.
    const std::vector<std::int16_t> ten(10 * kRate, 1000);
    bool pushed = true;
    std::thread producer([&] { pushed = out.Push(ten.data(), ten.size(), 1, 100); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out.Shutdown();
    producer.join();
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(out.Push(ten.data(), 10, 1, 100)) << "nothing is taken once the output has ended";
}

TEST(SoundFile, ANamedFileIsReadAndResampledAndAMissingOneIsReportedWhereItWasExpected)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    platform::PcmSound tone;
    tone.sampleRate = 11025;
    tone.samples.assign(11025, 500);  // one second
    ASSERT_TRUE(platform::WriteWav(folder + "son.wav", tone));
    const platform::PcmSound read = platform::LoadSoundFile(u"son.wav", folder, kRate);
    EXPECT_EQ(read.sampleRate, kRate);
    EXPECT_NEAR(static_cast<double>(read.samples.size()), kRate, kRate * 0.01);
    try {
        platform::LoadSoundFile(u"absent.wav", folder, kRate);
        FAIL() << "a missing sound file is an error";
    } catch (const platform::PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible d'ouvrir le fichier \"" + folder + "absent.wav\""), std::string::npos)
            << e.what();
    }
}

}  // namespace
