/*
 * Keeps the view's settings, paints its background and guides, blinks the caret and times the
 * waits of guided reading. The setters refuse an unchanged or out-of-range value, then store the
 * new one and ask the host for a repaint, so drawing happens later through Paint. Timer ticks,
 * clicks and scroll changes arrive from outside; clicks are passed on through an optional hook.
 * WaitOrStop runs messages while it waits, so other handlers can change the view's fields before
 * it returns.
 */
#include "view/uEditeur.h"

#include "platform/Messages.h"

using platform::Rect;

TEditeur::TEditeur(ViewHost& host) : host_(host)
{
    styles.clear();
    caretTimer = host_.CreateTimer();
    caretTimer->SetEnabled(false);
    caretTimer->SetInterval(kCaretInterval);
    caretTimer->onTimer = [this] { CaretTimerTick(); };
}

TEditeur::~TEditeur()
{
    // The timer's handler captures this, so it is detached before the members it uses are
    // destroyed.
    if (caretTimer) {
        caretTimer->SetEnabled(false);
        caretTimer->onTimer = nullptr;
    }
}

// Halves go to the even neighbour: at zoom 1.5, 3 gives 4.5 and becomes 4, while 5 gives 7.5 and
// becomes 8.
int TEditeur::Zoomed(double v) const { return platform::RoundHalfEven(v * zoom); }

void TEditeur::RaiseStateChanged()
{
    if (OnStateChanged) OnStateChanged(*this);
}

void TEditeur::RaiseReadingStateChanged()
{
    if (OnReadingStateChanged) OnReadingStateChanged(*this);
}

void TEditeur::RaiseFocusWanted()
{
    if (OnFocusWanted) OnFocusWanted(*this);
}

void TEditeur::SetZoom(double z)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(z > 0.2 && z < 10.0) || z == zoom) return;
    zoom = z;
    host_.Invalidate();
}

void TEditeur::SetLineSpacing(int n)
{
    if (n == lineSpacing || n < 0 || n >= 50) return;
    lineSpacing = n;
    host_.Invalidate();
}

void TEditeur::SetWordSpacing(int n)
{
    // With no styles the bound is 0, so no spacing is accepted.
    if (n == wordSpacing || n < 0 || n >= MaxWordSpacing()) return;
    wordSpacing = n;
    host_.Invalidate();
}

void TEditeur::SetGuidesVisible(bool visible)
{
    if (visible == guidesVisible) return;
    guidesVisible = visible;
    host_.Invalidate();
}

void TEditeur::SetBackColor(platform::Color color)
{
    if (color == backColor) return;
    backColor = color;
    modified = true;
    host_.Invalidate();
}

const platform::Font* TEditeur::BaseFont() const { return styles.empty() ? nullptr : &styles.front().font; }

void TEditeur::SetBaseFont(const platform::Font& f)
{
    if (!styles.empty()) styles.front().font = f;
}

int TEditeur::MaxWordSpacing()
{
    if (styles.empty()) return 0;
    platform::Canvas& canvas = ViewCanvas();
    canvas.SetFont(styles.front().font);
    // Rounded before doubling: a space 5 wide at zoom 1.5 becomes 8, so the bound is 16 and the
    // largest spacing 15.
    return 2 * Zoomed(canvas.TextWidth(" "));
}

void TEditeur::Paint() { PaintView(); }

void TEditeur::PaintView()
{
    // The text, the caret and the marks are drawn once the layout exists; until then the
    // view shows its background and guides.
    ClearView();
}

void TEditeur::ClearView()
{
    platform::Canvas& canvas = ViewCanvas();
    const platform::Size size = host_.ClientSize();
    canvas.copyMode = platform::CopyMode::Copy;
    canvas.brush = {backColor, platform::BrushStyle::Solid};
    canvas.pen.style = platform::PenStyle::Clear;
    canvas.FillRect({0, 0, size.width, size.height});
    DrawGuides();
}

void TEditeur::DrawGuides()
{
    if (!guidesVisible) return;
    platform::Canvas& canvas = ViewCanvas();
    const platform::Size size = host_.ClientSize();
    const int m = Zoomed(leftMargin);
    canvas.pen.style = platform::PenStyle::Clear;
    canvas.brush = {platform::MakeColor(0, 255, 0), platform::BrushStyle::Solid};
    canvas.FillRect({0, 0, m - 3, size.height});
    canvas.brush = {platform::MakeColor(255, 0, 0), platform::BrushStyle::Solid};
    canvas.FillRect({size.width - m + 3, 0, size.width, size.height});
}

void TEditeur::ToggleCaret()
{
    platform::Canvas& canvas = ViewCanvas();
    // XOR with the white bitmap inverts the box, so a second call on the same box restores the
    // pixels.
    canvas.copyMode = platform::CopyMode::Xor;
    const Rect box{caretBox.left, caretBox.top, caretBox.left + caretBox.width, caretBox.top + caretBox.height};
    canvas.CopyRect(box, inversionBitmap, {0, 0, inversionBitmap.width, inversionBitmap.height});
    canvas.copyMode = platform::CopyMode::Copy;
}

void TEditeur::CaretTimerTick()
{
    if (keysToView) ToggleCaret();
}

void TEditeur::HandleKeyDown(int, platform::Shift)
{
    // The editing and caret keys arrive with the text editing operations.
}

void TEditeur::HandleKeyPress(unsigned char)
{
    // Typed characters arrive with the text editing operations.
}

void TEditeur::Click() { RaiseFocusWanted(); }

void TEditeur::ScrollTo(int position)
{
    // Computed from the position alone, so repeated calls do not accumulate: 0 gives 20, 100 gives
    // -980.
    topMargin = 20 - 10 * position;
    host_.Invalidate();
}

void TEditeur::WaitOrStop(std::uint32_t ms)
{
    if (ms == 0) return;
    platform::MessagePump& pump = platform::Messages();
    const std::uint32_t start = pump.TickCount();
    for (;;) {
        // Unsigned subtraction is the difference modulo 2^32: right across a wrap of the counter.
        const std::uint32_t elapsed = pump.TickCount() - start;
        // Leaving here keeps ms - elapsed at least 1 below; otherwise the unsigned subtraction
        // could wrap to a huge wait.
        if (elapsed >= ms) return;
        pump.WaitForMessages(ms - elapsed);
        // Tested after the messages have run, since one of their handlers may set it.
        if (scanPaused) return;
    }
}
