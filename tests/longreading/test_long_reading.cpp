// A long reading through the main window, heard in a null sink of its own: a French text made
// here from a seed, cut after every sentence, read to the end in work mode at the fastest rate
// with the espeak-ng voice. What it checks, on the segment boundaries that the view's
// reading-state changes mark on the recording:
//  - memory stays flat: the resident size of the last tenth of the reading exceeds that of
//    the first tenth by less than 2 MB;
//  - every segment is handed to the voice once, in order (the voice's Speak calls are counted
//    per segment), and is heard once, whole, in its place (its sound lasts as long as
//    espeak-ng's own synthesis of the same markup);
//  - no gap inside a segment's sound: no silence inside it is longer than the longest of
//    espeak-ng's own silences inside that segment by more than a margin (an underrun of the
//    output). The underrun after a segment's last sample, where the output waits for the
//    next segment's synthesis, lies between segments and is not counted.
//
// And a story of 2 000 characters with the punctuation of pupils' texts ("...", the ellipsis
// character, "!!!", "?!", French quotation marks, a dash, apostrophes), cut by either
// automatic command, read to its end with one press, every segment given to the voice once.
//
// The length comes from $QOR_LONG_READING_CHARS (2 000 characters unless set; `make
// long-reading` reads 100 000 in a release build). The figures are printed.
#include "desktop/EspeakVoice.h"
#include "platform/SpeechMarkup.h"
#include "platform/Wav.h"
#include "platform/Win1252.h"
#include "app/SpeechDialog.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "MainWindowFixture.h"
#include "SoundSink.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sound;

// The sound of this program alone on its sink: other test programs speak at the same time.
const auto* const g_pulse = ::testing::AddGlobalTestEnvironment(new PulseServer(true));

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// In the sanitized build the resident size also holds the sanitizer's quarantine of freed
// blocks and its allocator's mapped heap, which keep growing while the bytes in use stay flat
// (measured on 2 000 characters: 7.5 MB more resident from the first tenth to the last, the
// bytes in use within a few kilobytes). There the check is on the bytes in use, which is what
// the resident size follows in the plain build.
constexpr bool kSanitized = true;
long HeapInUse() { return static_cast<long>(__sanitizer_get_current_allocated_bytes()); }
#else
constexpr bool kSanitized = false;
long HeapInUse() { return 0; }
#endif

// Sentences of a pupil's reader, made from a seed: words of every length with accents,
// commas, questions and exclamations, a paragraph now and then. Each sentence is one
// segment: it begins with the space after the previous one, or at a paragraph's start, and
// the last ends the text with its CR. Windows-1252, as documents hold text.
std::vector<std::string> FrenchSentences(std::size_t chars, unsigned seed)
{
    static const char* const subjects[] = {"Le petit chat", "La maîtresse", "Mon frère", "Les enfants", "Une vieille dame",
                                           "Le boulanger", "Notre voisine", "Un oiseau bleu", "La fée du lac", "Le garçon"};
    static const char* const verbs[] = {"regarde", "prépare", "cherche", "dessine", "écoute", "mange", "répare", "découvre",
                                        "emporte", "range"};
    static const char* const objects[] = {"une pomme rouge", "le gâteau de fête", "la lettre oubliée", "un bateau en papier",
                                          "les fleurs du jardin", "la clé de la forêt", "une chanson très douce",
                                          "le livre de contes", "des crêpes chaudes", "la fenêtre ouverte"};
    static const char* const endings[] = {"près de la rivière", "avant le dîner", "pendant l'hiver", "sous le grand arbre",
                                          "à côté de l'école", "dans la cuisine", "au bord de la mer", "chaque matin",
                                          "avec beaucoup de soin", "sans faire de bruit"};
    std::mt19937 rng(seed);
    const auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
    std::vector<std::string> sentences;
    std::size_t total = 0;
    bool paragraphStart = true;
    while (total < chars) {
        std::string s = pick(subjects) + " " + pick(verbs) + " " + pick(objects);
        const unsigned shape = rng() % 6;
        if (shape >= 2) s += " " + pick(endings);
        if (shape >= 4) s += ", puis " + pick(verbs) + " " + pick(objects);
        const unsigned mark = rng() % 8;
        s += mark == 0 ? " ?" : mark == 1 ? " !" : ".";
        s = platform::Utf8ToWin1252(s);
        if (!paragraphStart) s = " " + s;
        paragraphStart = rng() % 7 == 0;
        if (paragraphStart) s += "\r";
        total += s.size();
        sentences.push_back(std::move(s));
    }
    if (sentences.back().back() != '\r') sentences.back() += "\r";
    return sentences;
}

// espeak-ng's own program speaking each markup into a file with the voice and speed of the
// reading, several at a time.
std::vector<std::vector<std::int16_t>> ReferenceSyntheses(const std::vector<std::string>& ssml, const std::string& voice,
                                                          int wordsPerMinute)
{
    QTemporaryDir dir;
    std::vector<std::vector<std::int16_t>> out(ssml.size());
    constexpr std::size_t kAtOnce = 6;
    for (std::size_t from = 0; from < ssml.size(); from += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (std::size_t k = from; k < std::min(ssml.size(), from + kAtOnce); ++k) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("espeak-ng"), {"-v", QString::fromStdString(voice), "-s", QString::number(wordsPerMinute), "-m",
                                                   "-w", dir.path() + QStringLiteral("/ref%1.wav").arg(k), QString::fromStdString(ssml[k])});
            running.push_back(std::move(p));
        }
        for (std::size_t i = 0; i < running.size(); ++i) {
            EXPECT_TRUE(running[i]->waitForFinished(60000));
            platform::PcmSound sound;
            EXPECT_TRUE(platform::ReadWav(dir.path().toStdString() + "/ref" + std::to_string(from + i) + ".wav", sound));
            out[from + i] = platform::Resampled(sound, kRate).samples;
        }
    }
    return out;
}

// The silences inside samples from..to: runs of at least 10 ms that stay under the threshold.
struct Silences {
    long longest = 0;            // samples
    std::vector<long> lengths;   // every run, in order
    std::vector<long> ends;      // where each ends
};

Silences SilencesInside(const std::vector<std::int16_t>& s, long from, long to, int threshold = 300)
{
    Silences found;
    long run = 0;
    for (long i = from; i <= to; ++i) {
        if (std::abs(s[static_cast<std::size_t>(i)]) <= threshold) {
            ++run;
            continue;
        }
        if (run >= kRate / 100) {
            found.lengths.push_back(run);
            found.ends.push_back(i);
        }
        found.longest = std::max(found.longest, run);
        run = 0;
    }
    return found;
}

double Ms(long samples) { return samples * 1000.0 / kRate; }

// The voice of the program, with each call noted against the segment the view is reading.
class CountingVoice final : public platform::TSpVoice {
public:
    explicit CountingVoice(std::unique_ptr<platform::TSpVoice> inner) : inner_(std::move(inner)) {}
    platform::VoiceTokenPtr Voice() override { return inner_->Voice(); }
    void SetVoice(const platform::VoiceTokenPtr& token) override { inner_->SetVoice(token); }
    void SetVolume(int volume) override { inner_->SetVolume(volume); }
    void SetRate(int rate) override { inner_->SetRate(rate); }
    void Speak(const std::u16string& text, int flags) override
    {
        if (onSpeak) onSpeak(text, flags);
        inner_->Speak(text, flags);
    }
    bool WaitUntilDone(int ms) override { return inner_->WaitUntilDone(ms); }
    void Skip(const std::u16string& type, int count) override { inner_->Skip(type, count); }
    std::vector<platform::VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override
    {
        return inner_->GetVoices(required, optional);
    }
    std::function<void(const std::u16string&, int)> onSpeak;

private:
    std::unique_ptr<platform::TSpVoice> inner_;
};

struct LongReading : MainWindowFixture {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        auto counting = std::make_unique<CountingVoice>(std::make_unique<platform::EspeakVoice>());
        voice = counting.get();
        program.speech.voiceObject = std::move(counting);
        MainWindowFixture::SetUp();  // the first activation makes the speech dialog, which selects the voice
        ASSERT_TRUE(program.dlgSpeech);
        program.dlgSpeech->TrackBarSpeed->setValue(255);
        program.speech.ApplyVolumeAndRate();
    }
    CountingVoice* voice = nullptr;
};

TEST_F(LongReading, ReadToTheEndEachSegmentOnceInOrderWithoutGapsAndWithFlatMemory)
{
    const char* given = std::getenv("QOR_LONG_READING_CHARS");
    const std::size_t chars = given && std::atol(given) > 0 ? static_cast<std::size_t>(std::atol(given)) : 2000;
    const std::vector<std::string> segments = FrenchSentences(chars, 16);
    const std::size_t n = segments.size();
    ASSERT_GE(n, 10u);
    ASSERT_EQ(RateFromPosition(program.dlgSpeech->TrackBarSpeed->value()), 10) << "the fastest rate";

    TEditeur& v = view();
    program.workOptions.pauseUnit = 1;
    std::string text;
    for (const std::string& s : segments) text += s;
    v.SetText(text);
    ASSERT_EQ(v.text(), text);
    int pos = 1;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        pos += static_cast<int>(segments[k].size());
        v.SetCaret(pos);
        v.SetCutAtCaret(true);
        v.SetCutPauseAtCaret(static_cast<int>(k % 3));  // 0, 100 or 200 ms
    }
    ASSERT_EQ(v.cuts().size(), n - 1);
    window->BoutMode->click();
    ASSERT_EQ(v.workMode(), 1);
    ASSERT_TRUE(program.workOptions.vocalisation);

    // Per segment, what the voice was given: its markup (the call that carries text) and
    // how many calls. The calls that come while no segment is read are counted apart.
    std::vector<int> calls(n, 0);
    std::vector<std::u16string> spoken(n);
    int callsOutside = 0;
    std::vector<long> starts;
    starts.reserve(n);
    for (std::size_t k = 0, at = 1; k < n; at += segments[k].size(), ++k) starts.push_back(static_cast<long>(at));
    std::vector<std::size_t> order;  // the segment of each text call, in the order of the calls
    order.reserve(n + 8);
    voice->onSpeak = [&](const std::u16string& markup, int flags) {
        const auto it = std::lower_bound(starts.begin(), starts.end(), static_cast<long>(v.segFirst()));
        if (v.segFirst() <= 0 || it == starts.end() || *it != v.segFirst()) {
            ++callsOutside;
            return;
        }
        const std::size_t k = static_cast<std::size_t>(it - starts.begin());
        ++calls[k];
        if (!(flags & platform::SVSFPersistXML)) {
            spoken[k] = markup;
            order.push_back(k);
        }
    };

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    // Where each step ended on the recording, and the memory then.
    std::vector<long> stepEnds, resident, heap;
    heap.reserve(n + 2);
    stepEnds.reserve(n + 2);
    resident.reserve(n + 2);
    const auto windowHook = v.OnReadingStateChanged();
    v.SetOnReadingStateChanged([&](TEditeur& e) {
        if (windowHook) windowHook(e);
        if (!e.scanning()) return;
        stepEnds.push_back(recorder.SamplesSoFar());
        resident.push_back(ResidentBytes());
        heap.push_back(HeapInUse());
    });
    QElapsedTimer clock;
    clock.start();
    window->BoutBalayage->click();  // returns once the text has been read to its end
    const double seconds = clock.elapsed() / 1000.0;
    QThread::msleep(200);
    const std::vector<std::int16_t> rec = recorder.Stop();
    v.SetOnReadingStateChanged(windowHook);
    voice->onSpeak = nullptr;
    EXPECT_FALSE(v.scanning()) << "read to the end";
    ASSERT_EQ(stepEnds.size(), n + 1) << "the start's state change, then one per segment";
    stepEnds.push_back(static_cast<long>(rec.size()));

    // Each segment once, in order.
    EXPECT_EQ(callsOutside, 0) << "calls of the voice while no segment was read";
    std::size_t firstWrong = n;
    for (std::size_t k = 0; k < n && firstWrong == n; ++k) {
        if (calls[k] != 2 || k >= order.size() || order[k] != k) firstWrong = k;
    }
    EXPECT_EQ(firstWrong, n) << "segment " << firstWrong << " was given to the voice "
                             << (firstWrong < n ? calls[firstWrong] : 0) << " times (the pitch tag and the text once)"
                             << " or out of order";
    EXPECT_EQ(order.size(), n) << "texts given to the voice";

    // Memory: the most of the first tenth of the reading against the most of the last.
    const std::size_t tenth = std::max<std::size_t>(1, n / 10);
    const auto growth = [&](const std::vector<long>& m, long& first, long& last) {
        first = *std::max_element(m.begin() + 1, m.begin() + 1 + static_cast<long>(tenth));
        last = *std::max_element(m.end() - static_cast<long>(tenth), m.end());
        return last - first;
    };
    long firstTenth = 0, lastTenth = 0, heapFirst = 0, heapLast = 0;
    const long residentGrowth = growth(resident, firstTenth, lastTenth);
    const long heapGrowth = growth(heap, heapFirst, heapLast);
    if (kSanitized) {
        EXPECT_LT(heapGrowth, 2L << 20) << "the heap in use grew from " << heapFirst << " to " << heapLast << " bytes";
    } else {
        EXPECT_LT(residentGrowth, 2L << 20) << "resident size grew from " << firstTenth << " to " << lastTenth << " bytes";
    }

    // What was heard, against espeak-ng's own synthesis of what each segment's text call carried.
    std::vector<std::string> ssml(n);
    for (std::size_t k = 0; k < n; ++k) ssml[k] = platform::TranslateMarkup(spoken[k]).ssml;
    int wpm = 0, gap = 0;
    platform::EspeakVoice::SpeedOfRate(10, wpm, gap);
    const std::vector<std::vector<std::int16_t>> refs = ReferenceSyntheses(ssml, program.speech.voiceObject->Voice()->Id(), wpm);
    // espeak-ng's program and the library in this process do not give the very same samples
    // (a segment's sound differs by a few milliseconds); an underrun of the output, where the
    // device's buffer runs out or silence is written into it, lasts tens of milliseconds.
    constexpr double kGapMarginMs = 30.0;
    int notWhole = 0, gaps = 0;
    double worstExcess = -1e9;
    std::size_t worstSegment = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Span heard = LoudSpan(rec, 300, stepEnds[k], stepEnds[k + 1]);
        const Span own = LoudSpan(refs[k]);
        ASSERT_GE(own.first, 0) << "espeak-ng's own synthesis of segment " << k;
        if (heard.first < 0) {
            ADD_FAILURE() << "segment " << k << " was not heard";
            ++notWhole;
            continue;
        }
        const double ownMs = Ms(own.last - own.first);
        const double heardMs = Ms(heard.last - heard.first);
        if (std::abs(heardMs - ownMs) > 0.15 * ownMs + 50.0) {
            ++notWhole;
            ADD_FAILURE() << "segment " << k << " \"" << platform::Win1252ToUtf8(segments[k]) << "\" lasted " << heardMs
                          << " ms, espeak-ng's own " << ownMs << " ms";
        }
        const long ownLongest = SilencesInside(refs[k], own.first, own.last).longest;
        const Silences inside = SilencesInside(rec, heard.first, heard.last);
        for (std::size_t r = 0; r < inside.lengths.size(); ++r) {
            const long run = inside.lengths[r];
            const double excess = Ms(run - ownLongest);
            if (excess > worstExcess) {
                worstExcess = excess;
                worstSegment = k;
            }
            if (excess > kGapMarginMs) {
                ++gaps;
                ADD_FAILURE() << "a gap of " << Ms(run) << " ms, " << Ms(inside.ends[r] - run - heard.first)
                              << " ms after the start of segment " << k << " \""
                              << platform::Win1252ToUtf8(segments[k]) << "\", whose own longest silence is " << Ms(ownLongest)
                              << " ms";
            }
        }
    }
    std::printf("[ figures  ] %zu characters, %zu segments read in %.1f s\n", text.size(), n, seconds);
    std::printf("[ figures  ] resident size: %.2f MB at the start, %.2f MB (most) in the first tenth, %.2f MB (most) in the last "
                "tenth, %.2f MB at the end: %+.3f MB\n",
                resident.front() / 1048576.0, firstTenth / 1048576.0, lastTenth / 1048576.0, resident.back() / 1048576.0,
                residentGrowth / 1048576.0);
    if (kSanitized)
        std::printf("[ figures  ] heap in use (sanitizer's count): %.2f MB (most) in the first tenth, %.2f MB (most) in the last tenth: "
                    "%+.3f MB\n",
                    heapFirst / 1048576.0, heapLast / 1048576.0, heapGrowth / 1048576.0);
    std::printf("[ figures  ] segments given to the voice once and in order: %s; not heard whole: %d; gaps inside a segment: %d "
                "(the longest silence beyond espeak-ng's own: %.1f ms, segment %zu)\n",
                firstWrong == n && order.size() == n ? "all" : "NOT all", notWhole, gaps, worstExcess, worstSegment);
}

}  // namespace

namespace {

// A story of about chars characters with the punctuation pupils' texts have: "..." or the
// ellipsis character, "!!!", "?!", French quotation marks, a dash between spaces, apostrophes
// both straight and typographic. Windows-1252.
std::string PunctuatedStory(std::size_t chars, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string story;
    for (std::string s : FrenchSentences(chars, seed)) {
        const unsigned shape = rng() % 6;
        const std::size_t end = s.find_last_of(".?!");
        if (end != std::string::npos) {
            const char* const marks[] = {"...", "\x85", "!!!", "?!", " !", "."};
            s.replace(end, 1, marks[shape]);
        }
        if (shape % 2 == 0) {
            const std::size_t space = s.find(' ', 2);
            if (space != std::string::npos) s.insert(space, " - \xAB c\x92est beau \xBB");
        }
        story += s;
    }
    return story;
}

}  // namespace

TEST_F(LongReading, AStoryCutByEitherCommandIsReadToTheEndGivingEverySegmentOnce)
{
    // At the fastest rate (the fixture's), with no pause after the cuts.
    program.workOptions.pauseUnit = 0;
    const std::string story = PunctuatedStory(2000, 7);
    ASSERT_GE(story.size(), 2000u);
    struct Cutting {
        const char* name;
        QAction* TFqor::*command;
    };
    for (const Cutting c : {Cutting{"Lecture par phrase", &TFqor::Coupuresdesphrases1},
                            Cutting{"Lecture par ponctuation", &TFqor::Coupuresaprschaqueponctuation1}}) {
        TEditeur& v = view();
        if (v.workMode() != 0) window->BoutMode->click();
        v.SetText(story);
        (window.get()->*c.command)->trigger();
        window->BoutMode->click();
        ASSERT_EQ(v.workMode(), 1);
        std::vector<std::u16string> expected;
        for (const ReadingStep& step : v.ReadingSteps()) expected.push_back(program.speech.CallsFor(step.spoken, VoiceInput::Markup).back().text);
        ASSERT_GT(expected.size(), 30u) << c.name;
        std::vector<std::u16string> given;
        voice->onSpeak = [&](const std::u16string& markup, int flags) {
            if (!(flags & platform::SVSFPersistXML)) given.push_back(markup);
        };
        QElapsedTimer clock;
        clock.start();
        window->BoutBalayage->click();
        while ((v.scanning() || v.ReadingInProgress()) && clock.elapsed() < 300000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        voice->onSpeak = nullptr;
        EXPECT_FALSE(v.scanning()) << c.name << ": the reading reached the end with no press";
        EXPECT_EQ(given, expected) << c.name << ": every segment given to the voice once, in order";
        std::printf("[ figures  ] %s: %zu characters, %zu segments read in %.1f s\n", c.name, story.size(), expected.size(),
                    clock.elapsed() / 1000.0);
    }
}
