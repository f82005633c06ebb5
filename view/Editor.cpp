/*
 * Builds the view around its host, guards its settings, passes its events on and times the pauses
 * of guided reading. Setters drop a value that is unchanged or out of range; an accepted one is
 * stored and the host asked to repaint. State changes can be held back while a larger operation
 * runs, whereas the other two events go out at once.
 */
#include "view/Editor.h"

#include "platform/Messages.h"
#include "view/Layout.h"

using platform::Rect;

TEditeur::TEditeur(ViewHost& host, const ViewServices& services)
    : host_(host), services_(services), viewFont_(host.ParentFont())
{
    caretTimer_ = host_.CreateTimer();
    caretTimer_->SetEnabled(false);
    caretTimer_->SetInterval(kCaretInterval);
    caretTimer_->onTimer = [this] { CaretTimerTick(); };
}

TEditeur::~TEditeur()
{
    // The handler captures this, so it is detached before the members it uses are destroyed.
    if (caretTimer_) {
        caretTimer_->SetEnabled(false);
        caretTimer_->onTimer = nullptr;
    }
}

int TEditeur::Zoomed(double v) const { return platform::RoundHalfEven(v * settings_.zoom); }

void TEditeur::RaiseStateChanged()
{
    if (stateChangesHeld_ > 0) {
        stateChangePending_ = true;
        return;
    }
    if (onStateChanged_) onStateChanged_(*this);
}

void TEditeur::RaiseReadingStateChanged()
{
    if (onReadingStateChanged_) onReadingStateChanged_(*this);
}

void TEditeur::RaiseFocusWanted()
{
    if (onFocusWanted_) onFocusWanted_(*this);
}

void TEditeur::SetZoom(double z)
{
    // The range test is negated as a whole so that NaN, which fails every comparison, is refused
    // too.
    if (!(z > kMinZoom && z < kMaxZoom) || z == settings_.zoom) return;
    settings_.zoom = z;
    host_.Invalidate();
}

void TEditeur::SetLineSpacing(int n)
{
    if (n == settings_.lineSpacing || n < 0 || n >= 50) return;
    settings_.lineSpacing = n;
    host_.Invalidate();
}

void TEditeur::SetWordSpacing(int n)
{
    if (n == settings_.wordSpacing || n < 0 || n >= MaxWordSpacing()) return;
    settings_.wordSpacing = n;
    host_.Invalidate();
}

void TEditeur::SetGuidesVisible(bool visible)
{
    if (visible == settings_.guidesVisible) return;
    settings_.guidesVisible = visible;
    host_.Invalidate();
}

void TEditeur::SetBackColor(platform::Color color)
{
    if (color == settings_.backColor) return;
    settings_.backColor = color;
    doc_.SetModified(true);
    host_.Invalidate();
}

StyleEntry TEditeur::NewBaseStyle() const
{
    StyleEntry base;
    base.font = viewFont_;
    base.color = settings_.backColor;
    return base;
}

// Points into the style table, so it must not be kept across a change of the styles.
const platform::Font* TEditeur::BaseFont() const { return styles().empty() ? nullptr : &styles().front().font; }

int TEditeur::MaxWordSpacing()
{
    if (styles().empty()) return 0;
    platform::Canvas& canvas = ViewCanvas();
    canvas.SetFont(styles().front().font);
    // Rounded before doubling: a space 5 wide at zoom 1.5 gives 7.5, rounded to 8, hence 16, and
    // 15 is the widest spacing accepted. The canvas keeps the base font selected.
    return 2 * Zoomed(canvas.TextWidth(" "));
}

// Painting is in view/Paint.cpp.

void TEditeur::CaretTimerTick()
{
    if (keysToView_) ToggleCaret();
}

// The pointer, the selection and scrolling are in view/Pointer.cpp.

void TEditeur::WaitOrStop(std::uint32_t ms)
{
    if (ms == 0) return;
    platform::MessagePump& pump = platform::Messages();
    const std::uint32_t start = pump.TickCount();
    for (;;) {
        // Unsigned subtraction is the difference modulo 2^32: right across a wrap of the counter.
        const std::uint32_t elapsed = pump.TickCount() - start;
        // Leaving here first keeps the subtraction below from wrapping to a huge wait. With ms 300
        // and 120 elapsed, the next round waits at most 180.
        if (elapsed >= ms) return;
        pump.WaitForMessages(ms - elapsed);
        if (reading_.scanPaused) return;
    }
}
