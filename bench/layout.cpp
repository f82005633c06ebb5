// The reading view's layout on a long styled document: hit testing near the end, the
// rectangle of the last character, a full repaint onto an offscreen image and the repaint
// of a ten-word passage at the end, each with the line table and with the plain walk from
// the first character that defines the answers. Zoom 1 and 1.2^5, a 950-pixel view.
#include "BenchView.h"
#include "app/Program.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// 100,000 characters of French prose with 50 runs in other styles: other faces, sizes,
// highlights, underlines and frames.
void MakeDocument(TEditeur& view, double zoom)
{
    std::string text = FrenchText(99999);
    text += '\r';
    view.SetText(text);
    const platform::Font base = view.styles[0].font;
    const struct {
        const char* face;
        int height;
        std::uint8_t style;
        bool highlight, underline, frame;
    } kinds[] = {
        {"Liberation Serif", -29, 0, true, false, false},
        {"Arial", -36, platform::fsBold, false, true, false},
        {"Liberation Serif", -24, platform::fsItalic, false, false, true},
        {"Arial", -29, 0, true, true, false},
        {"Liberation Mono", -22, 0, false, false, false},
    };
    for (const auto& k : kinds) {
        StyleEntry e;
        e.font = base;
        e.font.name = k.face;
        e.font.height = k.height;
        e.font.style = k.style;
        e.color = platform::MakeColor(255, 200, 0);
        e.highlight = k.highlight;
        e.underline = k.underline;
        e.frame = k.frame;
        view.styles.push_back(e);
    }
    const std::size_t L = text.size();
    for (int run = 0; run < 50; ++run) {
        const std::size_t first = 1 + run * (L / 50) + 300;
        for (std::size_t k = first; k < first + 150 && k < L; ++k) view.charStyles[k] = static_cast<std::uint8_t>(1 + run % 5);
    }
    view.zoom = zoom;
    view.caret = static_cast<int>(L) - 5;
}

double ZoomOf(benchmark::State& state) { return state.range(0) == 0 ? 1.0 : std::pow(1.2, 5); }
LayoutPath PathOf(benchmark::State& state) { return state.range(1) == 0 ? LayoutPath::LineTable : LayoutPath::PlainWalk; }
void Label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(1) == 0 ? "line table" : "plain walk") + ", zoom " +
                   (state.range(0) == 0 ? "1.0" : "1.2^5"));
}

void PosAtPointNearTheEnd(benchmark::State& state)
{
    ImageHost host(950, 700);
    TEditeur view(host);
    MakeDocument(view, ZoomOf(state));
    const platform::Rect r = view.CharRect(view.Length() - 20);
    view.layoutPath = PathOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(view.PosAtPoint(r.left + 3, r.top + 3));
    Label(state);
}

void CharRectOfTheLastCharacter(benchmark::State& state)
{
    ImageHost host(950, 700);
    TEditeur view(host);
    MakeDocument(view, ZoomOf(state));
    view.layoutPath = PathOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(view.CharRect(view.Length()));
    Label(state);
}

void FullPaint(benchmark::State& state)
{
    ImageHost host(950, 700);
    TEditeur view(host);
    MakeDocument(view, ZoomOf(state));
    view.layoutPath = PathOf(state);
    for (auto _ : state) view.PaintView();
    Label(state);
}

void RefreshTenWordsAtTheEnd(benchmark::State& state)
{
    ImageHost host(950, 700);
    TEditeur view(host);
    MakeDocument(view, ZoomOf(state));
    // The last ten words before the closing CR.
    int first = view.Length() - 1;
    for (int words = 0; first > 1 && words < 10; --first) {
        if (view.Ch(first - 1) == ' ') ++words;
    }
    view.layoutPath = PathOf(state);
    for (auto _ : state) view.RefreshRange(first, view.Length() - 1);
    Label(state);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(PosAtPointNearTheEnd)->Apply(Arguments);
BENCHMARK(CharRectOfTheLastCharacter)->Apply(Arguments);
BENCHMARK(FullPaint)->Apply(Arguments);
BENCHMARK(RefreshTenWordsAtTheEnd)->Apply(Arguments);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the program does (app/main.cpp): large glyphs come from Qt's glyph cache.
    setenv("QT_MAX_CACHED_GLYPH_SIZE", "1024", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
