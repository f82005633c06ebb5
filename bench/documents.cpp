// Writing and reading a large document: 1,000,000 characters, 200 styles and 10,000 cuts.
// Goal: under 20 ms each way.
#include "BenchView.h"
#include "platform/FixedCanvas.h"
#include "store/Documents.h"

#include <benchmark/benchmark.h>

namespace {

// A document of n characters with `styleCount` styles spread over it and `cutCount` cuts.
void MakeLargeDocument(TEditeur& view, int n, int styleCount, int cutCount)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(n));
    const std::string sentence = "Le petit chat dort au soleil, pr\xE8s de la fen\xEAtre. ";
    while (static_cast<int>(text.size()) < n - 1) text += sentence;
    // The loop may overshoot by part of a sentence, so the text is trimmed to n - 1 characters and
    // the closing CR brings it to exactly n.
    text.resize(static_cast<std::size_t>(n - 1));
    text += '\r';
    view.SetText(text);
    // Style entries built directly: the file holds them whatever made them.
    Document& doc = DocumentAccess::Of(view);
    // Starts at 1 because entry 0 is the view's own style, which the new ones copy before changing
    // height, colour and marks.
    for (int k = 1; k < styleCount; ++k) {
        StyleEntry e = view.styles()[0];
        e.font.height = -10 - k % 40;
        e.color = static_cast<platform::Color>(k * 4099);
        e.highlight = k % 3 == 0;
        e.underline = k % 3 == 1;
        doc.AddStyle(e);
    }
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(n));
    // Positions count from 1, the vector from 0. Styles change every 97 characters: 1 to 96 take
    // style 0, 97 to 193 style 1, and with 200 styles the cycle restarts at 19,400. An index is
    // one byte, so styleCount must not exceed 256.
    for (int i = 1; i <= n; ++i) indices[static_cast<std::size_t>(i - 1)] = static_cast<std::uint8_t>((i / 97) % styleCount);
    doc.SetCharStyles(1, indices);
    std::vector<Cut> cuts;
    const int step = n / cutCount;
    // With n = 1,000,000 and 10,000 cuts the step is 100, giving ascending positions 2, 102, up to
    // 999,902. More cuts than characters would make the step 0 and put them all at 2.
    for (int c = 0; c < cutCount; ++c) cuts.push_back({2 + c * step, 3, 33, 6});
    doc.ReplaceCuts(std::move(cuts));
}

struct LargeDocument {
    LargeDocument()
    {
        MakeLargeDocument(view, 1'000'000, 200, 10'000);
    }
    // Declaration order matters: the host keeps a reference to the canvas, and the view is built
    // from the host and the program's services.
    ProgramSet program;
    platform::FixedCanvas canvas;
    QuietHost host{canvas, {950, 500}};
    TEditeur view{host, program.Services()};
};

void BM_WriteDocument(benchmark::State& state)
{
    LargeDocument doc;
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::MemoryStream s;
        WriteDocumentTo(s, doc.view, doc.program.Parts());
        bytes = s.Data().size();
        benchmark::DoNotOptimize(s.Data().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state)
{
    LargeDocument doc;
    platform::MemoryStream written;
    WriteDocumentTo(written, doc.view, doc.program.Parts());
    const std::vector<std::uint8_t> bytes = written.Data();
    for (auto _ : state) {
        // Building the stream stays outside the measured time, which covers the read alone.
        state.PauseTiming();
        platform::MemoryStream s(bytes);
        state.ResumeTiming();
        ReadDocumentFrom(s, doc.view, doc.program.Parts());
        benchmark::DoNotOptimize(doc.view.cuts().data());
    }
    // Every pass reads into the same view, already filled, so content added instead of replaced
    // would show here.
    if (doc.view.Length() != 1'000'000 || doc.view.cuts().size() != 10'000 || doc.view.styles().size() != 200) {
        state.SkipWithError("the document did not read back whole");
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
