// Line layout and measurement of the reading view.
//
// The answers are defined by a walk from the first character: lines are fitted one after
// the other, measuring one character at a time. That walk is kept as written (the Plain*
// functions below) and is what LayoutPath::PlainWalk runs. The program's path reads the same
// lines from the line table (view/Layout.h) and measures with per-style advance tables,
// which is possible because a string's width is the sum of its characters' whole-pixel
// advances on every canvas.
//
// A line ends with its CR, or with the text's last character. That character is measured
// like every other one, also when the text has lost its closing CR, so that a last line of
// one character has its height and its caret stands beside it.
//
// A run without a break character that is wider than the line is broken after its last
// character that fits (its right edge at or before the limit), and every line holds at
// least its first character, so the layout always moves on, also when the limit is not
// beyond the left edge.
#include "view/Layout.h"

#include "view/Editor.h"

#include <algorithm>

using platform::Canvas;
using platform::Rect;

namespace {

int RoundAt(double v, double z) { return platform::RoundHalfEven(v * z); }

// Ends a line that reached the limit before a CR or the end of the text. Characters
// start..p-1 were measured and x is the right edge of p-1 (x = the line's start when nothing
// was measured, the start already being at or beyond the limit).
int BreakLine(const TEditeur& v, int start, int p, int x, int limit)
{
    for (int q = p - 1; q >= start; --q) {
        if (TEditeur::IsBreakChar(v.Ch(q))) return q;  // a space or hyphen stays at the line's end
    }
    if (p == start) return start;
    const int last = x <= limit ? p - 1 : p - 2;
    return std::max(last, start);
}

// --- The plain walk ----------------------------------------------------------------------

LineFit PlainFit(TEditeur& v, int start, int x, int limit, double z, Canvas& canvas)
{
    const int L = v.Length();
    int h = 0;
    v.SetCharFont(canvas, start, z);
    int current = v.StyleIndexOf(start);
    int p = start;
    while (p <= L && v.Ch(p) != CR && x < limit) {
        const int style = v.StyleIndexOf(p);
        if (style != current) {
            v.SetCharFont(canvas, p, z);
            current = style;
        }
        const std::string_view ch(v.text().data() + p - 1, 1);
        x += v.MeasureText(canvas, ch, z);
        h = std::max(h, canvas.TextHeight(ch));
        ++p;
    }
    if (p > L) return {std::max(start, L), h};
    if (v.Ch(p) == CR) return {p, h};
    if (p == start) {
        // Not even the first character fitted: it makes the line on its own, with its height.
        h = std::max(h, canvas.TextHeight(std::string_view(v.text().data() + p - 1, 1)));
    }
    return {BreakLine(v, start, p, x, limit), h};
}

int PlainPosAtPoint(TEditeur& v, int X, int Y)
{
    const int L = v.Length();
    if (L == 0) return 0;
    const int y0 = v.TopPx();
    if (Y < y0) return -1;
    Canvas& canvas = v.ViewCanvas();
    const int x0 = v.MarginPx();
    const int W = v.WidthLimit();
    int y = y0;
    int s = 1;
    int e = 0;
    int next = 0;
    for (;;) {
        const LineFit fit = PlainFit(v, s, x0, W, v.zoom(), canvas);
        e = fit.last;
        next = y + fit.height + v.lineSpacing();
        if (v.Ch(e + 1) == CR) e = e + 1;
        if (e >= L) break;
        if (Y < next) break;
        y = next;
        s = e + 1;
    }
    if (Y >= next) return L - 1;

    v.SetCharFont(canvas, s, v.zoom());
    int current = v.StyleIndexOf(s);
    int x = x0;
    int c = s;
    while (v.Ch(c) != CR && c <= e && x < X) {
        const int style = v.StyleIndexOf(c);
        if (style != current) {
            v.SetCharFont(canvas, c, v.zoom());
            current = style;
        }
        x += v.MeasureText(canvas, std::string_view(v.text().data() + c - 1, 1), v.zoom());
        ++c;
    }
    return X > x ? c : c - 1;
}

Rect PlainLayoutCharRect(TEditeur& v, int i, int limit, double z, Canvas& canvas)
{
    const int L = v.Length();
    const int x0 = RoundAt(v.leftMargin(), z);
    int y = RoundAt(v.topMargin(), z);
    int s = 1;
    int h = 0;
    for (;;) {
        const LineFit fit = PlainFit(v, s, x0, limit, z, canvas);
        h = fit.height;
        y += fit.height + v.lineSpacing();
        if (fit.last >= i) break;
        const int after = fit.last + (v.Ch(fit.last + 1) == CR ? 1 : 0);
        if (after >= L) break;  // i lies after the last line's end: a CR skipped at the very end
        s = after + 1;
    }
    int left = x0;
    for (int a = s; a <= i - 1;) {
        int b = a;
        while (b + 1 <= i - 1 && v.StyleIndexOf(b + 1) == v.StyleIndexOf(a)) ++b;
        v.SetCharFont(canvas, a, z);
        left += v.MeasureText(canvas, std::string_view(v.text().data() + a - 1, static_cast<std::size_t>(b - a + 1)), z);
        a = b + 1;
    }
    v.SetCharFont(canvas, i, z);
    const int bottom = y - v.lineSpacing();
    return {left, bottom - h, left + v.MeasureText(canvas, std::string_view(v.text().data() + i - 1, 1), z), bottom};
}

}  // namespace

// --- Measurement ---------------------------------------------------------------------------

bool TEditeur::IsBreakChar(unsigned char ch) { return ch == 13 || ch == 10 || ch == 32 || ch == 45; }

int TEditeur::MeasureText(Canvas& canvas, std::string_view s, double z)
{
    if (s.empty()) return 0;
    if (settings_.wordSpacing == 0) return canvas.TextWidth(s);
    std::string words;
    words.reserve(s.size());
    int spaces = 0;
    for (char ch : s) {
        if (ch == ' ')
            ++spaces;
        else
            words += ch;
    }
    return canvas.TextWidth(words) + spaces * (canvas.TextWidth(" ") + RoundAt(settings_.wordSpacing, z));
}

int TEditeur::WidthLimit() const { return host_.ClientSize().width - 2 * MarginPx(); }

void TEditeur::SetCharFont(Canvas& canvas, int k, double z)
{
    platform::Font f = styles().empty() ? viewFont_ : styles()[static_cast<std::size_t>(StyleIndexOf(k))].font;
    f.height = RoundAt(f.height, z);
    canvas.SetFont(f);
}

// --- Queries -------------------------------------------------------------------------------

LineTable& TEditeur::Lines(Canvas& canvas, double z, int x0, int limit)
{
    if (!lineTable_) lineTable_ = std::make_unique<LineTable>();
    lineTable_->Update(*this, canvas, z, x0, limit);
    return *lineTable_;
}

LineFit TEditeur::FitLine(int start, int x, int limit, double z, Canvas& canvas)
{
    start = std::max(start, 1);
    if (layoutPath_ == LayoutPath::PlainWalk) return PlainFit(*this, start, x, limit, z, canvas);
    if (!lineTable_) lineTable_ = std::make_unique<LineTable>();
    lineTable_->CheckMetrics(*this, canvas, z);
    const LineTable::Fitted fit = lineTable_->Fit(*this, canvas, start, x, limit);
    return {fit.last, fit.height};
}

int TEditeur::PosAtPoint(int X, int Y)
{
    if (layoutPath_ == LayoutPath::PlainWalk) return PlainPosAtPoint(*this, X, Y);
    const int L = Length();
    if (L == 0) return 0;
    const int y0 = TopPx();
    if (Y < y0) return -1;
    Canvas& canvas = ViewCanvas();
    const int x0 = MarginPx();
    LineTable& table = Lines(canvas, settings_.zoom, x0, WidthLimit());
    const std::size_t j = table.LineAtY(Y, y0, settings_.lineSpacing);
    if (j >= table.LineCount()) return L - 1;
    const LineTable::Line line = table.LineAt(j);
    int e = line.last;
    if (Ch(e + 1) == CR) e = e + 1;
    int x = x0;
    int c = line.first;
    const StyleMetrics* m = &table.Metrics(*this, canvas, StyleIndexOf(c));
    int current = StyleIndexOf(c);
    while (Ch(c) != CR && c <= e && x < X) {
        const int style = StyleIndexOf(c);
        if (style != current) {
            m = &table.Metrics(*this, canvas, style);
            current = style;
        }
        x += m->advance[Ch(c)];
        ++c;
    }
    return X > x ? c : c - 1;
}

Rect TEditeur::LayoutCharRect(int i, int limit, double z, Canvas& canvas)
{
    const int L = Length();
    if (L == 0) {
        // No character to place: the start of the first line, reading nothing of the text.
        const int x0 = RoundAt(settings_.leftMargin, z);
        const int y0 = RoundAt(settings_.topMargin, z);
        return {x0, y0, x0, y0};
    }
    // A text whose final CR was deleted has a caret position after its last character: it
    // stands at the right edge of that character, on its line.
    if (i == L + 1 && Ch(L) != CR) {
        const Rect r = LayoutCharRect(L, limit, z, canvas);
        return {r.right, r.top, r.right, r.bottom};
    }
    // Positions outside the text are answered for the nearest character.
    i = std::clamp(i, 1, L);
    if (layoutPath_ == LayoutPath::PlainWalk) return PlainLayoutCharRect(*this, i, limit, z, canvas);

    const int x0 = RoundAt(settings_.leftMargin, z);
    LineTable& table = Lines(canvas, z, x0, limit);
    const std::size_t j = table.LineOfChar(i);
    const LineTable::Line line = table.LineAt(j);
    const std::int64_t top = LineTable::Top(line, j, RoundAt(settings_.topMargin, z), settings_.lineSpacing);
    int left = x0;
    int current = -1;
    const StyleMetrics* m = nullptr;
    for (int a = line.first; a <= i - 1; ++a) {
        const int style = StyleIndexOf(a);
        if (style != current) {
            m = &table.Metrics(*this, canvas, style);
            current = style;
        }
        left += m->advance[Ch(a)];
    }
    const StyleMetrics& own = table.Metrics(*this, canvas, StyleIndexOf(i));
    SetCharFont(canvas, i, z);
    const int bottom = static_cast<int>(top + line.height);
    return {left, bottom - line.height, left + own.advance[Ch(i)], bottom};
}

Rect TEditeur::CharRect(int i) { return LayoutCharRect(i, WidthLimit(), settings_.zoom, ViewCanvas()); }

Rect TEditeur::LayoutRangeRect(int first, int last, int limit, double z, Canvas& canvas)
{
    const Rect a = LayoutCharRect(first, limit, z, canvas);
    const Rect b = LayoutCharRect(last, limit, z, canvas);
    return {a.left, a.top, b.right, b.bottom};
}

Rect TEditeur::RangeRect(int first, int last) { return LayoutRangeRect(first, last, WidthLimit(), settings_.zoom, ViewCanvas()); }

// --- Line table ----------------------------------------------------------------------------

void LineTable::CheckMetrics(TEditeur& view, Canvas& canvas, double z)
{
    const Document& doc = view.document();
    const bool viewFontUsed = doc.styles().empty();
    if (canvas_ == &canvas && serial_ == canvas.MetricsSerial() && zoom_ == z && wordSpacing_ == view.wordSpacing() &&
        stylesRevision_ == doc.stylesRevision() && viewFontUsed_ == viewFontUsed &&
        (!viewFontUsed || viewFont_ == KeyOf(view.viewFont_))) {
        // Entries appended since get their place (measured when first met), so that no
        // measurement moves while a line is being fitted.
        if (metrics_.size() < doc.styles().size()) metrics_.resize(doc.styles().size());
        return;
    }
    canvas_ = &canvas;
    serial_ = canvas.MetricsSerial();
    zoom_ = z;
    wordSpacing_ = view.wordSpacing();
    stylesRevision_ = doc.stylesRevision();
    viewFontUsed_ = viewFontUsed;
    viewFont_ = KeyOf(view.viewFont_);
    metrics_.assign(std::max<std::size_t>(1, doc.styles().size()), StyleMetrics{});
    linesBuilt_ = false;
}

const StyleMetrics& LineTable::Metrics(TEditeur& view, Canvas& canvas, int styleIndex)
{
    const auto& styles = view.document().styles();
    if (metrics_.size() < styles.size()) metrics_.resize(styles.size());
    const std::size_t index = styleIndex >= 0 && static_cast<std::size_t>(styleIndex) < metrics_.size() ? styleIndex : 0;
    StyleMetrics& m = metrics_[index];
    if (!m.ready) {
        m.font = styles.empty() ? view.viewFont_ : styles[index].font;
        m.font.height = RoundAt(m.font.height, zoom_);
        canvas.SetFont(m.font);
        for (int b = 0; b < 256; ++b) {
            const char ch = static_cast<char>(b);
            m.advance[static_cast<std::size_t>(b)] = view.MeasureText(canvas, std::string_view(&ch, 1), zoom_);
        }
        m.height = canvas.TextHeight(" ");
        m.ready = true;
    }
    return m;
}

LineTable::Fitted LineTable::Fit(TEditeur& view, Canvas& canvas, int start, int x, int limit)
{
    const Document& doc = view.document();
    const int L = doc.Length();
    int h = 0;
    int current = doc.StyleIndexOf(start);
    const StyleMetrics* m = &Metrics(view, canvas, current);
    int p = start;
    // A text always has one style entry per character (and one before them).
    for (unsigned char ch; p <= L && (ch = doc.Ch(p)) != CR && x < limit; ++p) {
        const int style = doc.StyleIndexOf(p);
        if (style != current) {
            m = &Metrics(view, canvas, style);
            current = style;
        }
        x += m->advance[ch];
        h = std::max(h, m->height);
    }
    if (p > L) return {std::max(start, L), h, p};
    if (doc.Ch(p) == CR) return {p, h, p};
    if (p == start) h = std::max(h, m->height);
    return {BreakLine(view, start, p, x, limit), h, p};
}

LineTable::Line LineTable::FitTableLine(TEditeur& view, Canvas& canvas, int s, bool& lastLine)
{
    const int L = view.Length();
    const Fitted fit = Fit(view, canvas, s, x0_, limit_);
    Line line;
    line.first = s;
    line.last = fit.last;
    line.height = fit.height;
    const int after = fit.last + (view.Ch(fit.last + 1) == CR ? 1 : 0);
    lastLine = after >= L;
    // The skipped CR and the character after it (which starts the next line, or the end of
    // the text that makes this line the last) were read too.
    line.reach = lastLine ? L + 1 : std::min(std::max(fit.stop, after + 1), L + 1);
    return line;
}

void LineTable::Rebuild(TEditeur& view, Canvas& canvas)
{
    std::vector<Line> lines;
    int s = 1;
    std::int64_t above = 0;
    for (;;) {
        bool lastLine = false;
        Line line = FitTableLine(view, canvas, s, lastLine);
        line.above = above;
        lines.push_back(line);
        above += line.height;
        if (lastLine) break;
        s = line.last + (view.Ch(line.last + 1) == CR ? 1 : 0) + 1;
    }
    lines_.Assign(std::move(lines));
    shiftFrom_ = lines_.size();
    shiftPos_ = shiftAbove_ = 0;
    ++rebuilds_;
}

void LineTable::MoveShiftTo(std::size_t from) const
{
    if (shiftPos_ == 0 && shiftAbove_ == 0) {
        shiftFrom_ = from;
        return;
    }
    // Lines that join the moved ones give the move back; lines that leave them take it.
    for (std::size_t j = from; j < shiftFrom_; ++j) Moved(lines_.Ref(j), -shiftPos_, -shiftAbove_);
    for (std::size_t j = shiftFrom_; j < from && j < lines_.size(); ++j) Moved(lines_.Ref(j), shiftPos_, shiftAbove_);
    shiftFrom_ = from;
}

const std::vector<LineTable::Line>& LineTable::lines() const
{
    MoveShiftTo(lines_.size());
    shiftPos_ = shiftAbove_ = 0;
    return lines_.Flat();
}

bool LineTable::Refit(TEditeur& view, Canvas& canvas, const DocumentEdit& edit)
{
    const int L = view.Length();
    const int delta = edit.inserted - edit.removed;
    // The single line of an empty text is no line of characters: it is simply made again.
    if (lines_.empty() || L == 0 || length_ == 0 || L != length_ + delta) return false;
    const int lo = edit.position;
    const int oldEnd = edit.position + edit.removed;
    const int newEnd = edit.position + edit.inserted;
    const std::size_t count = lines_.size();

    // The first line that read anything at or after the change.
    std::size_t j0 = LineOfChar(lo);
    while (j0 > 0 && LineAt(j0 - 1).reach >= lo) --j0;
    // Old lines that start past the change read only what it left alone.
    std::size_t k = j0;
    {
        std::size_t hi = count;
        while (k < hi) {
            const std::size_t mid = k + (hi - k) / 2;
            if (LineAt(mid).first < oldEnd)
                k = mid + 1;
            else
                hi = mid;
        }
    }

    fresh_.clear();
    const Line start = LineAt(j0);
    int s = start.first;
    std::int64_t above = start.above;
    bool rejoined = false;
    for (;;) {
        bool lastLine = false;
        Line line = FitTableLine(view, canvas, s, lastLine);
        line.above = above;
        fresh_.push_back(line);
        above += line.height;
        if (lastLine) break;
        s = line.last + (view.Ch(line.last + 1) == CR ? 1 : 0) + 1;
        if (s >= newEnd) {
            const int old = s - delta;
            while (k < count && LineAt(k).first < old) ++k;
            if (k < count && LineAt(k).first == old) {
                rejoined = true;
                break;
            }
        }
    }

    const std::size_t end = rejoined ? k : count;
    const std::int64_t shift = rejoined ? above - LineAt(k).above : 0;
    // The lines from j0 on are the moved ones while they are replaced; the fresh ones hold
    // their own values, and the lines after them take the move of this edit too.
    MoveShiftTo(j0);
    lines_.Erase(j0, end - j0);
    lines_.Insert(j0, std::span<const Line>(fresh_.data(), fresh_.size()));
    shiftFrom_ = j0 + fresh_.size();
    shiftPos_ += delta;
    shiftAbove_ += shift;
    ++refits_;
    lastRefitLines_ = fresh_.size();
    return true;
}

void LineTable::Update(TEditeur& view, Canvas& canvas, double z, int x0, int limit)
{
    CheckMetrics(view, canvas, z);
    const Document& doc = view.document();
    if (linesBuilt_ && x0_ == x0 && limit_ == limit) {
        if (revision_ == doc.revision()) return;
        DocumentEdit edit;
        if (doc.ChangesSince(revision_, edit) && (edit.Empty() || Refit(view, canvas, edit))) {
            revision_ = doc.revision();
            length_ = doc.Length();
            return;
        }
    }
    x0_ = x0;
    limit_ = limit;
    Rebuild(view, canvas);
    linesBuilt_ = true;
    revision_ = doc.revision();
    length_ = doc.Length();
}

std::size_t LineTable::LineOfChar(int i) const
{
    std::size_t lo = 0;
    std::size_t hi = lines_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (LineAt(mid).last < i)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == lines_.size()) return lines_.size() - 1;
    return lo;
}

std::size_t LineTable::LineAtY(int Y, int y0, int lineSpacing) const
{
    // The band of line j ends at its top plus its height plus the spacing; those ends grow
    // with j, so the first band that ends below Y is found by bisection.
    std::size_t lo = 0;
    std::size_t hi = lines_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const Line line = LineAt(mid);
        const std::int64_t next = Top(line, mid, y0, lineSpacing) + line.height + lineSpacing;
        if (Y < next)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
