// The start of a sound on the device output, heard in the null sink: synthesis hands its
// first block alone, and the output takes it before the next one comes. What the output
// writes after the speech so that the server plays its last samples out must not be written
// then, in the middle of the sound.
#include "desktop/AudioOutput.h"

#include "SoundSink.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace sound;

std::vector<std::int16_t> Tone(int ms, double hz)
{
    std::vector<std::int16_t> s(static_cast<std::size_t>(kRate) * ms / 1000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::acos(-1.0) * hz * i / kRate));
    return s;
}

// The longest run of samples from..to that stays under the threshold: where it ends, and
// how long it is.
struct Quiet {
    long end = 0, length = 0;
};
Quiet LongestQuiet(const std::vector<std::int16_t>& s, long from, long to, int threshold = 300)
{
    Quiet longest;
    long run = 0;
    for (long i = from; i <= to; ++i) {
        run = std::abs(s[static_cast<std::size_t>(i)]) <= threshold ? run + 1 : 0;
        if (run > longest.length) longest = {i, run};
    }
    return longest;
}

TEST(SoundOutputStart, ASoundWhoseFirstBlockIsTakenAloneIsHeardWithoutAGap)
{
    ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
    const std::vector<std::int16_t> tone = Tone(600, 440.0);
    // As espeak-ng hands its blocks: a first one, of 14 or 30 ms (both longer than the silence
    // the output keeps ahead of the server after a sound that ends quietly, and shorter than
    // what it keeps after one that ends loud, as this tone does), then the rest in blocks.
    constexpr std::size_t kFirstBlocks[] = {300, 650}, kBlock = 720;
    // On a fresh output, then on one that ran out after a sound, as between segments.
    constexpr int kRounds = 4;
    platform::AudioOutput out(kRate, false);
    ASSERT_FALSE(out.Silent()) << "the null sink is the default output";
    out.SetGeneration(1);
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    std::vector<long> starts;
    for (int round = 0; round < kRounds; ++round) {
        const std::size_t kFirst = kFirstBlocks[round % 2];
        starts.push_back(recorder.SamplesSoFar());
        const std::uint64_t before = out.Handed();
        ASSERT_TRUE(out.Push(tone.data(), kFirst, 1, 100));
        // The output has taken the first block, and found nothing more to take.
        for (int i = 0; i < 2000 && out.Handed() < before + kFirst; ++i) QThread::usleep(100);
        ASSERT_EQ(out.Handed(), before + kFirst);
        for (std::size_t at = kFirst; at < tone.size(); at += kBlock)
            ASSERT_TRUE(out.Push(tone.data() + at, std::min(kBlock, tone.size() - at), 1, 100));
        out.EndOfSound(1);
        for (int i = 0; i < 300 && !out.Drained(); ++i) QThread::msleep(10);
        EXPECT_TRUE(out.Drained()) << "round " << round << ": the sound was heard to its end";
        QThread::msleep(150);
    }
    const std::vector<std::int16_t> rec = recorder.Stop();
    starts.push_back(static_cast<long>(rec.size()));
    for (int round = 0; round < kRounds; ++round) {
        const Span heard = LoudSpan(rec, 300, starts[round], starts[round + 1]);
        ASSERT_GE(heard.first, 0) << "round " << round << ": nothing heard";
        EXPECT_NEAR(heard.Seconds(), 0.6, 0.01) << "round " << round << ": the tone heard once, whole";
        // A 440 Hz tone at that loudness stays under the threshold for a sample or two
        // around each zero.
        const Quiet quiet = LongestQuiet(rec, heard.first, heard.last);
        EXPECT_LT(quiet.length * 1000.0 / kRate, 1.0)
            << "round " << round << ": silence inside the tone, ending "
            << (quiet.end - heard.first) * 1000.0 / kRate << " ms after its start";
    }
}

}  // namespace
