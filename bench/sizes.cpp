// How the view's work grows with the text, from 10 000 to 10 000 000 characters of French
// prose, without cuts and cut after every punctuation mark, beside Qt's QTextDocument on
// the same text, face, size and width:
//  - the paint of the top of the text (the view asks for a repaint, the host paints it);
//  - a scroll step of one scroll unit in the middle of the text, and its repaint;
//  - a hit test in the middle of the text;
//  - opening a document (reading it from memory and painting its top), and saving it, beside
//    the plain copy of its bytes that any save makes.
// Each benchmark checks once, before it is timed, that its paint drew the text.
#include "BenchView.h"
#include "platform/Win1252.h"
#include "store/Documents.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 950;
constexpr int kHeight = 700;

std::size_t SizeOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }
bool CutOf(const benchmark::State& state) { return state.range(1) != 0; }

void Label(benchmark::State& state, const std::string& engine)
{
    state.SetLabel(engine + ", " + std::to_string(state.range(0)) + " characters");
}
std::string QorLabel(const benchmark::State& state) { return CutOf(state) ? "QOR, cut after every punctuation mark" : "QOR"; }

// The view with the text, cut or not, painted once.
struct QorView {
    explicit QorView(const benchmark::State& state)
    {
        view.SetText(FrenchDocument(SizeOf(state)));
        if (CutOf(state)) CutAtEveryPunctuationMark(view, program);
        view.SetCaret(1);
        view.PaintView();
        host.Forget();
    }
    ImageHost host{kWidth, kHeight};
    ProgramSet program;
    TEditeur view{host, program.Services()};
};

// The view asked to repaint everything must paint, and draw the text over its background.
bool RepaintDraws(QorView& v)
{
    v.view.ClearView();
    const QImage cleared = v.host.Image().copy();
    v.view.Host().Invalidate();
    return v.host.PaintInvalidated(v.view) && v.host.Image() != cleared;
}

void PaintTopQor(benchmark::State& state)
{
    QorView v(state);
    if (!RepaintDraws(v)) {
        state.SkipWithError("the repaint drew nothing");
        return;
    }
    for (auto _ : state) {
        v.view.Host().Invalidate();
        v.host.PaintInvalidated(v.view);
    }
    Label(state, QorLabel(state));
}

// The middle of the text in scroll units.
int MiddleScrollPosition(TEditeur& view)
{
    const platform::Rect middle = view.CharRect(view.Length() / 2);
    return static_cast<int>((middle.top - view.TopPx()) / (10 * view.zoom()));
}

void ScrollStepQor(benchmark::State& state)
{
    QorView v(state);
    const int middle = MiddleScrollPosition(v.view);
    v.view.ScrollTo(middle);
    if (!RepaintDraws(v)) {
        state.SkipWithError("the repaint in the middle of the text drew nothing");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Down one unit at a time, then back to the start of the round.
        v.view.ScrollTo(middle + step % 100);
        v.host.PaintInvalidated(v.view);
        ++step;
    }
    Label(state, QorLabel(state));
}

void HitTestQor(benchmark::State& state)
{
    QorView v(state);
    const platform::Rect r = v.view.CharRect(v.view.Length() / 2);
    if (std::abs(v.view.PosAtPoint(r.left + 1, r.top + 1) - v.view.Length() / 2) > 1) {
        state.SkipWithError("the hit test found another character");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(v.view.PosAtPoint(r.left + 1, r.top + 1));
    Label(state, QorLabel(state));
}

std::vector<std::uint8_t> Saved(QorView& v)
{
    platform::MemoryStream s;
    WriteDocumentTo(s, v.view, v.program.Parts());
    return s.Data();
}

void SaveQor(benchmark::State& state)
{
    QorView v(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::MemoryStream s;
        WriteDocumentTo(s, v.view, v.program.Parts());
        bytes = s.Data().size();
        benchmark::DoNotOptimize(s.Data().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    Label(state, QorLabel(state));
}

// The least that any save of the document into memory does: the text and its styles copied
// once into fresh room of the file's size. Beside SaveQor it shows how much of the save's
// growth is the memory's own (the step where the bytes no longer fit in the cache).
void SaveFloor(benchmark::State& state)
{
    QorView v(state);
    const std::string& text = v.view.text();
    const std::vector<std::uint8_t>& styles = v.view.charStyles();
    const std::size_t bytes = Saved(v).size();
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        out.reserve(bytes);
        const auto* chars = reinterpret_cast<const std::uint8_t*>(text.data());
        out.insert(out.end(), chars, chars + text.size());
        out.insert(out.end(), styles.data(), styles.data() + styles.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    Label(state, "memory copy of the text and its styles");
}

// Reading the file's bytes and painting the top of the document, as "Ouvrir" does.
void OpenQor(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    std::size_t cuts = 0;
    {
        QorView v(state);
        bytes = Saved(v);
        cuts = v.view.cuts().size();
    }
    ImageHost host(kWidth, kHeight);
    ProgramSet program;
    TEditeur view(host, program.Services());
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        platform::MemoryStream s(bytes);
        view.SetText("");
        host.Forget();
        if (!checked) view.ClearView();
        const QImage cleared = checked ? QImage() : host.Image().copy();
        state.ResumeTiming();
        ReadDocumentFrom(s, view, program.Parts());
        view.Host().Invalidate();
        host.PaintInvalidated(view);
        if (!checked) {
            state.PauseTiming();
            if (static_cast<std::size_t>(view.Length()) != SizeOf(state) || view.cuts().size() != cuts ||
                host.Image() == cleared) {
                state.SkipWithError("the document did not open whole and painted");
                return;
            }
            checked = true;
            state.ResumeTiming();
        }
    }
    Label(state, QorLabel(state));
}

// --- QTextDocument -----------------------------------------------------------------------

QString QtText(const benchmark::State& state)
{
    QString text = QString::fromStdString(platform::Win1252ToUtf8(FrenchDocument(SizeOf(state))));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

void Prepare(QTextDocument& doc, const QString& text)
{
    QFont font("Arial");
    font.setPixelSize(29);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(20);
    doc.setPlainText(text);
    doc.setTextWidth(kWidth);
}

// The view of the document from `top` on, as a text widget scrolled there paints it.
void PaintAt(QTextDocument& doc, QImage& image, qreal top)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -top);
    doc.drawContents(&painter, QRectF(0, top, kWidth, kHeight));
}

bool Painted(const QImage& image)
{
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image != white;
}

void PaintTopQTextDocument(benchmark::State& state)
{
    QTextDocument doc;
    Prepare(doc, QtText(state));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PaintAt(doc, image, 0);
    if (!Painted(image)) {
        state.SkipWithError("QTextDocument painted nothing");
        return;
    }
    for (auto _ : state) PaintAt(doc, image, 0);
    Label(state, "QTextDocument");
}

void ScrollStepQTextDocument(benchmark::State& state)
{
    QTextDocument doc;
    Prepare(doc, QtText(state));
    const qreal middle = doc.size().height() / 2;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    PaintAt(doc, image, middle);
    if (!Painted(image)) {
        state.SkipWithError("QTextDocument painted nothing in the middle");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        PaintAt(doc, image, middle + 10 * (step % 100));
        ++step;
    }
    Label(state, "QTextDocument");
}

void HitTestQTextDocument(benchmark::State& state)
{
    QTextDocument doc;
    Prepare(doc, QtText(state));
    const QPointF middle(kWidth / 2.0, doc.size().height() / 2);
    for (auto _ : state) benchmark::DoNotOptimize(doc.documentLayout()->hitTest(middle, Qt::FuzzyHit));
    Label(state, "QTextDocument");
}

void OpenQTextDocument(benchmark::State& state)
{
    const QString text = QtText(state);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    bool checked = false;
    for (auto _ : state) {
        QTextDocument doc;
        Prepare(doc, text);
        PaintAt(doc, image, 0);
        if (!checked) {
            if (!Painted(image)) {
                state.SkipWithError("QTextDocument painted nothing");
                return;
            }
            checked = true;
        }
        state.PauseTiming();
        // The document goes outside the timing, as the view's old text does.
        doc.clear();
        state.ResumeTiming();
    }
    Label(state, "QTextDocument");
}

void QorSizes(benchmark::internal::Benchmark* b)
{
    for (int cut : {0, 1}) {
        for (long long n : {10'000LL, 100'000LL, 1'000'000LL, 10'000'000LL}) b->Args({n, cut});
    }
    b->Unit(benchmark::kMicrosecond);
}
void QtSizes(benchmark::internal::Benchmark* b)
{
    TextSizes(b);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(PaintTopQor)->Apply(QorSizes);
BENCHMARK(PaintTopQTextDocument)->Apply(QtSizes);
BENCHMARK(ScrollStepQor)->Apply(QorSizes);
BENCHMARK(ScrollStepQTextDocument)->Apply(QtSizes);
BENCHMARK(HitTestQor)->Apply(QorSizes);
BENCHMARK(HitTestQTextDocument)->Apply(QtSizes);
BENCHMARK(SaveQor)->Apply(QorSizes);
BENCHMARK(SaveFloor)->Apply(QorSizes);
BENCHMARK(OpenQor)->Apply(QorSizes);
BENCHMARK(OpenQTextDocument)->Apply(QtSizes);

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
