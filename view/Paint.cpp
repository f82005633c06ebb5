// Painting of the reading view: background, guides, the styled text, the selection and the
// caret (both by XOR inversion, so that drawing them twice restores the pixels), the cut
// marks of preparation mode, and in work mode the reading marker, the segment being read,
// the stop points, the progressive rewriting and the fading around the pointer's line, and
// within the segment the word being heard, when the user follows it.
//
// Every paint draws everything; the host clips the drawing to what needs repainting.
// Lines that lie wholly outside the view are not drawn at all, nor the cut marks that cannot
// reach into it, which is invisible on screen: a paint costs what the view shows, not the
// length of the text or the number of its cuts.
#include "view/Layout.h"
#include "view/Editor.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using platform::BrushStyle;
using platform::Canvas;
using platform::PenStyle;
using platform::Rect;

namespace {

constexpr platform::Color kGuideLeft = platform::MakeColor(0, 255, 0);
constexpr platform::Color kGuideRight = platform::MakeColor(255, 0, 0);
constexpr platform::Color kMarkColor = platform::MakeColor(255, 0, 0);

}  // namespace

void TEditeur::Paint() { PaintView(); }

bool TEditeur::HasLineToDraw(int s) const
{
    // A line that holds only the closing CR has nothing to draw; a last character that is not
    // a CR (the closing CR was deleted) makes a line of its own.
    const int L = Length();
    return s < L || (s == L && Ch(L) != CR);
}

void TEditeur::PaintView()
{
    Canvas& canvas = ViewCanvas();
    ClearView();
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.color = platform::clBlack;
    DrawText({MarginPx(), TopPx()}, WidthLimit(), settings_.zoom, canvas);
    if (reading_.workMode == 0) {
        if (!printing_) {
            Rect r;
            if (Length() > 0) {
                r = CharRect(sel_.caret);
            } else {
                // An empty text puts the caret where typing starts: the top of the first line,
                // in the base font (or the view's font before any text was set).
                SetCharFont(canvas, 1, settings_.zoom);
                r = {MarginPx(), TopPx(), MarginPx(), TopPx() + canvas.TextHeight("I")};
            }
            const int height = canvas.TextHeight("I");
            sel_.caretBox = {r.left, r.bottom - height, canvas.TextWidth("M") / 8 + 1, height};
        }
        if (sel_.caret > 0) ToggleCaret();
        DrawCutMarks();
    } else {
        DrawReadingMarker();
    }
    canvas.brush.color = settings_.backColor;
    canvas.pen.color = platform::clBlack;
}

void TEditeur::ClearView()
{
    Canvas& canvas = ViewCanvas();
    const platform::Size size = host_.ClientSize();
    canvas.copyMode = platform::CopyMode::Copy;
    canvas.brush = {settings_.backColor, BrushStyle::Solid};
    canvas.pen.style = PenStyle::Clear;
    canvas.FillRect({0, 0, size.width, size.height});
    DrawGuides();
}

void TEditeur::DrawGuides()
{
    if (!settings_.guidesVisible) return;
    Canvas& canvas = ViewCanvas();
    const platform::Size size = host_.ClientSize();
    const int m = MarginPx();
    canvas.pen.style = PenStyle::Clear;
    canvas.brush = {kGuideLeft, BrushStyle::Solid};
    canvas.FillRect({0, 0, m - 3, size.height});
    canvas.brush = {kGuideRight, BrushStyle::Solid};
    canvas.FillRect({size.width - m + 3, 0, size.width, size.height});
}

void TEditeur::ToggleCaret()
{
    Canvas& canvas = ViewCanvas();
    canvas.copyMode = platform::CopyMode::Xor;
    const Rect box{sel_.caretBox.left, sel_.caretBox.top, sel_.caretBox.left + sel_.caretBox.width, sel_.caretBox.top + sel_.caretBox.height};
    canvas.CopyRect(box, inversionBitmap_, {0, 0, inversionBitmap_.width, inversionBitmap_.height});
    canvas.copyMode = platform::CopyMode::Copy;
}

void TEditeur::DrawText(platform::Point origin, int limit, double z, Canvas& canvas)
{
    const int L = Length();
    if (L == 0) return;
    if (layoutPath_ == LayoutPath::PlainWalk) {
        int s = 1;
        int y = origin.y;
        do {
            const LineFit fit = FitLine(s, origin.x, limit, z, canvas);
            DrawLineRange(s, fit.last, z, canvas, y + fit.height, origin.x);
            y += fit.height + settings_.lineSpacing;
            s = fit.last + 1 + (Ch(fit.last + 1) == CR ? 1 : 0);
        } while (HasLineToDraw(s));
    } else {
        LineTable& table = Lines(canvas, z, origin.x, limit);
        const bool onScreen = &canvas == &ViewCanvas();
        const int viewHeight = host_.ClientSize().height;
        // On the screen, from the first line whose box (and a frame's pixels) reaches into it.
        const std::size_t count = table.LineCount();
        const std::size_t from = onScreen ? table.LineAtY(-5 + settings_.lineSpacing, origin.y, settings_.lineSpacing) : 0;
        for (std::size_t j = from; j < count; ++j) {
            const LineTable::Line line = table.LineAt(j);
            if (j > 0 && !HasLineToDraw(line.first)) break;
            const std::int64_t top = LineTable::Top(line, j, origin.y, settings_.lineSpacing);
            const std::int64_t bottom = top + line.height;
            if (onScreen) {
                // Frames and underlines reach a pixel or two beyond the line's box.
                if (bottom + 4 < 0) continue;
                if (top - 4 > viewHeight) break;
            }
            DrawLineRange(line.first, line.last, z, canvas, static_cast<int>(bottom), origin.x);
        }
    }
    if (reading_.workMode == 1 && reading_.scanning) DrawStopPoints(origin, limit, z, canvas);
}

void TEditeur::DrawLineRange(int first, int last, double z, Canvas& canvas, int bottom, int x)
{
    if (styles().empty()) return;
    const WorkOptions& options = services_.workOptions;
    if (reading_.workMode == 1 && reading_.scanning && options.rewriteText) last = std::min(last, reading_.segLast);

    struct Props {
        int style = 0;
        bool selected = false;
        bool inSegment = false;
        bool inStopPoint = false;
        bool inSpokenWord = false;
        bool operator==(const Props&) const = default;
    };
    const auto propsOf = [&](int k) {
        Props p;
        p.style = StyleIndexOf(k);
        p.selected = sel_.selLength > 0 && sel_.selStart <= k && k < sel_.selStart + sel_.selLength;
        p.inSegment = reading_.scanning && reading_.segFirst <= k && k <= reading_.segLast;
        p.inStopPoint = reading_.workMode == 1 && IsInStopPoint(k);
        p.inSpokenWord = p.inSegment && reading_.spokenFirst > 0 && reading_.spokenFirst <= k && k <= reading_.spokenLast;
        return p;
    };

    std::string run;
    Props runProps;
    // The style of the run drawn before on this line, and of the one after: a frame runs on
    // through neighbours whose entries differ only in their letters' colour (coloured
    // syllables or sounds), without a side between them.
    int before = -1;
    const auto flush = [&](int after) {
        // A run that holds only a CR has nothing to draw (a frame round nothing would be a bar).
        if (run.empty()) return;
        const StyleEntry& entry = styles()[static_cast<std::size_t>(runProps.style)];
        const auto joins = [&](int other) {
            return other >= 0 && other != runProps.style && SameButLetterColour(entry, styles()[static_cast<std::size_t>(other)]);
        };
        DrawRun(entry, run, x, bottom, z, canvas, runProps.selected, runProps.inSegment, runProps.inStopPoint,
                runProps.inSpokenWord, joins(before), joins(after));
        x += MeasureText(canvas, run, z);
        run.clear();
        before = runProps.style;
    };
    for (int k = first; k <= last; ++k) {
        const Props p = propsOf(k);
        if (k == first) {
            runProps = p;
        } else if (!(p == runProps)) {
            // The next run's first character is on this line and is drawn: a CR is not.
            flush(k <= Length() && Ch(k) != CR ? p.style : -1);
            runProps = p;
        }
        if (k >= 1 && k <= Length() && Ch(k) != CR) run += static_cast<char>(Ch(k));
    }
    flush(-1);
}

bool TEditeur::SameButLetterColour(const StyleEntry& a, const StyleEntry& b)
{
    return a.frame && b.frame && a.color == b.color && a.highlight == b.highlight && a.underline == b.underline &&
           a.font.name == b.font.name && a.font.Size() == b.font.Size() && a.font.height == b.font.height &&
           (a.font.style & 0x0F) == (b.font.style & 0x0F);
}

void TEditeur::DrawRun(const StyleEntry& entry, std::string_view s, int x, int bottom, double z, Canvas& canvas,
                       bool selected, bool inSegment, bool inStopPoint, bool inSpokenWord, bool frameGoesOnLeft,
                       bool frameGoesOnRight)
{
    const WorkOptions& options = services_.workOptions;
    platform::Font font = entry.font;
    font.height = platform::RoundHalfEven(font.height * z);
    canvas.SetFont(font);

    canvas.brush = entry.highlight ? platform::Brush{entry.color, BrushStyle::Solid}
                                   : platform::Brush{entry.color, BrushStyle::Clear};
    const bool scanned = reading_.workMode == 1 && reading_.scanning && inSegment;
    if (scanned) canvas.brush = {inSpokenWord ? SpokenWordColor() : options.scanColor, BrushStyle::Solid};
    const bool stopped = reading_.workMode == 1 && inStopPoint;
    // A stop point over the teacher's highlight keeps the highlight and shows itself as a
    // band along the bottom of the line.
    const bool stopBand = stopped && entry.highlight;
    if (stopped && !stopBand) canvas.brush = {options.suspendColor, BrushStyle::Solid};
    if (reading_.workMode == 1 && options.readingMode == 1 && !reading_.hoverSuspended &&
        (bottom <= reading_.hoverLineTop || bottom > reading_.hoverLineBottom))
        canvas.SetFontColor(FadeColor(font.color, entry.color));

    const int th = canvas.TextHeight(s);
    const int w = MeasureText(canvas, s, z);
    if (stopBand) {
        const int band = std::max(3, th / 4);
        canvas.brush = {entry.color, BrushStyle::Solid};
        canvas.FillRect({x, bottom - th, x + w, bottom - band});
        canvas.brush = {options.suspendColor, BrushStyle::Solid};
        canvas.FillRect({x, bottom - band, x + w, bottom});
        canvas.brush.style = BrushStyle::Clear;
    } else if ((scanned || stopped) && settings_.wordSpacing != 0) {
        // The spaces widened by the word spacing are not drawn: the segment's colour is laid
        // under the whole run first, so that it is one band, spaces included.
        canvas.FillRect({x, bottom - th, x + w, bottom});
    }
    DrawSpacedText(canvas, x, bottom - th, s, z);

    // Two pixels of the screen: on a page, two pixels scaled like the text, or the printer's
    // fine lines would all but vanish (and would in a preview of the page).
    const int pw = printing_ && settings_.zoom > 0 ? std::max(2, platform::RoundHalfEven(2 * z / settings_.zoom)) : 2;
    if (entry.underline) {
        canvas.pen = {entry.color, PenStyle::Solid, pw};
        canvas.MoveTo(x, bottom - pw);
        canvas.LineTo(x + w, bottom - pw);
    }
    if (entry.frame) {
        canvas.pen = {entry.color, PenStyle::Solid, pw};
        if (!frameGoesOnLeft && !frameGoesOnRight) {
            canvas.MoveTo(x, bottom - pw);
            canvas.LineTo(x + w, bottom - pw);
            canvas.LineTo(x + w, bottom - th);
            canvas.LineTo(x, bottom - th);
            canvas.LineTo(x, bottom - pw);
        } else {
            // The bottom and the top, and only the sides where the frame ends.
            canvas.MoveTo(x, bottom - pw);
            canvas.LineTo(x + w, bottom - pw);
            canvas.MoveTo(x, bottom - th);
            canvas.LineTo(x + w, bottom - th);
            if (!frameGoesOnRight) {
                canvas.MoveTo(x + w, bottom - pw);
                canvas.LineTo(x + w, bottom - th);
            }
            if (!frameGoesOnLeft) {
                canvas.MoveTo(x, bottom - th);
                canvas.LineTo(x, bottom - pw);
            }
        }
    }
    if (selected) {
        canvas.copyMode = platform::CopyMode::Xor;
        canvas.CopyRect({x, bottom - th, x + w, bottom - 2}, inversionBitmap_,
                        {0, 0, inversionBitmap_.width, inversionBitmap_.height});
        canvas.copyMode = platform::CopyMode::Copy;
    }
}

void TEditeur::DrawSpacedText(Canvas& canvas, int x, int y, std::string_view s, double z)
{
    if (settings_.wordSpacing == 0) {
        canvas.TextOut(x, y, s);
        return;
    }
    // Spaces are not drawn: the gaps between words keep what was under them.
    const int step = canvas.TextWidth(" ") + platform::RoundHalfEven(settings_.wordSpacing * z);
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            x += step;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        const std::string_view word = s.substr(i, j - i);
        canvas.TextOut(x, y, word);
        x += canvas.TextWidth(word);
        i = j;
    }
}

platform::Color TEditeur::FadeColor(platform::Color fontColor, platform::Color target) const
{
    // Settings read from a file may hold any value; beyond 0..20 the colour would leave the
    // range of a channel, so the factor is kept between "unchanged" and "the target colour".
    const double t = std::clamp(services_.workOptions.occultation / 20.0, 0.0, 1.0);
    const platform::Color from = platform::ColorToRGB(fontColor);
    const platform::Color to = platform::ColorToRGB(target);
    const auto mix = [t](int a, int b) { return platform::RoundHalfEven(t * (b - a) + a); };
    return platform::MakeColor(mix(platform::RedOf(from), platform::RedOf(to)),
                               mix(platform::GreenOf(from), platform::GreenOf(to)),
                               mix(platform::BlueOf(from), platform::BlueOf(to)));
}

platform::Color TEditeur::SpokenWordColor() const
{
    // Each channel at 60 %: aqua becomes a teal and yellow an olive that black text still
    // reads on, and the word stands out from the rest of its segment.
    const platform::Color c = platform::ColorToRGB(services_.workOptions.scanColor);
    const auto dark = [](int v) { return platform::RoundHalfEven(v * 0.6); };
    return platform::MakeColor(dark(platform::RedOf(c)), dark(platform::GreenOf(c)), dark(platform::BlueOf(c)));
}

void TEditeur::DrawCutMarks()
{
    Canvas& canvas = ViewCanvas();
    canvas.copyMode = platform::CopyMode::Copy;
    const auto draw = [&](const Cut& cut) {
        const Rect r = CharRect(cut.position);
        // The outline is always one pixel wide, whatever was drawn before.
        canvas.pen = {kMarkColor, PenStyle::Solid, 1};
        canvas.brush = {kMarkColor, BrushStyle::Solid};
        canvas.Rectangle({r.left, r.top, platform::RoundHalfEven(cut.markWidth * settings_.zoom + r.left),
                          platform::RoundHalfEven(cut.markHeight * settings_.zoom + r.top)});
    };
    if (layoutPath_ == LayoutPath::PlainWalk || Length() == 0) {
        for (const Cut& cut : cuts()) draw(cut);
        return;
    }
    // Only the cuts of the lines in view: a mark stands from the top of its character's line
    // down by its own height, so the lines from the tallest mark's height above the view
    // down to its bottom hold every mark that can show. They are drawn in list order, as all
    // of them would be.
    const int height = host_.ClientSize().height;
    const int y0 = TopPx();
    LineTable& table = Lines(canvas, settings_.zoom, MarginPx(), WidthLimit());
    const std::size_t count = table.LineCount();
    const double reach = std::min(static_cast<double>(doc_.CutMarkHeightBound()) * settings_.zoom + 1.0, 1e9);
    const std::size_t top = table.LineAtY(-static_cast<int>(reach), y0, settings_.lineSpacing);
    if (top >= count) return;
    const std::size_t bottom = std::min(table.LineAtY(height, y0, settings_.lineSpacing), count - 1);
    // From the character after the line before (a CR it skipped shows on this line); the
    // first line's cuts include those before its first character (position 0 and below).
    const int first = top == 0 ? std::numeric_limits<int>::min() : table.LineAt(top - 1).last + 1;
    const int last = bottom + 1 >= count ? std::numeric_limits<int>::max() : table.LineAt(bottom + 1).first - 1;
    std::vector<std::pair<int, Cut>> shown;
    for (int r = doc_.FirstCutFrom(first); r < doc_.CutCount(); ++r) {
        const Cut cut = doc_.CutByRank(r);
        if (cut.position > last) break;
        shown.emplace_back(doc_.CutIndexByRank(r), cut);
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, cut] : shown) draw(cut);
}

void TEditeur::DrawReadingMarker()
{
    Canvas& canvas = ViewCanvas();
    const Rect& r = reading_.markerRect;
    const int left = r.left + 1;
    const int base = r.bottom - 2;
    const int w = r.right - r.left - 2;
    const int a = (r.bottom - r.top) / 6;
    const int half = a / 2;
    const int tipX = left + w;
    const int tipY = base - half;
    const int barbX = left + (2 * w) / 3;
    canvas.pen = {kMarkColor, PenStyle::Solid, 2};
    canvas.MoveTo(left, base - half);
    canvas.LineTo(tipX, tipY);
    canvas.LineTo(barbX, base - a);
    canvas.MoveTo(tipX, tipY);
    canvas.LineTo(barbX, base);
}

bool TEditeur::IsInStopPoint(int k) const
{
    return std::any_of(reading_.stopPoints.begin(), reading_.stopPoints.end(),
                       [k](const StopPoint& sp) { return sp.first <= k && k <= sp.last; });
}

void TEditeur::MarkStopPoints(bool add, int first, int last)
{
    if (first > last) return;
    const WorkOptions& options = services_.workOptions;
    Canvas& canvas = ViewCanvas();
    int a = first;
    int b = 0;
    do {
        const Rect r = CharRect(a);
        b = std::min(FitLine(a, r.left, WidthLimit(), settings_.zoom, canvas).last, last);
        const Rect rr = RangeRect(a, b);
        if (!options.rewriteText || options.highlightLastWord) {
            const StopPoint sp{a, b};
            if (add) {
                reading_.stopPoints.push_back(sp);
            } else {
                const auto it = std::find(reading_.stopPoints.begin(), reading_.stopPoints.end(), sp);
                if (it != reading_.stopPoints.end()) reading_.stopPoints.erase(it);
            }
        }
        host_.InvalidateRect(rr);
        a = b + 1;
    } while (b < last);
}

void TEditeur::DrawStopPoints(platform::Point origin, int limit, double z, Canvas& canvas)
{
    const WorkOptions& options = services_.workOptions;
    const int dx = origin.x - platform::RoundHalfEven(settings_.leftMargin * z);
    const int dy = origin.y - platform::RoundHalfEven(settings_.topMargin * z);
    for (const StopPoint& sp : reading_.stopPoints) {
        const Rect rect = LayoutRangeRect(sp.first, sp.last, limit, z, canvas).Translated(dx, dy);
        canvas.brush = {options.suspendColor, BrushStyle::Solid};
        canvas.FillRect(rect);
        DrawLineRange(sp.first, sp.last, z, canvas, rect.bottom, rect.left);
    }
}
