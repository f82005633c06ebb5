// The reading view's layout on a long styled document: hit testing near the end, the
// rectangle of the last character, a full repaint onto an offscreen image and the repaint
// of a ten-word passage at the end (the view asks for it, the host paints it), each with the
// line table and with the plain walk from the first character that defines the answers, at
// several zoom steps (zoom 1.2^step, as the zoom buttons give it) in a 950-pixel view. The
// repaints also run on the document cut after every punctuation mark. Each repaint is
// checked once, before it is timed, to draw the text.
#include "BenchView.h"
#include "PlaceState.h"
#include "app/QorApplication.h"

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
    const platform::Font base = view.styles()[0].font;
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
        DocumentAccess::Of(view).AddStyle(e);
    }
    const std::size_t L = text.size();
    for (int run = 0; run < 50; ++run) {
        const std::size_t first = 1 + run * (L / 50) + 300;
        DocumentAccess::Of(view).SetCharStyle(static_cast<int>(first), static_cast<int>(std::min(first + 149, L - 1)),
                                     static_cast<std::uint8_t>(1 + run % 5));
    }
    PlaceSettingsField(view, &ViewSettings::zoom, zoom);
    view.SetCaret(static_cast<int>(L) - 5);
}

double ZoomOf(benchmark::State& state) { return std::pow(1.2, static_cast<double>(state.range(0))); }
LayoutPath PathOf(benchmark::State& state) { return state.range(1) == 0 ? LayoutPath::LineTable : LayoutPath::PlainWalk; }
bool CutOf(benchmark::State& state) { return state.range(2) != 0; }
void Label(benchmark::State& state)
{
    state.SetLabel(std::string(state.range(1) == 0 ? "line table" : "plain walk") + ", zoom 1.2^" +
                   std::to_string(state.range(0)) + (CutOf(state) ? ", cut after every punctuation mark" : ""));
}

void PosAtPointNearTheEnd(benchmark::State& state)
{
    ProgramSet program;
    ImageHost host(950, 700);
    TEditeur view(host, program.Services());
    MakeDocument(view, ZoomOf(state));
    const platform::Rect r = view.CharRect(view.Length() - 20);
    view.SetLayoutPath(PathOf(state));
    for (auto _ : state) benchmark::DoNotOptimize(view.PosAtPoint(r.left + 3, r.top + 3));
    Label(state);
}

void CharRectOfTheLastCharacter(benchmark::State& state)
{
    ProgramSet program;
    ImageHost host(950, 700);
    TEditeur view(host, program.Services());
    MakeDocument(view, ZoomOf(state));
    view.SetLayoutPath(PathOf(state));
    for (auto _ : state) benchmark::DoNotOptimize(view.CharRect(view.Length()));
    Label(state);
}

void FullPaint(benchmark::State& state)
{
    ProgramSet program;
    ImageHost host(950, 700);
    TEditeur view(host, program.Services());
    MakeDocument(view, ZoomOf(state));
    if (CutOf(state)) CutAtEveryPunctuationMark(view, program);
    view.SetLayoutPath(PathOf(state));
    if (PixelsPaintedOverBackground(view, host) == 0) {
        state.SkipWithError("the repaint drew nothing over the background");
        return;
    }
    for (auto _ : state) view.PaintView();
    Label(state);
}

void RefreshTenWordsAtTheEnd(benchmark::State& state)
{
    ProgramSet program;
    ImageHost host(950, 700);
    TEditeur view(host, program.Services());
    MakeDocument(view, ZoomOf(state));
    if (CutOf(state)) CutAtEveryPunctuationMark(view, program);
    // The last ten words before the closing CR, scrolled into the view.
    int first = view.Length() - 1;
    for (int words = 0; first > 1 && words < 10; --first) {
        if (view.Ch(first - 1) == ' ') ++words;
    }
    view.SetLayoutPath(PathOf(state));
    view.ScrollTo(static_cast<int>((view.CharRect(first).top - view.TopPx()) / (10 * view.zoom())));
    view.PaintView();
    host.Forget();
    const QImage before = host.Image().copy();
    // Once: the passage is repainted, in the scan colour so that the repaint shows.
    PlaceReadingField(view, &ReadingState::workMode, 1);
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, first);
    PlaceReadingField(view, &ReadingState::segLast, view.Length() - 1);
    view.RefreshRange(first, view.Length() - 1);
    if (!host.PaintInvalidated(view) || host.Image() == before) {
        state.SkipWithError("the refresh painted nothing");
        return;
    }
    for (auto _ : state) {
        view.RefreshRange(first, view.Length() - 1);
        host.PaintInvalidated(view);
    }
    Label(state);
}

// Zoom step, layout path (0 line table, 1 plain walk), no cut (0).
void Arguments(benchmark::internal::Benchmark* b)
{
    b->Args({0, 0, 0})->Args({5, 0, 0})->Args({0, 1, 0})->Args({5, 1, 0})->Unit(benchmark::kMicrosecond);
}
// Repaints also on the text cut after every punctuation mark (1).
void RefreshArguments(benchmark::internal::Benchmark* b)
{
    for (int cut : {0, 1}) b->Args({0, 0, cut})->Args({5, 0, cut})->Args({0, 1, cut})->Args({5, 1, cut});
    b->Unit(benchmark::kMicrosecond);
}
// Painting also at the zoom buttons' higher steps, up to the last one (1.2^12).
void PaintArguments(benchmark::internal::Benchmark* b)
{
    for (int path : {0, 1}) {
        for (int step : {0, 5, 8, 12}) b->Args({step, path, 0});
    }
    // The plain walk measures every cut's rectangle from the first character: a second or
    // more per paint of the cut text, so once.
    for (int step : {0, 5, 8, 12}) b->Args({step, 0, 1});
    b->Args({0, 1, 1});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(PosAtPointNearTheEnd)->Apply(Arguments);
BENCHMARK(CharRectOfTheLastCharacter)->Apply(Arguments);
BENCHMARK(FullPaint)->Apply(PaintArguments);
BENCHMARK(RefreshTenWordsAtTheEnd)->Apply(RefreshArguments);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The process environment of the program.
    QorApplication::PrepareProcess();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
