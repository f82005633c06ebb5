// The pointer in the reading view: in preparation mode a press places the caret, a drag
// selects and a double click selects a word; in work mode a press chooses where the next
// scan starts and, in pointer reading, the word under the pointer is read. Also the caret
// and selection setters, and vertical scrolling.
#include "platform/Messages.h"
#include "view/Editor.h"

#include <algorithm>
#include <cmath>

using platform::Rect;

void TEditeur::MouseDown(platform::MouseButton, platform::Shift, int X, int Y)
{
    if (reading_.workMode == 1) {
        SetReadingStart(PosAtPoint(X, Y));
        return;
    }
    // The second press of a double click leaves the word it selected alone.
    if (sel_.dblClickPending) return;
    const int pos = PointerPos(X, Y);
    sel_.selAnchor = pos;
    SetSelStart(pos);
}

void TEditeur::MouseMove(platform::Shift shift, int X, int Y)
{
    if (!keysToView_) return;
    if (reading_.workMode == 0) {
        if (shift & platform::ssLeft) DragTo(PointerPos(X, Y));
    } else if (services_.workOptions.readingMode == 1) {
        HoverAt(X, Y);
    }
}

void TEditeur::MouseUp(platform::MouseButton, platform::Shift, int X, int Y)
{
    if (!keysToView_ || reading_.workMode != 0) return;
    if (sel_.dblClickPending) {
        sel_.dblClickPending = false;
        return;
    }
    DragTo(PointerPos(X, Y));
}

int TEditeur::PointerPos(int X, int Y)
{
    const int pos = PosAtPoint(X, Y);
    const int L = Length();
    // Below the last line the layout answers with the last character before the closing CR;
    // the caret goes after it, where the text goes on.
    if (L > 0 && pos == L - 1 && Y >= RangeRect(L, L).bottom + settings_.lineSpacing) return LastCaret();
    return pos;
}

void TEditeur::DragTo(int pos)
{
    // The selection runs between the caret positions of the press and of the pointer,
    // whichever is first: a drag to the left selects from the character under the pointer up
    // to the one before where the drag began. The caret stands after the selection.
    const int first = std::min(pos, sel_.selAnchor);
    const int length = std::abs(pos - sel_.selAnchor);
    if (first == sel_.selStart) {
        SetSelLength(length);
        return;
    }
    sel_.selStart = first;
    sel_.selLength = length;
    if (length > 0) SetCaret(first + length);
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::Click() { RaiseFocusWanted(); }

void TEditeur::DblClick()
{
    if (reading_.workMode != 0) return;
    sel_.dblClickPending = true;
    SelectWord();
}

void TEditeur::SetCaret(int p)
{
    if (p == sel_.caret || p < 1 || p > Length()) return;
    sel_.caret = p;
    host_.Invalidate();
}

void TEditeur::PlaceReadingState(const ReadingState& state)
{
    reading_ = state;
}

void TEditeur::PlaceSettings(const ViewSettings& settings)
{
    settings_ = settings;
}

void TEditeur::PlaceSelection(const Selection& selection)
{
    sel_ = selection;
}

void TEditeur::SetSelStart(int p)
{
    if (p == sel_.selStart) return;
    sel_.selStart = p;
    sel_.selAnchor = p;  // a drag that follows extends from the new start
    sel_.selLength = 0;
    SetCaret(p);
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::SetSelLength(int n)
{
    if (n == sel_.selLength) return;
    if (n >= 0) {
        sel_.selLength = n;
        if (n > 0) SetCaret(sel_.selStart + n);
    } else {
        // The -n characters before selStart: the selection ends where it started.
        sel_.selStart += n;
        sel_.selLength = -n;
        SetCaret(sel_.selStart + sel_.selLength);
    }
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::SelectWord()
{
    const int L = Length();
    const int i = sel_.selStart;
    if (i < 1 || i > L || IsBreakChar(Ch(i))) return;
    int a = i;
    while (a > 0 && !IsBreakChar(Ch(a))) --a;
    int b = i;
    while (b <= L && !IsBreakChar(Ch(b))) ++b;
    SetSelStart(a + 1);
    SetSelLength(b - a - 1);
}

void TEditeur::HoverAt(int X, int Y)
{
    if (reading_.hoverSuspended && X < MarginPx()) reading_.hoverSuspended = false;
    if (!reading_.hoverSuspended) HoverRead(X, Y);
}

void TEditeur::HoverRead(int X, int Y)
{
    // A word being spoken is never interrupted, and no word is queued behind it.
    const WorkOptions& options = services_.workOptions;
    SpeechOutput& speech = services_.speech;
    if (options.vocalisation && speech.Speaking()) return;
    const int i = PosAtPoint(X, Y);
    if (i == 0) return;
    if (i >= 1 && reading_.hoverLineTop >= 0 && CharRect(i).top != reading_.hoverLineTop) return;
    if (i == -1 || IsBreakChar(Ch(i))) {
        if (reading_.hoverFirst > 0) RefreshRange(reading_.hoverFirst, reading_.hoverLast);
        reading_.hoverFirst = 0;
        reading_.hoverLast = 0;
        if (i == -1) {
            reading_.hoverSuspended = true;
            reading_.hoverLineTop = -1;
            host_.Invalidate();
        }
        return;
    }
    const int L = Length();
    int start = i;
    while (start > 1 && !IsBreakChar(Ch(start - 1))) --start;
    int end = i;
    while (end < L && !IsBreakChar(Ch(end + 1))) ++end;
    if (start == reading_.hoverFirst) return;
    if (reading_.hoverFirst > 0) RefreshRange(reading_.hoverFirst, reading_.hoverLast);
    reading_.hoverFirst = start;
    reading_.hoverLast = end;
    if (reading_.hoverLineTop == -1) {
        const Rect r = CharRect(start);
        reading_.hoverLineTop = r.top;
        reading_.hoverLineBottom = r.bottom;
        // The other lines fade before the word is spoken.
        host_.Invalidate();
        platform::ProcessMessages();
    }
    RefreshRange(start, end);
    if (options.vocalisation && !speech.Speaking())
        speech.Speak(doc_.Substr(start, end - start + 1));
}

void TEditeur::ScrollTo(int position)
{
    settings_.topMargin = 20 - 10 * position;
    reading_.markerRect = CharRect(reading_.readingStart + 1);
    host_.Invalidate();
}

bool TEditeur::ScrollToShow(const Rect& r)
{
    if (r.bottom <= host_.ClientSize().height) return false;
    // The scroll bar clamps to its range and calls ScrollTo only when its position changes.
    host_.SetScrollPosition(host_.ScrollPosition() + (r.bottom - r.top) / 10);
    reading_.markerRect = CharRect(reading_.readingStart + 1);
    return true;
}

int TEditeur::ScrollPage()
{
    // A page keeps one line of the old view in sight, so that the eye finds its place again.
    const int line = LinePixels();
    const int page = static_cast<int>((host_.ClientSize().height - line) / (10.0 * settings_.zoom));
    return std::max(1, page);
}

int TEditeur::ScrollRange()
{
    const int position = host_.ScrollPosition();
    if (Length() == 0) return std::max(100, position);
    const Rect last = CharRect(Length());
    const int height = host_.ClientSize().height;
    if (last.bottom <= height) return std::max(100, position);
    const int more = static_cast<int>(std::ceil((last.bottom - height) / (10.0 * settings_.zoom)));
    return std::max(100, position + more);
}

void TEditeur::RefreshRange(int first, int last)
{
    if (Length() == 0 || first > last) return;
    platform::Canvas& canvas = ViewCanvas();
    int a = first;
    int b = 0;
    do {
        const Rect r = CharRect(a);
        b = std::min(FitLine(a, r.left, WidthLimit(), settings_.zoom, canvas).last, last);
        Rect rr = RangeRect(a, b);
        if (ScrollToShow(rr)) rr = RangeRect(a, b);
        host_.InvalidateRect(rr);
        a = b + 1;
    } while (b < last);
}
