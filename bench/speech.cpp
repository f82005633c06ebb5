// Time from Speak to the first sample handed to the sound output, for a ten-word French
// sentence, beside the time espeak-ng's own program takes to write it to a file; the memory
// a 100 000-character Speak takes while it is heard; the time the dictionary takes to give
// a segment its spoken form.
// With no sound server the samples go to the silent output; the figure is the same path.
#include "desktop/EspeakVoice.h"
#include "speech/SpeechLayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kSentence[] = "Le petit chat gris dort tranquillement sur le vieux canap\xE9.";

void BM_SpeakToFirstSample(benchmark::State& state)
{
    platform::EspeakVoice voice;
    // Without a device the silent output takes the samples (and no message box is shown).
    if (QMediaDevices::defaultAudioOutput().isNull()) voice.UseSilentOutput();
    voice.SetVoice(voice.GetVoices(u"", u"").front());
    const std::string noFolder;
    const SpeechLayer layer(noFolder);
    const std::u16string text = layer.ApplyDictionary(kSentence);
    for (auto _ : state) {
        const std::uint64_t before = voice.SamplesHanded();
        const auto start = std::chrono::steady_clock::now();
        voice.Speak(u"<pitch absmiddle=\"0\" />", 41);
        voice.Speak(text, 9);
        while (voice.SamplesHanded() == before) std::this_thread::yield();
        const auto first = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        voice.Skip(u"Sentence", 1000);
        while (!voice.WaitUntilDone(100)) {
        }
    }
}
BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EspeakProgramToFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString wav = dir.path() + "/sentence.wav";
    const QString sentence = QString::fromLatin1(kSentence);
    for (auto _ : state) {
        const int rc = QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "fr", "-w", wav, sentence});
        if (rc != 0) state.SkipWithError("espeak-ng failed");
    }
}
BENCHMARK(BM_EspeakProgramToFile)->Unit(benchmark::kMillisecond)->Iterations(20);

long StatusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size())) / 1024;
    }
    return -1;
}

// A 100 000-character text, heard for state.range(0) seconds, then skipped. Counters: the
// resident memory it added (MB) and the most sound that waited for the output (KB).
void BM_LongSpeakMemory(benchmark::State& state)
{
    platform::EspeakVoice voice;
    if (QMediaDevices::defaultAudioOutput().isNull()) voice.UseSilentOutput();
    voice.SetVoice(voice.GetVoices(u"", u"").front());
    std::string text;
    while (text.size() < 100000) {
        text += "Il \xE9tait une fois, dans un pays lointain, une petite fille qui aimait lire des histoires "
                "\xE0 haute voix tous les soirs avant de dormir. ";
    }
    text.resize(100000);
    const std::string noFolder;
    const SpeechLayer layer(noFolder);
    const std::u16string spoken = layer.ApplyDictionary(text);
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const long before = StatusMegabytes("VmRSS");
        long most = before;
        voice.Speak(u"<pitch absmiddle=\"0\" />", 41);
        voice.Speak(spoken, 9);
        const std::uint64_t start = voice.SamplesHanded();
        while (static_cast<double>(voice.SamplesHanded() - start) < seconds * voice.SampleRate()) {
            voice.WaitUntilDone(100);
            most = std::max(most, StatusMegabytes("VmRSS"));
        }
        voice.Skip(u"Sentence", 1000);
        while (!voice.WaitUntilDone(100)) {
        }
        state.counters["rss_before_MB"] = static_cast<double>(before);
        state.counters["rss_added_MB"] = static_cast<double>(most - before);
        state.counters["queue_high_water_KB"] = static_cast<double>(voice.QueueHighWaterBytes()) / 1024.0;
    }
}
BENCHMARK(BM_LongSpeakMemory)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

// A 40-word segment given its spoken form with a dictionary of 30 entries.
void BM_ApplyDictionary30Entries(benchmark::State& state)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("mot" + std::to_string(i) + (i % 3 == 0 ? "$mo[un]" : i % 3 == 1 ? "@M O T" : "= motte"));
    const std::string noFolder;
    SpeechLayer layer(noFolder);
    layer.dictionary.emplace(lines);
    std::string segment;
    for (int i = 0; i < 40; ++i) segment += (i % 4 == 0 ? "mot" + std::to_string(i % 30) : std::string("lecture")) + " ";
    for (auto _ : state) benchmark::DoNotOptimize(layer.ApplyDictionary(segment));
}
BENCHMARK(BM_ApplyDictionary30Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
