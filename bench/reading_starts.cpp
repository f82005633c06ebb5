// Memory over many starts and stops of a reading through the main window: the view reads a
// short text with the espeak-ng voice (into the sound server when there is one, else the
// silent output), and each round presses the reading button, lets the first segment be
// heard a little and presses it again, as a pupil does; and the same without speech, to tell
// the speech path from the window's own. Counters: the resident size after the first
// 100 rounds and after all of them, and what was added between (the goal: under 1 MB over
// 1 000 rounds).
#include "BenchView.h"

#include "app/Program.h"
#include "app/MainWindow.h"

#include "desktop/EspeakVoice.h"
#include "speech/SpeechLayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QApplication>
#include <QPushButton>
#include <QMediaDevices>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void ReadingStartsAndStops(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    const bool switchModes = state.range(1) != 0;
    const bool speaking = state.range(2) != 0;
    const bool throughWindow = state.range(3) != 0;
    Program program;
    auto voice = std::make_unique<platform::EspeakVoice>();
    if (QMediaDevices::defaultAudioOutput().isNull()) voice->UseSilentOutput();
    platform::EspeakVoice* espeak = voice.get();
    program.speech.voiceObject = std::move(voice);
    std::vector<VoiceItem> items;
    program.speech.ListVoices(items);
    if (items.empty()) {
        state.SkipWithError("no espeak-ng voice");
        return;
    }
    program.speech.SelectVoice(items.front().token);
    program.workOptions.vocalisation = speaking;
    program.workOptions.scanTempo = 40;
    // The main window with its buttons, or the view alone on a host of its own.
    std::unique_ptr<TFqor> window;
    ImageHost host;
    std::unique_ptr<TEditeur> alone;
    if (throughWindow) {
        window = std::make_unique<TFqor>(program);
        window->show();
    } else {
        alone = std::make_unique<TEditeur>(host, program.Services());
    }
    TEditeur& view = window ? window->Editor() : *alone;
    const std::function<void()> press = [&] { window ? window->BoutBalayage->click() : view.StartStopReading(); };
    const std::function<void()> switchMode = [&] {
        if (window) window->BoutMode->click();
        else view.SetWorkMode(view.workMode() == 0 ? 1 : 0);
    };
    view.SetText("Le petit chat dort. Il r\xEAve d'une souris grise.");
    switchMode();
    // Owns the timers of the presses, so that none outlives the view.
    QObject pending;
    double afterFirst100 = 0, atEnd = 0;
    for (auto _ : state) {
        for (int k = 0; k < rounds; ++k) {
            // The stop comes from a nested handler while the first segment is heard.
            QTimer::singleShot(150, &pending, press);
            press();
            Pump(20);
            // The stopped reading is left behind by a switch to preparation and back, or taken
            // up again by the next press.
            if (switchModes) {
                switchMode();
                switchMode();
            }
            if (k == 99) afterFirst100 = ResidentMegabytes();
        }
        Pump(50);
        atEnd = ResidentMegabytes();
    }
    state.counters["rss_after_100_MB"] = afterFirst100;
    state.counters["rss_at_end_MB"] = atEnd;
    state.counters["added_after_100_MB"] = atEnd - afterFirst100;
    state.counters["output_starts"] = espeak->OutputStarts();
}

}  // namespace

// Arguments: rounds, whether the mode is switched after each stop, whether the text is spoken
// (without speech each character stays scanTempo milliseconds), whether through the main
// window or on the view alone.
BENCHMARK(ReadingStartsAndStops)
    ->Args({1000, 1, 1, 1})
    ->Args({1000, 0, 1, 1})
    ->Args({1000, 1, 0, 1})
    ->Args({1000, 1, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
