// The line table against the plain walk from the first character: on random styled
// documents, at several zooms, spacings and widths, every layout answer and every drawing
// must be the same, also after the document was edited between the questions by the view's
// editing and style operations (the table then fits again only the lines an edit touched) and
// after the view settings or the canvas changed behind the view's back.
#include "LayoutFixture.h"

#include "view/Layout.h"

#include "desktop/QtCanvas.h"

#include <QImage>

#include <cmath>
#include <functional>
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
    view.SetLayoutPath(path);
    Answers a;
    for (int i = 0; i <= view.Length() + 1; ++i) a.charRects.push_back(view.CharRect(i));
    for (auto [x, y] : probe.points) a.positions.push_back(view.PosAtPoint(x, y));
    for (auto [s, x] : probe.fits) a.fits.push_back(view.FitLine(s, x, view.WidthLimit(), view.zoom(), view.ViewCanvas()));
    for (auto [f, l] : probe.ranges) a.ranges.push_back(view.RangeRect(f, l));
    view.SetLayoutPath(LayoutPath::LineTable);
    return a;
}

std::string Describe(const TEditeur& view)
{
    std::ostringstream out;
    out << "zoom " << view.zoom() << ", word spacing " << view.wordSpacing() << ", line spacing " << view.lineSpacing()
        << ", width " << const_cast<TEditeur&>(view).Host().ClientSize().width << ", top " << view.topMargin() << ", "
        << view.styles().size() << " styles, text of " << view.Length() << ":";
    for (char c : view.text()) out << (c == '\r' ? '|' : c);
    out << " styles:";
    for (std::size_t k = 1; k < view.charStyles().size(); ++k) out << static_cast<int>(view.charStyles()[k]);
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
    view.SetLayoutPath(path);
    canvas.ops.clear();
    view.PaintView();
    view.SetLayoutPath(LayoutPath::LineTable);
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
    view.DrawText({33, 50}, 500, view.zoom() * 1.5, printer);
    const auto printed = printer.ops;
    printer.ops.clear();
    view.SetLayoutPath(LayoutPath::PlainWalk);
    view.DrawText({33, 50}, 500, view.zoom() * 1.5, printer);
    view.SetLayoutPath(LayoutPath::LineTable);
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

    std::vector<StyleEntry> styles;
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
        styles.push_back(e);
    }
    // Entry 0 of the character styles belongs to no character.
    std::vector<std::uint8_t> indices(text.size() + 1, 0);
    std::uniform_int_distribution<int> runLength(1, 40);
    std::uniform_int_distribution<int> stylePick(0, count - 1);
    for (std::size_t k = 1; k < indices.size();) {
        const int s = stylePick(rng);
        for (int r = runLength(rng); r > 0 && k < indices.size(); --r, ++k) indices[k] = static_cast<std::uint8_t>(s);
    }
    AdoptChanged(view, [&](StoredView& stored) {
        stored.text = text;
        stored.charStyles = indices;
        stored.styles = styles;
        stored.cuts.clear();
    });
    PlaceSelectionField(view, &Selection::caret, text.empty() ? 0 : 1 + static_cast<int>(rng() % text.size()));
    PlaceSelectionField(view, &Selection::selStart, static_cast<int>(rng() % (text.size() + 2)));
    PlaceSelectionField(view, &Selection::selLength, static_cast<int>(rng() % 30));
}

void RandomSettings(TEditeur& view, TestHost& host, std::mt19937& rng)
{
    const double zooms[] = {1.0, std::pow(1.2, 3), std::pow(1.2, 5), std::pow(1.2, -2), std::pow(1.2, 12)};
    const int widths[] = {25, 140, 333, 950};
    PlaceSettingsField(view, &ViewSettings::zoom, zooms[rng() % 5]);
    PlaceSettingsField(view, &ViewSettings::wordSpacing, static_cast<int>(rng() % 3) * 4);
    PlaceSettingsField(view, &ViewSettings::lineSpacing, (rng() % 2) * 10);
    PlaceSettingsField(view, &ViewSettings::topMargin, (rng() % 3 == 0) ? -30 : 20);
    host.size = {widths[rng() % 4], 300};
}

// A font of the style table at another height. No operation of the view changes the font of
// an entry in place but the base one's, and the table must notice that change by itself: the
// entry is changed with the document's primitive.
void ResizeStyle(TEditeur& view, int index, int height)
{
    platform::Font f = view.styles()[static_cast<std::size_t>(index)].font;
    f.height = height;
    DocumentAccess::Of(view).SetStyleFont(index, f);
}

// The editing operations at a place: the caret put there without a selection, the operation
// run, and the caret and the selection put back as they stood, so that the answers and the
// drawings are compared with the view's own caret and selection.
template <typename Operation>
void EditAt(TEditeur& view, int at, Operation operation)
{
    const Selection kept = view.selection();
    Selection there = kept;
    there.caret = at;
    there.selStart = at;
    there.selLength = 0;
    view.PlaceSelection(there);
    operation();
    view.PlaceSelection(kept);
}
// Inserts s before character `at` (1 .. length + 1), in the style of the character before.
void InsertAt(TEditeur& view, int at, const std::string& s)
{
    EditAt(view, at, [&] { view.InsertText(s); });
}
// Deletes n characters from `at` on, as far as the text goes.
void EraseAt(TEditeur& view, int at, int n)
{
    EditAt(view, at, [&] { view.DeleteChars(n); });
}
// Characters first..last take the font of entry `index` of the style table (a copy: the
// operation may append entries to the table).
void FontOf(TEditeur& view, int first, int last, int index)
{
    const platform::Font font = view.styles()[static_cast<std::size_t>(index)].font;
    view.ApplyFont(first, last, font);
}

// Changes one thing the layout depends on: the document through the view's operations (and
// a style entry's font through its primitive), the view settings and the canvas directly.
void RandomChange(TEditeur& view, TestHost& host, std::mt19937& rng)
{
    const int L = view.Length();
    switch (rng() % 9) {
    case 0:  // a character replaced in place: same length, other width or a new break
        if (L > 1) {
            const int k = 1 + static_cast<int>(rng() % (L - 1));
            EraseAt(view, k, 1);
            InsertAt(view, k, std::string(1, "W -\ri"[rng() % 5]));
        }
        break;
    case 1:  // another style's font for one character
        if (L > 1) {
            const int k = 1 + static_cast<int>(rng() % (L - 1));
            FontOf(view, k, k, static_cast<int>(rng() % view.styles().size()));
        }
        break;
    case 2:
        if (!view.styles().empty())
            ResizeStyle(view, static_cast<int>(rng() % view.styles().size()), -8 - static_cast<int>(rng() % 40));
        break;
    case 3:
        PlaceSettingsField(view, &ViewSettings::zoom, view.zoom() * 1.2);
        break;
    case 4:
        PlaceSettingsField(view, &ViewSettings::wordSpacing, (view.wordSpacing() + 3) % 12);
        break;
    case 5:
        host.size.width += 37;
        break;
    case 6:  // the canvas measures a character differently
        host.canvas.SetCharWidth(static_cast<unsigned char>("aeW -"[rng() % 5]), 5 + static_cast<int>(rng() % 20));
        break;
    case 7:  // text inserted, styles following
        if (L > 1) {
            const int at = 1 + static_cast<int>(rng() % (L - 1));
            InsertAt(view, at, "xyz \r");
        }
        break;
    case 8:
        PlaceSettingsField(view, &ViewSettings::leftMargin, 20 + static_cast<int>(rng() % 3) * 5);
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

// The mended table line by line against one laid out from scratch: starts, ends, heights,
// the sums of heights above and what each line read.
void ExpectSameLines(TEditeur& view)
{
    // An empty text is answered without its line table, which is then left as it was.
    if (view.Length() == 0) return;
    ASSERT_NE(view.lineTable(), nullptr);
    LineTable scratch;
    scratch.Update(view, view.ViewCanvas(), view.zoom(), view.MarginPx(), view.WidthLimit());
    const auto& mended = view.lineTable()->lines();
    const auto& fresh = scratch.lines();
    ASSERT_EQ(mended.size(), fresh.size()) << Describe(view);
    for (std::size_t j = 0; j < fresh.size(); ++j) {
        const LineTable::Line& a = mended[j];
        const LineTable::Line& b = fresh[j];
        ASSERT_TRUE(a.first == b.first && a.last == b.last && a.height == b.height && a.above == b.above &&
                    a.reach == b.reach)
            << "line " << j << ": " << a.first << ".." << a.last << " h " << a.height << " above " << a.above
            << " reach " << a.reach << " instead of " << b.first << ".." << b.last << " h " << b.height << " above "
            << b.above << " reach " << b.reach << " " << Describe(view);
    }
}

// Where an edit happens: at the start, at the end, or anywhere in between.
int EditPosition(int L, std::mt19937& rng)
{
    switch (rng() % 4) {
    case 0: return 1;
    case 1: return std::max(1, L);
    default: return 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, L)));
    }
}

// One edit through the view's editing and style operations; says what it did.
std::string RandomEdit(TEditeur& view, std::mt19937& rng)
{
    const int L = view.Length();
    const std::string pool = "aaabcdeeeiW     --\r\r,.";
    std::ostringstream what;
    switch (rng() % 8) {
    case 0:
    case 1: {  // typing or pasting, in the style of the character before
        const int at = rng() % 6 == 0 ? L + 1 : EditPosition(L, rng);
        const int n = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 25) : 1;
        std::string s;
        for (int k = 0; k < n; ++k) s += pool[rng() % pool.size()];
        InsertAt(view, at, s);
        what << "insert " << n << " at " << at;
        break;
    }
    case 2: {  // a deletion, of a character or of a passage
        const int at = EditPosition(L, rng);
        const int n = 1 + static_cast<int>(rng() % (rng() % 3 == 0 ? 60 : 3));
        EraseAt(view, at, n);
        what << "erase " << n << " at " << at;
        break;
    }
    case 3: {  // a line end typed or deleted
        std::vector<int> crs;
        for (int k = 1; k <= L; ++k) {
            if (view.Ch(k) == '\r') crs.push_back(k);
        }
        if (!crs.empty() && rng() % 2) {
            const int at = crs[rng() % crs.size()];
            EraseAt(view, at, 1);
            what << "erase CR at " << at;
        } else {
            const int at = EditPosition(L, rng);
            InsertAt(view, at, "\r");
            what << "insert CR at " << at;
        }
        break;
    }
    case 4:  // the closing CR deleted
        if (L > 0 && view.Ch(L) == '\r') EraseAt(view, L, 1);
        what << "erase the last character";
        break;
    case 5: {  // a passage in the font of another style of the table, or decorated
        const int first = EditPosition(L, rng);
        const int last = first + static_cast<int>(rng() % 30);
        const platform::Color col = platform::MakeColor(0, 100 * static_cast<int>(rng() % 3), 200);
        switch (rng() % 4) {
        case 0: view.ApplyHighlight(first, last, col); what << "highlight "; break;
        case 1: view.ApplyUnderline(first, last, col); what << "underline "; break;
        case 2: view.ApplyFrame(first, last, col); what << "frame "; break;
        default: FontOf(view, first, last, static_cast<int>(rng() % view.styles().size())); what << "restyle "; break;
        }
        what << first << ".." << last;
        break;
    }
    case 6: {  // a passage in a new size: its lines change height
        const int heights[] = {-12, -28, -45, 30};
        platform::Font f = view.styles()[rng() % view.styles().size()].font;
        f.height = heights[rng() % 4];
        f.color = platform::MakeColor(static_cast<int>(rng() % 256), 0, 0);
        const int first = EditPosition(L, rng);
        const int last = first + static_cast<int>(rng() % 12);
        view.ApplyFont(first, last, f);
        what << "resize " << first << ".." << last << " to " << f.height;
        break;
    }
    case 7: {  // a word replaced: a deletion and an insertion at one place
        const int at = EditPosition(L, rng);
        const int n = 1 + static_cast<int>(rng() % 8);
        EraseAt(view, at, n);
        InsertAt(view, at, std::string(static_cast<std::size_t>(1 + rng() % 10), "aW i"[rng() % 4]));
        what << "replace " << n << " at " << at;
        break;
    }
    }
    return what.str();
}

TEST(LayoutEquivalence, EditsBetweenQuestionsMendTheTableAsThePlainWalkAnswers)
{
    std::mt19937 rng(31337);
    int mended = 0;
    for (int round = 0; round < 60; ++round) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        host.canvas.SetCharWidth('W', 25);
        host.canvas.SetCharWidth('i', 4);
        RandomDocument(view, rng, host.parentFont);
        RandomSettings(view, host, rng);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
        std::string history;
        for (int step = 1; step <= 12; ++step) {
            // Up to three edits between two questions: the table mends them at once.
            const int edits = 1 + static_cast<int>(rng() % 3);
            for (int e = 0; e < edits; ++e) history += RandomEdit(view, rng) + "; ";
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step) + ": " + history);
            const int before = view.lineTable()->RefitCount();
            ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
            ASSERT_NO_FATAL_FAILURE(ExpectSameLines(view));
            mended += view.lineTable()->RefitCount() - before;
            if (step % 4 == 0) {
                ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
            }
        }
    }
    // Most steps are mended (printing and emptied texts lay everything out again): the
    // answers above are those of mended tables.
    EXPECT_GT(mended, 400) << mended;
}

TEST(LayoutEquivalence, AnEditFitsAgainOnlyTheLinesAroundIt)
{
    // 120 lines "abc de" in the narrow fixture (room for eight characters a line), each
    // line 1 + 7k .. 7 + 7k ending with its CR.
    struct Narrow : LayoutFixture {
        void TestBody() override {}
    } f;
    std::string text;
    for (int k = 0; k < 120; ++k) text += "abc de\r";
    f.Doc(text);
    TEditeur& view = f.view;
    const int big = f.AddStyle(-40);  // 20 x 40 pixels a character
    const int topBefore = view.CharRect(view.Length()).top;
    const int rebuilds = view.lineTable()->RebuildCount();
    const struct {
        const char* what;
        std::function<void(TEditeur&)> edit;
        int lastTopMoves;  // how far the last character has moved down since before every edit
    } cases[] = {
        {"a character typed at the start of line 58", [](TEditeur& v) { InsertAt(v, 400, "x"); }, 0},
        {"a character of that line made taller: the line is 40 high", [big](TEditeur& v) { FontOf(v, 402, 402, big); }, 20},
        {"the character back in the base size", [](TEditeur& v) { FontOf(v, 402, 402, 0); }, 0},
        {"the whole line deleted: every later line moves up", [](TEditeur& v) { EraseAt(v, 400, 8); }, -20},
        {"a line end typed within the first line", [](TEditeur& v) { InsertAt(v, 4, "\r"); }, 0},
        {"the closing CR deleted: the last line is measured to its end", [](TEditeur& v) { EraseAt(v, v.Length(), 1); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(view);
        const Rect last = view.CharRect(view.Length());
        EXPECT_EQ(view.lineTable()->RebuildCount(), rebuilds);
        EXPECT_LE(view.lineTable()->LastRefitLines(), 3u) << "lines fitted again";
        EXPECT_EQ(last.top - topBefore, c.lastTopMoves);
        ASSERT_NO_FATAL_FAILURE(ExpectSameLines(view));
        view.SetLayoutPath(LayoutPath::PlainWalk);
        EXPECT_EQ(view.CharRect(view.Length()), last);
        view.SetLayoutPath(LayoutPath::LineTable);
    }
}

TEST(LayoutEquivalence, EditsAtTheEdgesOfLinesAndOfTheText)
{
    // The narrow fixture: eight characters a line. Each row edits a text once its table is
    // built; the mended table must be the one laid out from scratch.
    const struct {
        const char* text;
        std::function<void(TEditeur&)> edit;
        const char* checks;
    } rows[] = {
        {"abcd efgh ij\r", [](TEditeur& v) { EraseAt(v, 6, 3); },
         "a word at a line's start shortened moves up to the line before"},
        {"abcd h ij\r", [](TEditeur& v) { InsertAt(v, 6, "efg"); }, "a word at a line's start lengthened moves down"},
        {"ab\r\rcd\r", [](TEditeur& v) { EraseAt(v, 5, 3); },
         "the line before a skipped CR becomes the last when what followed goes"},
        {"ab\r\r", [](TEditeur& v) { InsertAt(v, 5, "cd\r"); }, "a line appears after a skipped CR at the end"},
        {"ab\r\rcd\r", [](TEditeur& v) { EraseAt(v, 4, 1); }, "the skipped CR deleted"},
        {"ab\rcd\r", [](TEditeur& v) { InsertAt(v, 4, "\r"); }, "a second CR typed: it is skipped"},
        {"ab cd\r", [](TEditeur& v) { EraseAt(v, 6, 1); }, "the closing CR deleted"},
        {"ab cd", [](TEditeur& v) { InsertAt(v, 6, "e"); }, "typing after the last character once the CR is gone"},
        {"ab cd\r", [](TEditeur& v) { InsertAt(v, 1, "\r"); }, "a CR typed before the first character"},
        {"\rab cd\r", [](TEditeur& v) { EraseAt(v, 1, 1); }, "the CR before the first character deleted"},
        {"", [](TEditeur& v) { InsertAt(v, 1, "ab\r"); }, "the first characters of an empty text"},
        {"ab cd\r", [](TEditeur& v) { EraseAt(v, 1, 6); }, "every character deleted"},
        {"abcdefghijklmnop\r", [](TEditeur& v) { InsertAt(v, 8, " "); }, "a space typed into a word broken at the limit"},
    };
    std::mt19937 rng(8);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        struct Narrow : LayoutFixture {
            void TestBody() override {}
        } f;
        f.Doc(row.text);
        TEditeur& view = f.view;
        view.CharRect(1);  // the table of the text before the edit
        row.edit(view);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
        ASSERT_NO_FATAL_FAILURE(ExpectSameLines(view));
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
        // The closing CR replaced by the ending, in the style of the character before it.
        const int L = view.Length();
        EraseAt(view, L, 1);
        InsertAt(view, std::max(L, 1), endings[round % std::size(endings)]);
        PlaceSelectionField(view, &Selection::caret, view.Length() + 1);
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
        PlaceReadingField(view, &ReadingState::workMode, 1);
        PlaceReadingField(view, &ReadingState::scanning, true);
        PlaceReadingField(view, &ReadingState::segFirst, 1 + static_cast<int>(rng() % (L / 2)));
        PlaceReadingField(view, &ReadingState::segLast, view.segFirst() + static_cast<int>(rng() % (L / 2)));
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{2, 5}, {view.segFirst(), view.segFirst() + 2}});
        program.workOptions.rewriteText = (round % 2) == 1;
        program.workOptions.readingMode = 1;
        PlaceReadingField(view, &ReadingState::hoverSuspended, false);
        PlaceReadingField(view, &ReadingState::hoverLineTop, view.CharRect(view.segFirst()).top);
        PlaceReadingField(view, &ReadingState::hoverLineBottom, view.CharRect(view.segFirst()).bottom);
        PlaceReadingField(view, &ReadingState::markerRect, view.CharRect(3));
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
    }
}

// The line table draws only the cut marks of the lines in view; the plain walk draws every
// mark. On the view both must show the same marks in the same order, wherever the view is
// scrolled, also for cuts on CRs, at the text's ends, outside it and twice at one place, and
// after edits moved the cuts.
TEST(LayoutEquivalence, CutMarksInViewAreThoseOfEveryCut)
{
    std::mt19937 rng(2718);
    for (int round = 0; round < 60; ++round) {
        ProgramSet program;
        TestHost host;
        TEditeur view(host, program.Services());
        host.view = &view;
        RandomDocument(view, rng, host.parentFont);
        RandomSettings(view, host, rng);
        host.size.height = 60 + static_cast<int>(rng() % 200);
        const int L = view.Length();
        std::vector<Cut> cuts;
        for (int n = static_cast<int>(rng() % 60); n > 0; --n) {
            const int p = static_cast<int>(rng() % static_cast<unsigned>(L + 4)) - 1;
            cuts.push_back({p, 1 + static_cast<int>(rng() % 4), 5 + static_cast<int>(rng() % 40), 2});
        }
        if (!cuts.empty() && rng() % 2) cuts.push_back(cuts.front());
        // Cuts outside the text: no operation makes them and the adoption takes checked documents only.
        DocumentAccess::Of(view).ReplaceCuts(cuts);
        for (int edit = 0; edit < 3 && L > 2; ++edit) {
            const int at = 1 + static_cast<int>(rng() % static_cast<unsigned>(L - 1));
            view.SetCaret(at);
            if (rng() % 2)
                view.InsertText("ab \r");
            else
                view.DeleteChars(1 + static_cast<int>(rng() % 3));
        }
        PlaceSelectionField(view, &Selection::caret, std::clamp(view.caret(), 1, std::max(1, view.Length())));
        const Rect last = view.CharRect(view.Length());
        for (int scroll = 0; scroll < 4; ++scroll) {
            PlaceSettingsField(view, &ViewSettings::topMargin, 20 - 10 * static_cast<int>(rng() % static_cast<unsigned>(std::max(1, last.bottom / 10 + 3))));
            SCOPED_TRACE("round " + std::to_string(round) + ", scroll " + std::to_string(scroll));
            ASSERT_NO_FATAL_FAILURE(ExpectSamePainting(view, host.canvas));
        }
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
        std::vector<platform::Font> fonts;
        for (std::size_t s = 1; s < view.styles().size(); ++s) {
            platform::Font f = view.styles()[s].font;
            if (s % 2) f.name = "Liberation Serif";
            if (s == 2) f.style = platform::fsBold | platform::fsItalic;
            fonts.push_back(f);
        }
        const Selection kept = view.selection();
        AdoptChanged(view, [&](StoredView& stored) {
            for (std::size_t s = 1; s < stored.styles.size(); ++s) stored.styles[s].font = fonts[s - 1];
        });
        view.PlaceSelection(kept);
        RandomSettings(view, host, rng);
        if (view.zoom() > 8) PlaceSettingsField(view, &ViewSettings::zoom, 1.2);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(view, rng));
        PlaceSettingsField(view, &ViewSettings::zoom, view.zoom() * 1.2);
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
    AdoptChanged(view, [](StoredView& stored) {
        stored.text = std::string(200, 'a') + "\r";
        stored.charStyles.clear();
    });
    host.canvas.ops.clear();
    const int before = host.canvas.textWidthCalls;
    view.CharRect(100);
    const int afterFirst = host.canvas.textWidthCalls;
    for (int k = 0; k < 50; ++k) {
        view.CharRect(150);
        view.PosAtPoint(60, 90);
    }
    PlaceSettingsField(view, &ViewSettings::lineSpacing, 12);
    PlaceSettingsField(view, &ViewSettings::topMargin, -40);
    view.CharRect(150);
    EXPECT_GT(afterFirst, before);
    EXPECT_EQ(host.canvas.textWidthCalls, afterFirst) << "no measuring after the table was built";
    const Rect before150 = view.CharRect(150);
    const int rebuilds = view.lineTable()->RebuildCount();
    const int refits = view.lineTable()->RefitCount();
    // Character 11 becomes a space: the first line now breaks there.
    EraseAt(view, 11, 1);
    InsertAt(view, 11, " ");
    const Rect after150 = view.CharRect(150);
    EXPECT_NE(after150, before150) << "a changed character is noticed";
    EXPECT_EQ(view.lineTable()->RebuildCount(), rebuilds) << "an edit is no reason to lay everything out again";
    EXPECT_EQ(view.lineTable()->RefitCount(), refits + 1) << "both edits are mended at once";
    view.SetLayoutPath(LayoutPath::PlainWalk);
    EXPECT_EQ(view.CharRect(150), after150);
}

}  // namespace
