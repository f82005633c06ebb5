// Automatic cutting of a long text: one cut after every punctuation mark, each measuring its
// character's rectangle. The line table gives every rectangle without a new layout; the plain
// walk lays the text out again for each cut.
#include "BenchView.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void CutPunctuation(benchmark::State& state, LayoutPath path)
{
    ProgramSet program;
    ImageHost host;
    TEditeur view(host, program.Services());
    view.SetText(FrenchText(100000));
    view.layoutPath = path;
    for (auto _ : state) {
        state.PauseTiming();
        view.document().ReplaceCuts({});
        program.journal.Clear();
        state.ResumeTiming();
        view.CutPunctuation();
    }
    state.counters["cuts"] = static_cast<double>(view.cuts().size());
}

}  // namespace

BENCHMARK_CAPTURE(CutPunctuation, line_table, LayoutPath::LineTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CutPunctuation, plain_walk, LayoutPath::PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
