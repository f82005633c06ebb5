// Automatic cutting of a long text, "Lecture par ponctuation": one cut after every
// punctuation mark, each measuring its character's rectangle, from 10 000 to 10 000 000
// characters; once on a text without cuts and once more on the text already cut (every
// position is looked up and none is added). The line table gives every rectangle without a
// new layout; the plain walk, which lays the text out again for each cut, runs at the
// smallest size only.
#include "BenchView.h"


#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void CutPunctuation(benchmark::State& state, LayoutPath path, bool again)
{
    ProgramSet program;
    ImageHost host;
    TEditeur view(host, program.Services());
    view.SetText(FrenchDocument(static_cast<std::size_t>(state.range(0))));
    view.SetLayoutPath(path);
    view.CutPunctuation();
    const std::vector<Cut> cut = view.cuts();
    if (cut.empty()) {
        state.SkipWithError("no cut was made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DocumentAccess::Of(view).ReplaceCuts(again ? cut : std::vector<Cut>{});
        program.journal.Clear();
        state.ResumeTiming();
        view.CutPunctuation();
    }
    state.counters["cuts"] = static_cast<double>(view.cuts().size());
}

}  // namespace

BENCHMARK_CAPTURE(CutPunctuation, line_table, LayoutPath::LineTable, false)->Apply(TextSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CutPunctuation, line_table_already_cut, LayoutPath::LineTable, true)
    ->Apply(TextSizes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CutPunctuation, plain_walk, LayoutPath::PlainWalk, false)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
