// The sound output on its own, without a voice: the silent half, which takes the samples at
// real-time pace when there is no device, its bounded queue, the generations that a stop
// makes stale, its end; and the sound files that callers name. The device half is heard
// through the null sink by the speech tests.
#include "platform/AudioOutput.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_GE(clock.elapsed(), 400) << "the silent output keeps the sound's own length";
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
