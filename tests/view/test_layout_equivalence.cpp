// The line table against the plain walk from the first character: on random styled
// documents, at several zooms, spacings and widths, every layout answer and every drawing
// must be the same, also after the document, the view settings or the canvas changed behind
// the view's back.
#include "LayoutFixture.h"

#include "platform/QtCanvas.h"

#include <QImage>

#include <cmath>
#include <random>
#include <sstream>

using platform::FixedCanvas;
using platform::Rect;

namespace {

// Everything the layout answers, collected from one view with one layout path.
struct Answers {
    std::vector<Rect> charRects;
    std::vector<int> positions;
    std::vector<LineFit> fits;
    std::vector<Rect> ranges;
};

struct Probe {
    std::vector<std::pair<int, int>> points;
    std::vector<std::pair<int, int>> fits;  // start, x
    std::vector<std::pair<int, int>> ranges;
};

Probe MakeProbe(TEditeur& view, std::mt19937& rng)
{
    Probe probe;
    const int L = view.Length();
    const Rect last = view.CharRect(L);
    const int width = view.Host().ClientSize().width;
    std::uniform_int_distribution<int> px(-5, width + 5);
    std::uniform_int_distribution<int> py(view.TopPx() - 5, std::max(view.TopPx(), last.bottom) + 40);
    for (int n = 0; n < 600; ++n) probe.points.emplace_back(px(rng), py(rng));
    std::uniform_int_distribution<int> pi(0, L + 1);
    for (int n = 0; n < 60; ++n) probe.fits.emplace_back(pi(rng), px(rng));
    for (int n = 0; n < 60; ++n) probe.ranges.emplace_back(pi(rng), pi(rng));
    return probe;
}

Answers Ask(TEditeur& view, const Probe& probe, LayoutPath path)
{
    view.layoutPath = path;
    Answers a;
    for (int i = 0; i <= view.Length() + 1; ++i) a.charRects.push_back(view.CharRect(i));
    for (auto [x, y] : probe.points) a.positions.push_back(view.PosAtPoint(x, y));
    for (auto [s, x] : probe.fits) a.fits.push_back(view.FitLine(s, x, view.WidthLimit(), view.zoom, view.ViewCanvas()));
    for (auto [f, l] : probe.ranges) a.ranges.push_back(view.RangeRect(f, l));
    view.layoutPath = LayoutPath::LineTable;
    return a;
}

std::string Describe(const TEditeur& view)
{
    std::ostringstream out;
    out << "zoom " << view.zoom << ", word spacing " << view.wordSpacing << ", line spacing " << view.lineSpacing
        << ", width " << const_cast<TEditeur&>(view).Host().ClientSize().width << ", top " << view.topMargin << ", "
        << view.styles.size() << " styles, text of " << view.Length() << ":";
    for (char c : view.text) out << (c == '\r' ? '|' : c);
    return out.str();
}

void ExpectSameAnswers(TEditeur& view, std::mt19937& rng)
{
    const Probe probe = MakeProbe(view, rng);
    const Answers fast = Ask(view, probe, LayoutPath::LineTable);
    const Answers plain = Ask(view, probe, LayoutPath::PlainWalk);
    for (std::size_t i = 0; i < fast.charRects.size(); ++i) {
        ASSERT_EQ(fast.charRects[i], plain.charRects[i]) << "CharRect(" << i << ") " << Describe(view);
    }
    for (std::size_t n = 0; n < probe.points.size(); ++n) {
        ASSERT_EQ(fast.positions[n], plain.positions[n])
            << "PosAtPoint(" << probe.points[n].first << ", " << probe.points[n].second << ") " << Describe(view);
    }
    for (std::size_t n = 0; n < probe.fits.size(); ++n) {
        ASSERT_EQ(fast.fits[n].last, plain.fits[n].last) << "FitLine(" << probe.fits[n].first << ") " << Describe(view);
        ASSERT_EQ(fast.fits[n].height, plain.fits[n].height) << "FitLine(" << probe.fits[n].first << ") " << Describe(view);
    }
    for (std::size_t n = 0; n < probe.ranges.size(); ++n) {
        ASSERT_EQ(fast.ranges[n], plain.ranges[n]) << "RangeRect " << Describe(view);
    }
}

// The font matters only where text is drawn, the pen where lines are drawn and the brush
// where something is filled: other ops record whatever the canvas had from before.
bool SameOp(const FixedCanvas::Op& a, const FixedCanvas::Op& b)
{
    using K = FixedCanvas::OpKind;
    const bool penUsed = a.kind == K::Line || a.kind == K::Rectangle;
    const bool brushUsed = a.kind == K::Text || a.kind == K::FillRect || a.kind == K::Rectangle;
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text && (!penUsed || a.pen == b.pen) &&
           (!brushUsed || a.brush == b.brush) && (a.kind != K::Text || a.font == b.font) && a.copyMode == b.copyMode;
}

std::string Show(const FixedCanvas::Op& op)
{
    std::ostringstream out;
    out << "kind " << static_cast<int>(op.kind) << " rect " << op.rect.left << "," << op.rect.top << "," << op.rect.right
        << "," << op.rect.bottom << " text '" << op.text << "' pen " << op.pen.color << "/" << op.pen.width << " brush "
        << op.brush.color << "/" << static_cast<int>(op.brush.style) << " font " << op.font.height << "/" << op.font.color;
    return out.str();
}

// The drawing ops of PaintView on the view's canvas that touch the view.
std::vector<FixedCanvas::Op> PaintOps(TEditeur& view, FixedCanvas& canvas, LayoutPath path)
{
    view.layoutPath = path;
    canvas.ops.clear();
    view.PaintView();
    view.layoutPath = LayoutPath::LineTable;
    const platform::Size size = view.Host().ClientSize();
    std::vector<FixedCanvas::Op> visible;
    for (const auto& op : canvas.ops) {
        const Rect r{std::min(op.rect.left, op.rect.right), std::min(op.rect.top, op.rect.bottom),
                     std::max(op.rect.left, op.rect.right) + 1, std::max(op.rect.top, op.rect.bottom) + 1};
        if (r.right > 0 && r.left < size.width && r.bottom > 0 && r.top < size.height) visible.push_back(op);
    }
    return visible;
}

void ExpectSamePainting(TEditeur& view, FixedCanvas& canvas)
{
    const auto fast = PaintOps(view, canvas, LayoutPath::LineTable);
    const auto plain = PaintOps(view, canvas, LayoutPath::PlainWalk);
    ASSERT_EQ(fast.size(), plain.size()) << Describe(view);
    for (std::size_t n = 0; n < fast.size(); ++n) ASSERT_TRUE(SameOp(fast[n], plain[n])) << "op " << n << " " << Show(fast[n]) << " vs " << Show(plain[n]) << " " << Describe(view);

    // Printing draws on another canvas, with nothing left out.
    FixedCanvas printer;
    view.DrawText({33, 50}, 500, view.zoom * 1.5, printer);
    const auto printed = printer.ops;
    printer.ops.clear();
    view.layoutPath = LayoutPath::PlainWalk;
    view.DrawText({33, 50}, 500, view.zoom * 1.5, printer);
    view.layoutPath = LayoutPath::LineTable;
    ASSERT_EQ(printed.size(), printer.ops.size()) << Describe(view);
    for (std::size_t n = 0; n < printed.size(); ++n)
        ASSERT_TRUE(SameOp(printed[n], printer.ops[n])) << "printed op " << n << " " << Show(printed[n]) << " vs " << Show(printer.ops[n]) << " " << Describe(view);
}

// A random text with CRs (also two and three in a row), spaces, hyphens and long words, and
// random style runs.
void RandomDocument(TEditeur& view, std::mt19937& rng, const platform::Font& base)
{
    std::uniform_int_distribution<int> length(1, 300);
    const int n = rng() % 10 == 0 ? 0 : length(rng);
    const std::string pool = "aaaaabcdeeefghiklmnoopqrsttuvwxyz        ---\r\r\x85\xE9WW,.";
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string text;
    for (int k = 0; k < n; ++k) text += pool[pick(rng)];
    if (!text.empty()) text += '\r';
    view.text = text;

    view.styles.clear();
    const int heights[] = {-20, -14, -30, -40, -11, 24};
    std::uniform_int_distribution<int> styleCount(1, 5);
    std::uniform_int_distribution<int> hpick(0, 5);
    const int count = styleCount(rng);
    for (int s = 0; s < count; ++s) {
        StyleEntry e;
        e.font = base;
        e.font.height = s == 0 ? base.height : heights[hpick(rng)];
        e.color = platform::MakeColor(40 * s, 200, 255 - 40 * s);
        e.highlight = (rng() % 3) == 0;
        e.underline = (rng() % 3) == 0;
        e.frame = (rng() % 4) == 0;
        view.styles.push_back(e);
    }
    view.charStyles.assign(text.size() + 1, 0);
    std::uniform_int_distribution<int> runLength(1, 40);
    std::uniform_int_distribution<int> stylePick(0, count - 1);
    for (std::size_t k = 1; k < view.charStyles.size();) {
        const int s = stylePick(rng);
        for (int r = runLength(rng); r > 0 && k < view.charStyles.size(); --r, ++k) view.charStyles[k] = static_cast<std::uint8_t>(s);
    }
    view.caret = text.empty() ? 0 : 1 + static_cast<int>(rng() % text.size());
    view.selStart = static_cast<int>(rng() % (text.size() + 2));
    view.selLength = static_cast<int>(rng() % 30);
}

void RandomSettings(TEditeur& view, TestHost& host, std::mt19937& rng)
{
    const double zooms[] = {1.0, std::pow(1.2, 3), std::pow(1.2, 5), std::pow(1.2, -2), std::pow(1.2, 12)};
    const int widths[] = {25, 140, 333, 950};
    view.zoom = zooms[rng() % 5];
    view.wordSpacing = static_cast<int>(rng() % 3) * 4;
    view.lineSpacing = (rng() % 2) * 10;
    view.topMargin = (rng() % 3 == 0) ? -30 : 20;
    host.size = {widths[rng() % 4], 300};
}

// Changes one thing the layout depends on, directly in the fields.
void RandomChange(TEditeur& view, TestHost& host, std::mt19937& rng)
{
    const int L = view.Length();
    switch (rng() % 9) {
    case 0:  // a character replaced in place: same length, other width or a new break
        if (L > 1) view.text[rng() % (L - 1)] = "W -\ri"[rng() % 5];
        break;
    case 1:  // another style for one character
        if (L > 1) view.charStyles[1 + rng() % (L - 1)] = static_cast<std::uint8_t>(rng() % view.styles.size());
        break;
    case 2:
        view.styles[rng() % view.styles.size()].font.height = -8 - static_cast<int>(rng() % 40);
        break;
    case 3:
        view.zoom *= 1.2;
        break;
    case 4:
        view.wordSpacing = (view.wordSpacing + 3) % 12;
        break;
    case 5:
        host.size.width += 37;
        break;
    case 6:  // the canvas measures a character differently
        host.canvas.SetCharWidth(static_cast<unsigned char>("aeW -"[rng() % 5]), 5 + static_cast<int>(rng() % 20));
        break;
    case 7:  // text inserted as the editing code does it, styles following
        if (L > 1) {
            const std::size_t at = rng() % (L - 1);
            view.text.insert(at, "xyz \r");
            view.charStyles.insert(view.charStyles.begin() + static_cast<std::ptrdiff_t>(at) + 1, 5, view.charStyles[at]);
        }
        break;
    case 8:
        view.leftMargin = 20 + static_cast<int>(rng() % 3) * 5;
        break;
    }
}

TEST(LayoutEquivalence, LineTableAnswersAsThePlainWalkOnRandomDocuments)
{
    std::mt19937 rng(20261222);
    for (int round = 0; round < 60; ++round) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        // Characters of other widths, so that replacing one moves the line breaks.
        host.canvas.SetCharWidth('W', 25);
        host.canvas.SetCharWidth('i', 4);
        RandomDocument(view, rng, host.parentFont);
        RandomSettings(view, host, rng);
        for (int change = 0; change <= 6; ++change) {
            SCOPED_TRACE("round " + std::to_string(round) + ", change " + std::to_string(change));
            if (change > 0) RandomChange(view, host, rng);
            ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
            if (change % 2 == 0) {
                ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
            }
        }
    }
}

TEST(LayoutEquivalence, SameAnswersWhenTheTextEndsWithoutItsClosingCR)
{
    // Deleting the closing CR leaves a last line that the line fitting must measure: one or two
    // characters after a line end, a break or nothing, with the caret after the last of them.
    const char* const endings[] = {"\rc", "\rcd", "\r\rc", "\r\r\rc", " c", "-c", "c", "W", "\rc\r", "\rcd\r"};
    std::mt19937 rng(4242);
    for (int round = 0; round < 40; ++round) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        host.canvas.SetCharWidth('W', 25);
        RandomDocument(view, rng, host.parentFont);
        RandomSettings(view, host, rng);
        if (!view.text.empty()) view.text.pop_back();
        view.text += endings[round % std::size(endings)];
        view.charStyles.resize(view.text.size() + 1, view.charStyles.back());
        view.caret = view.Length() + 1;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
    }
}

TEST(LayoutEquivalence, WorkModePaintingIsTheSameOnBothPaths)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 20; ++round) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        RandomDocument(view, rng, host.parentFont);
        RandomSettings(view, host, rng);
        const int L = view.Length();
        if (L < 10) continue;
        view.workMode = 1;
        view.scanning = true;
        view.segFirst = 1 + static_cast<int>(rng() % (L / 2));
        view.segLast = view.segFirst + static_cast<int>(rng() % (L / 2));
        view.stopPoints = {{2, 5}, {view.segFirst, view.segFirst + 2}};
        program.workOptions.rewriteText = (round % 2) == 1;
        program.workOptions.readingMode = 1;
        view.hoverSuspended = false;
        view.hoverLineTop = view.CharRect(view.segFirst).top;
        view.hoverLineBottom = view.CharRect(view.segFirst).bottom;
        view.markerRect = view.CharRect(3);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
    }
}

// A host whose canvas is the desktop's: real fonts, their whole-pixel advances and heights.
class ImageHost : public TestHost {
public:
    ImageHost() : image(950, 600, QImage::Format_RGB32), qtCanvas(&image) {}
    platform::Canvas& ViewCanvas() override { return qtCanvas; }
    QImage image;
    platform::QtCanvas qtCanvas;
};

TEST(LayoutEquivalence, SameAnswersWithRealFonts)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 12; ++round) {
        ProgramSet program;
        ImageHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        platform::Font base;
        base.name = round % 2 ? "Liberation Serif" : "Arial";
        base.height = -29;
        base.color = platform::clBlack;
        RandomDocument(view, rng, base);
        for (std::size_t s = 1; s < view.styles.size(); ++s) {
            if (s % 2) view.styles[s].font.name = "Liberation Serif";
            if (s == 2) view.styles[s].font.style = platform::fsBold | platform::fsItalic;
        }
        RandomSettings(view, host, rng);
        if (view.zoom > 8) view.zoom = 1.2;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
        view.zoom *= 1.2;
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
    }
}

TEST(LayoutEquivalence, TheLineTableIsRebuiltOnlyWhenSomethingItDependsOnChanges)
{
    // Guards the point of the table: repeated questions do not lay the text out again, and
    // moving lines up or down (spacing, scrolling) does not either.
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    std::mt19937 rng(1);
    RandomDocument(view, rng, host.parentFont);
    view.text = std::string(200, 'a') + "\r";
    view.charStyles.assign(view.text.size() + 1, 0);
    host.canvas.ops.clear();
    const int before = host.canvas.textWidthCalls;
    view.CharRect(100);
    const int afterFirst = host.canvas.textWidthCalls;
    for (int k = 0; k < 50; ++k) {
        view.CharRect(150);
        view.PosAtPoint(60, 90);
    }
    view.lineSpacing = 12;
    view.topMargin = -40;
    view.CharRect(150);
    EXPECT_GT(afterFirst, before);
    EXPECT_EQ(host.canvas.textWidthCalls, afterFirst) << "no measuring after the table was built";
    const Rect before150 = view.CharRect(150);
    view.text[10] = ' ';  // the line now breaks at this space
    const Rect after150 = view.CharRect(150);
    EXPECT_NE(after150, before150) << "a changed character is noticed";
    view.layoutPath = LayoutPath::PlainWalk;
    EXPECT_EQ(view.CharRect(150), after150);
}

}  // namespace
