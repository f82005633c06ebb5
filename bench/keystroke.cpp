// One keystroke in a long text, as the user feels it: a character typed near the start, then
// a hit test near the end and a repaint of the view. The same work done by Qt's own text
// engine (QTextDocument with its layout, same face, size and width) runs beside it, so the
// two figures stand side by side for 5 000, 100 000 and 1 000 000 characters.
#include "BenchView.h"
#include "platform/Win1252.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 950;
constexpr int kHeight = 700;
constexpr int kTypeAt = 12;  // the caret position where characters are typed

std::string Text(benchmark::State& state)
{
    std::string text = FrenchText(static_cast<std::size_t>(state.range(0)) - 1);
    text += '\r';
    return text;
}

void Label(benchmark::State& state, const char* engine)
{
    state.SetLabel(std::string(engine) + ", " + std::to_string(state.range(0)) + " characters");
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

void KeystrokeQor(benchmark::State& state)
{
    OffscreenImage screen(kWidth, kHeight);
    QuietHost host(*screen.canvas, {kWidth, kHeight});
    ProgramSet program;
    TEditeur view(host, program.Services());
    view.SetText(Text(state));
    view.keysToView = true;
    view.SetCaret(kTypeAt);
    view.PaintView();
    if (!PaintedSomething(screen.image)) {
        state.SkipWithError("the view painted nothing");
        return;
    }
    const platform::Rect nearEnd = view.CharRect(view.Length() - 20);
    for (auto _ : state) {
        view.HandleKeyPress('a');
        benchmark::DoNotOptimize(view.PosAtPoint(nearEnd.left + 3, nearEnd.top + 3));
        view.PaintView();
    }
    Label(state, "QOR");
}

void KeystrokeQTextDocument(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QTextDocument doc;
    QFont font("Arial");
    font.setPixelSize(29);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(20);
    doc.setTextWidth(kWidth);
    QString text = QString::fromStdString(platform::Win1252ToUtf8(Text(state)));
    text.replace(QChar('\r'), QChar('\n'));
    doc.setPlainText(text);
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

}  // namespace

// Interleaved so that each size shows both engines one after the other.
BENCHMARK(KeystrokeQor)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeQTextDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeQor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeQTextDocument)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeQor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeQTextDocument)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
