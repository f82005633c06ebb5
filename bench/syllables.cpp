// The colourings of the letters on a long text: every word of 100 000 characters cut into
// its graphemes and syllables and its letters re-pointed to entries of their colour, by
// syllables and by sounds; and a short selection of the same text, whose work must not grow
// with the whole text's cutting.
#include "BenchView.h"
#include "view/Syllables.h"


#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

LetterColouring Colouring(bool sounds)
{
    LetterColouring how;
    how.kind = sounds ? LetterColouring::Sounds : LetterColouring::WrittenSyllables;
    how.greySilent = true;
    how.grey = kSilentGrey;
    if (sounds) {
        const auto palette = DefaultSoundColours();
        how.colours.assign(palette.begin(), palette.end());
    } else {
        how.colours = {platform::MakeColor(220, 0, 0), platform::MakeColor(0, 80, 230)};
    }
    return how;
}

void ColourLetters(benchmark::State& state, bool sounds, int selection)
{
    ProgramSet program;
    ImageHost host;
    TEditeur view(host, program.Services());
    view.SetText(FrenchText(100000));
    const LetterColouring how = Colouring(sounds);
    const int first = selection > 0 ? 50000 : 1;
    const int last = selection > 0 ? first + selection - 1 : view.Length();
    for (auto _ : state) {
        view.ColourLetters(first, last, how);
        state.PauseTiming();
        program.journal.Clear();
        state.ResumeTiming();
    }
    state.counters["styles"] = static_cast<double>(view.styles().size());
}

void CutWords(benchmark::State& state)
{
    const std::string text = FrenchText(100000);
    const auto words = syllables::WordsOf(text);
    const syllables::Syllabifier& s = syllables::ProgramSyllabifier();
    std::size_t cuts = 0;
    for (auto _ : state) {
        for (const auto& w : words) cuts += s.Cut(std::string_view(text).substr(static_cast<std::size_t>(w.start), static_cast<std::size_t>(w.length)), w.verbEnding).written.size();
    }
    benchmark::DoNotOptimize(cuts);
    state.counters["words"] = static_cast<double>(words.size());
}

}  // namespace

BENCHMARK_CAPTURE(ColourLetters, syllables_whole_text, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColourLetters, sounds_whole_text, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColourLetters, syllables_200_characters, false, 200)->Unit(benchmark::kMillisecond);
BENCHMARK(CutWords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
