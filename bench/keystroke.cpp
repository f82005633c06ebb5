// One keystroke in a long text, as the user feels it: a character typed near the start, the
// main window's look-up of the cut at the caret, a hit test near the end and the repaint of
// what the keystroke asked to repaint. The view runs on a text without cuts and on the same
// text cut after every punctuation mark; beside it the same work is done by Qt's own text
// engines on the same text, face, size and width: QTextDocument with its own layout, and the
// engine of QPlainTextEdit (QPlainTextDocumentLayout, whose widget paints the blocks in view),
// for 10 000 to 10 000 000 characters.
#include "BenchView.h"
#include "platform/Win1252.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 950;
constexpr int kHeight = 700;
constexpr int kTypeAt = 12;  // the caret position where characters are typed

void Label(benchmark::State& state, const std::string& engine)
{
    state.SetLabel(engine + ", " + std::to_string(state.range(0)) + " characters");
}

// The image must have changed from plain white: a benchmark that paints nothing measures
// nothing.
bool PaintedSomething(const QImage& image)
{
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != (white & 0xFFFFFF)) return true;
        }
    }
    return false;
}

void KeystrokeQor(benchmark::State& state, bool cut)
{
    ImageHost host(kWidth, kHeight);
    ProgramSet program;
    TEditeur view(host, program.Services());
    view.SetText(FrenchDocument(static_cast<std::size_t>(state.range(0))));
    if (cut) CutAtEveryPunctuationMark(view, program);
    view.SetKeysToView(true);
    view.SetCaret(kTypeAt);
    view.PaintView();
    host.Forget();
    const platform::Rect nearEnd = view.CharRect(view.Length() - 20);
    const auto keystroke = [&] {
        view.HandleKeyPress('a');
        benchmark::DoNotOptimize(view.HasCutAtCaret());
        benchmark::DoNotOptimize(view.PosAtPoint(nearEnd.left + 3, nearEnd.top + 3));
        return host.PaintInvalidated(view);
    };
    // Once before timing: the keystroke repaints, and what it paints changes the view.
    const QImage before = host.Image().copy();
    if (!keystroke() || host.Image() == before || !PaintedSomething(host.Image())) {
        state.SkipWithError("the keystroke painted nothing");
        return;
    }
    for (auto _ : state) keystroke();
    Label(state, cut ? "QOR, cut after every punctuation mark" : "QOR");
}

// A deletion that takes a cut away (the Delete key on the character after a cut's
// character), and its undo that puts the character back (the cut stays away): the rarer
// keystroke whose cost is the cut list's, each followed by its repaint. Each step takes the
// first cut there is, so the benchmark runs a fixed number of steps.
void DeleteACutAndUndo(benchmark::State& state)
{
    ImageHost host(kWidth, kHeight);
    ProgramSet program;
    TEditeur view(host, program.Services());
    view.SetText(FrenchDocument(static_cast<std::size_t>(state.range(0))));
    CutAtEveryPunctuationMark(view, program);
    view.SetKeysToView(true);
    view.PaintView();
    host.Forget();
    const auto step = [&] {
        const int count = view.document().CutCount();
        view.SetCaret(view.document().CutByRank(0).position + 1);
        view.HandleKeyDown(platform::VK_DELETE, {});
        const bool painted = host.PaintInvalidated(view);
        const bool removed = view.document().CutCount() == count - 1;
        view.Undo();
        return painted && removed && host.PaintInvalidated(view);
    };
    if (!step()) {
        state.SkipWithError("the deletion took no cut away or painted nothing");
        return;
    }
    for (auto _ : state) step();
    Label(state, "QOR, cut after every punctuation mark");
}

QTextDocument& Prepare(QTextDocument& doc, benchmark::State& state)
{
    QFont font("Arial");
    font.setPixelSize(29);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(20);
    QString text = QString::fromStdString(platform::Win1252ToUtf8(FrenchDocument(static_cast<std::size_t>(state.range(0)))));
    text.replace(QChar('\r'), QChar('\n'));
    doc.setPlainText(text);
    doc.setTextWidth(kWidth);
    return doc;
}

void KeystrokeQTextDocument(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QTextDocument doc;
    Prepare(doc, state);
    QTextCursor cursor(&doc);
    const auto paint = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.drawContents(&painter, QRectF(0, 0, kWidth, kHeight));
    };
    paint();
    if (!PaintedSomething(image)) {
        state.SkipWithError("QTextDocument painted nothing");
        return;
    }
    QTextCursor last(&doc);
    last.setPosition(doc.characterCount() - 20);
    const QRectF lastBlock = doc.documentLayout()->blockBoundingRect(last.block());
    const QPointF nearEnd(lastBlock.left() + 23, lastBlock.bottom() - 3);
    for (auto _ : state) {
        cursor.setPosition(kTypeAt - 1);
        cursor.insertText(QStringLiteral("a"));
        benchmark::DoNotOptimize(doc.documentLayout()->hitTest(nearEnd, Qt::FuzzyHit));
        paint();
    }
    Label(state, "QTextDocument");
}

// QPlainTextEdit's engine: the plain layout lays out blocks when asked for their geometry,
// and the widget paints the blocks from the first in view, as QPlainTextEdit::paintEvent does.
void KeystrokeQPlainTextEdit(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QTextDocument doc;
    auto* layout = new QPlainTextDocumentLayout(&doc);
    doc.setDocumentLayout(layout);
    Prepare(doc, state);
    QTextCursor cursor(&doc);
    const auto paint = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        qreal y = doc.documentMargin();
        for (QTextBlock block = doc.begin(); block.isValid() && y < kHeight; block = block.next()) {
            const QRectF r = layout->blockBoundingRect(block);
            block.layout()->draw(&painter, QPointF(doc.documentMargin(), y));
            y += r.height();
        }
    };
    paint();
    if (!PaintedSomething(image)) {
        state.SkipWithError("QPlainTextEdit's engine painted nothing");
        return;
    }
    // The plain layout answers a hit test in a block it was asked to lay out: the block near
    // the end, where the others hit test.
    QTextCursor last(&doc);
    last.setPosition(doc.characterCount() - 20);
    const QTextBlock lastBlock = last.block();
    for (auto _ : state) {
        cursor.setPosition(kTypeAt - 1);
        cursor.insertText(QStringLiteral("a"));
        const QRectF r = layout->blockBoundingRect(lastBlock);
        benchmark::DoNotOptimize(lastBlock.layout()->lineForTextPosition(0).xToCursor(r.width() / 2));
        paint();
    }
    Label(state, "QPlainTextEdit engine");
}

void Sizes(benchmark::internal::Benchmark* b)
{
    TextSizes(b);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(KeystrokeQor, no_cut, false)->Apply(Sizes);
BENCHMARK_CAPTURE(KeystrokeQor, cut_after_punctuation, true)->Apply(Sizes);
BENCHMARK(DeleteACutAndUndo)->Apply(Sizes)->Iterations(200);
BENCHMARK(KeystrokeQTextDocument)->Apply(Sizes);
BENCHMARK(KeystrokeQPlainTextEdit)->Apply(Sizes);

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
