// One step of guided reading at the end of a long text with many cuts: the segment search,
// the repaint of the segment in the scan colour and again without it (the host paints what
// the step asked for), and the stop point of a pause. Speech and waits are left out (no
// vocalisation, no time per character), so what is timed is the reading step's own work; the
// goal is under 1 ms. The text has cuts spread evenly, or a cut after every punctuation mark
// at 10 000 to 10 000 000 characters.
#include "BenchView.h"
#include "PlaceState.h"


#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void ReadingStepAtTheEnd(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const int cutCount = static_cast<int>(state.range(1));  // 0: after every punctuation mark
    ProgramSet program;
    program.workOptions.vocalisation = false;
    program.workOptions.scanTempo = 0;
    ImageHost host;
    TEditeur view(host, program.Services());
    view.SetText(FrenchText(static_cast<std::size_t>(length)));
    if (cutCount == 0) CutAtEveryPunctuationMark(view, program);
    // Cuts spread evenly, each at the space that follows its place.
    for (int k = 1; k <= cutCount; ++k) {
        int p = static_cast<int>(static_cast<long long>(k) * length / (cutCount + 1));
        while (p < view.Length() && view.Ch(p) != ' ') ++p;
        view.SetCaret(p);
        view.SetCutAtCaret(true);
    }
    view.SetWorkMode(1);
    // The step pauses the scan as the space bar does, so that the loop makes the stop point
    // and returns after this one segment.
    view.SetOnReadingStateChanged([](TEditeur& v) { PlaceReadingField(v, &ReadingState::scanPaused, true); });
    const int start = view.FindSegmentStart(view.Length() - 200);
    // The end of the text in view, as the reading brought it there.
    view.ScrollTo((view.CharRect(start).top - view.TopPx()) / 10);
    view.PaintView();
    host.Forget();
    bool painted = false;
    const QImage before = host.Image().copy();
    int steps = 0;
    for (auto _ : state) {
        ReadingState reading = view.readingState();
        reading.scanning = true;
        reading.scanPaused = false;
        reading.segFirst = reading.segLast = start;
        reading.stopPoints.clear();
        view.PlaceReadingState(reading);
        view.ReadOn();
        const bool paint = host.PaintInvalidated(view);
        if (steps == 0) painted = paint && host.Image() != before;
        ++steps;
    }
    if (view.stopPoints().empty() || view.segFirst() <= start) state.SkipWithError("the step read no segment");
    if (!painted) state.SkipWithError("the step painted nothing");
    state.counters["cuts"] = static_cast<double>(view.cuts().size());
    state.counters["segment"] = static_cast<double>(view.segLast() - view.segFirst() + 1);
}

}  // namespace

BENCHMARK(ReadingStepAtTheEnd)
    ->Args({100000, 3000})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({10000000, 0})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
