// What the benchmarks share: a reading view hosted on an offscreen image with the real
// fonts, which paints what the view asked to repaint as the program's widget does, and long
// French texts, with or without a cut after every punctuation mark; and the main() of the
// benchmark programs that draw offscreen.
#pragma once

#include "ProgramSet.h"
#include "desktop/QtCanvas.h"
#include "view/ViewHost.h"
#include "view/Editor.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <QRegion>

#include <cstdlib>
#include <memory>
#include <string>

// A host that ignores repaint requests, for the benchmarks that paint nothing (files).
class QuietHost : public ViewHost {
public:
    QuietHost(platform::Canvas& canvas, platform::Size size) : canvas_(canvas), size_(size)
    {
        font_.name = "Arial";
        font_.height = -29;
        font_.color = platform::clBlack;
    }
    platform::Size ClientSize() const override { return size_; }
    platform::Canvas& ViewCanvas() override { return canvas_; }
    void Invalidate() override {}
    void InvalidateRect(const platform::Rect&) override {}
    platform::Point ClientToScreen(platform::Point p) const override { return p; }
    std::unique_ptr<platform::Timer> CreateTimer() override { return std::make_unique<platform::ManualTimer>(); }
    platform::Font ParentFont() const override { return font_; }
    int ScrollPosition() const override { return 0; }
    void SetScrollPosition(int) override {}

private:
    platform::Canvas& canvas_;
    platform::Size size_;
    platform::Font font_;
};

// The image and its canvas, made before the host that draws on them.
struct OffscreenImage {
    OffscreenImage(int width, int height) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        canvas = std::make_unique<platform::QtCanvas>(&image);
    }
    QImage image;
    std::unique_ptr<platform::QtCanvas> canvas;
};

// The view on an offscreen image with the real fonts (needs a QGuiApplication). Repaint
// requests gather as in the program's widget, and PaintInvalidated paints them the way its
// paint event does: the view's paint clipped to one rectangle round what was asked for.
class ImageHost : private OffscreenImage, public QuietHost {
public:
    explicit ImageHost(int width = 950, int height = 700)
        : OffscreenImage(width, height), QuietHost(*canvas, {width, height})
    {
    }
    const QImage& Image() const { return image; }
    void Invalidate() override { dirty_ = QRegion(image.rect()); }
    void InvalidateRect(const platform::Rect& r) override
    {
        if (!r.IsEmpty()) dirty_ += QRect(r.left, r.top, r.Width(), r.Height());
    }
    // Paints what was asked for since the last paint; false when nothing was.
    bool PaintInvalidated(TEditeur& view)
    {
        if (dirty_.isEmpty()) return false;
        const QRect area = dirty_.boundingRect().intersected(image.rect());
        dirty_ = QRegion();
        if (area.isEmpty()) return false;
        canvas->SetClip(QRegion(area));
        view.Paint();
        canvas->ClearClip();
        return true;
    }
    // Forgets what was asked for (after the set-up of a benchmark).
    void Forget() { dirty_ = QRegion(); }

private:
    QRegion dirty_;
};

// Whether the pixels of the image differ from a copy taken before.
inline bool ImageChanged(const QImage& before, const QImage& after) { return before != after; }

// The number of pixels that a full repaint of the view changes on its cleared background and
// guides. A benchmark that paints checks it once before timing, so that it never times a
// frame whose text was not drawn.
inline long long PixelsPaintedOverBackground(TEditeur& view, const ImageHost& host)
{
    view.ClearView();
    const QImage cleared = host.Image().copy();
    view.PaintView();
    const QImage& painted = host.Image();
    long long changed = 0;
    for (int y = 0; y < painted.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(cleared.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x) changed += a[x] != b[x];
    }
    return changed;
}

// The text sizes of the benchmarks that grow with the text.
inline void TextSizes(benchmark::internal::Benchmark* b)
{
    for (long long n : {10'000LL, 100'000LL, 1'000'000LL, 10'000'000LL}) b->Arg(n);
}

// About `length` characters of French prose in Windows-1252, with sentences, commas,
// colons, questions and paragraphs.
inline std::string FrenchText(std::size_t length)
{
    static const char* const sentences[] = {
        "Le petit chat de la voisine dort au soleil, pr\xE8s de la fen\xEAtre ouverte.",
        "Pourquoi les feuilles tombent-elles en automne ?",
        "L'\xE9l\xE8ve lit lentement : chaque mot compte, chaque phrase aussi.",
        "Quelle belle journ\xE9" "e pour une promenade au bord de l'eau !",
        "Nous avons cueilli des pommes, des poires et des prunes ; le panier d\xE9" "borde\x85",
        "Le ma\xEEtre \xE9" "crit la consigne au tableau, puis il attend.",
    };
    std::string text;
    std::size_t k = 0;
    while (text.size() < length) {
        text += sentences[k % 6];
        text += (k % 5 == 4) ? '\r' : ' ';
        ++k;
    }
    text.resize(length);
    return text;
}

// `length` characters of French prose closed by a CR, as a document holds it.
inline std::string FrenchDocument(std::size_t length)
{
    std::string text = FrenchText(length - 1);
    text += '\r';
    return text;
}

// A cut after every punctuation mark, as "Lecture par ponctuation" makes them, without the
// journal record it keeps.
inline void CutAtEveryPunctuationMark(TEditeur& view, ProgramSet& program)
{
    view.CutPunctuation();
    program.journal.Clear();
}

// Runs the benchmarks the command line names, on the offscreen platform unless the
// environment names another.
inline int RunOffscreenBenchmarks(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
