// The word processor's caret keys of preparation mode: Home and End on the line shown, Ctrl
// with Home and End on the whole text, Page up and Page down, Ctrl with the arrows from word
// to word, each with Shift to extend the selection; "Tout sélectionner"; the wheel's
// scrolling and the scrolling that keeps the caret in sight.
//
// Invariants: the caret never goes after the final CR (LastCaret); a selection made with the
// keys keeps one fixed end, the other being the caret; scrolling stays within the scroll
// bar's range (the bar clamps).
#include "view/Editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::Rect;

bool TEditeur::IsWordChar(unsigned char ch)
{
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
    // Š Œ Ž š œ ž Ÿ, ª µ º, and the accented letters but × and ÷.
    switch (ch) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return ch >= 0xC0 && ch != 0xD7 && ch != 0xF7;
    }
}

int TEditeur::LastCaret() const { return Length(); }

int TEditeur::LineStartOf(int p)
{
    const int L = Length();
    if (L == 0) return 1;
    p = std::clamp(p, 1, L);
    const Rect r = CharRect(p);
    // One pixel into the line's first character: the left margin itself answers with the
    // line before.
    const int q = PosAtPoint(MarginPx() + 1, (r.top + r.bottom) / 2);
    return q >= 1 && q <= p ? q : p;
}

int TEditeur::LineEndOf(int p)
{
    const int L = Length();
    if (L == 0) return 1;
    p = std::clamp(p, 1, L);
    const Rect r = CharRect(p);
    int q = PosAtPoint(std::numeric_limits<int>::max() / 2, (r.top + r.bottom) / 2);
    if (q < p) return p;
    // Right of a line: its CR, or the first character of the next line. A line broken at a
    // space ends before that space, which is not seen; any other ends after its last character.
    if (q <= L && Ch(q) != '\r' && q - 1 >= p && Ch(q - 1) == ' ') --q;
    return std::min(q, LastCaret());
}

int TEditeur::WordStartAfter(int p) const
{
    const int L = Length();
    int i = std::max(p, 1);
    if (i > L) return LastCaret();
    // The rest of the word, or one character that is not a word's; then the spaces.
    if (IsWordChar(Ch(i))) {
        while (i <= L && IsWordChar(Ch(i))) ++i;
    } else if (Ch(i) != ' ') {
        ++i;
    }
    while (i <= L && Ch(i) == ' ') ++i;
    return std::min(i, LastCaret());
}

int TEditeur::WordStartBefore(int p) const
{
    int i = std::min(p, Length() + 1);
    while (i > 1 && Ch(i - 1) == ' ') --i;
    if (i > 1 && IsWordChar(Ch(i - 1))) {
        while (i > 1 && IsWordChar(Ch(i - 1))) --i;
    } else if (i > 1) {
        --i;
    }
    return std::max(i, 1);
}

void TEditeur::MoveCaretTo(int p, bool extend)
{
    if (Length() == 0) return;
    p = std::clamp(p, 1, LastCaret());
    if (!extend) {
        // As a click there: no selection, and a drag or a double click starts from there.
        SetSelLength(0);
        SetSelStart(p);
        SetCaret(p);
        return;
    }
    int anchor = sel_.caret;
    if (sel_.selLength > 0 && sel_.caret == sel_.selStart + sel_.selLength) anchor = sel_.selStart;
    else if (sel_.selLength > 0 && sel_.caret == sel_.selStart) anchor = sel_.selStart + sel_.selLength;
    sel_.selStart = std::min(anchor, p);
    sel_.selLength = std::abs(p - anchor);
    sel_.selAnchor = anchor;
    sel_.caret = p;
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::MovePage(bool down, bool extend)
{
    if (Length() == 0) return;
    const Rect r = CharRect(sel_.caret);
    const int x = r.left + 1;
    const int y = (r.top + r.bottom) / 2;
    const int before = host_.ScrollPosition();
    // Down no further than brings the text's end to the view's bottom.
    int target = before - ScrollPage();
    if (down) {
        const Rect end = CharRect(Length());
        const int more = static_cast<int>(std::ceil((end.bottom - host_.ClientSize().height) / (10.0 * settings_.zoom)));
        target = before + std::clamp(more, 0, ScrollPage());
    }
    host_.SetScrollPosition(target);
    // The text moved under the caret's place on the screen; where it could not move, the
    // caret goes a view's height.
    const int targetY = host_.ScrollPosition() != before ? y : y + (down ? 1 : -1) * host_.ClientSize().height;
    int q = PosAtPoint(x, targetY);
    // Above the text: its start; below it: its end.
    if (q == -1) q = 1;
    else if (targetY >= RangeRect(Length(), Length()).bottom + settings_.lineSpacing) q = LastCaret();
    MoveCaretTo(q, extend);
    ScrollToCaret();
}

void TEditeur::SelectAll()
{
    const int L = Length();
    if (L == 0) return;
    const int last = Ch(L) == '\r' ? L - 1 : L;
    sel_.selStart = 1;
    sel_.selAnchor = 1;
    sel_.selLength = last;
    SetCaret(std::min(last + 1, LastCaret()));
    host_.Invalidate();
    RaiseStateChanged();
}

std::string TEditeur::SelectedText() const
{
    if (sel_.selLength <= 0) return {};
    const int first = std::max(sel_.selStart, 1);
    const int last = std::min(sel_.selStart + sel_.selLength - 1, Length());
    if (first > last) return {};
    return text().substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

void TEditeur::ScrollToCaret()
{
    if (Length() == 0) return;
    const Rect r = CharRect(std::clamp(sel_.caret, 1, Length()));
    const int height = host_.ClientSize().height;
    const double step = 10.0 * settings_.zoom;
    const int position = host_.ScrollPosition();
    if (r.top < 0) {
        host_.SetScrollPosition(position - static_cast<int>(std::ceil(-r.top / step)));
    } else if (r.bottom > height) {
        // A line taller than the view shows its top.
        const int down = static_cast<int>(std::ceil((r.bottom - height) / step));
        const int most = static_cast<int>(std::floor(r.top / step));
        host_.SetScrollPosition(position + std::max(0, std::min(down, most)));
    }
}

int TEditeur::LinePixels()
{
    platform::Canvas& canvas = ViewCanvas();
    const platform::Font previous = canvas.GetFont();
    platform::Font base = styles().empty() ? viewFont_ : styles().front().font;
    base.height = platform::RoundHalfEven(base.height * settings_.zoom);
    canvas.SetFont(base);
    const int line = canvas.TextHeight("I") + settings_.lineSpacing;
    canvas.SetFont(previous);
    return std::max(1, line);
}

void TEditeur::ScrollByPixels(double pixels)
{
    // What was left over counts only while the wheel alone moved the view, and in the same
    // direction: the first notch after the bar was moved, or back the other way, is whole.
    if (host_.ScrollPosition() != wheelPosition_ || (wheelRest_ < 0) != (pixels < 0)) wheelRest_ = 0;
    wheelRest_ += pixels;
    const double step = 10.0 * settings_.zoom;
    const int steps = static_cast<int>(std::trunc(wheelRest_ / step));
    wheelPosition_ = host_.ScrollPosition();
    if (steps == 0) return;
    wheelRest_ -= steps * step;
    const int before = host_.ScrollPosition();
    host_.SetScrollPosition(before + steps);
    // At either end of the range nothing is kept: the way back starts at once.
    if (host_.ScrollPosition() == before) wheelRest_ = 0;
    wheelPosition_ = host_.ScrollPosition();
}
