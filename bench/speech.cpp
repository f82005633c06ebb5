// Time from Speak to the first sample handed to the sound output, for a ten-word French
// sentence, beside the time espeak-ng's own program takes to write it to a file.
// With no sound server the samples go to the silent output; the figure is the same path.
#include "platform/EspeakVoice.h"
#include "speech/Usapi.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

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
