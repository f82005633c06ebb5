// What the reading view needs from the window that hosts it. The view is a windowless
// control: it draws on the host's canvas and asks the host for repaints, its size, a timer
// and the scroll bar. The desktop hosts it in a widget; tests host it in a recorder.
#pragma once

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Timer.h"
#include "platform/Types.h"

#include <memory>

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The client area's size in pixels.
    virtual platform::Size ClientSize() const = 0;
    // The canvas the view measures with and draws on, outside and inside painting alike.
    virtual platform::Canvas& ViewCanvas() = 0;
    // Requests a repaint of the whole view, or of a rectangle; painting happens later.
    virtual void Invalidate() = 0;
    virtual void InvalidateRect(const platform::Rect& r) = 0;
    virtual platform::Point ClientToScreen(platform::Point p) const = 0;
    // A timer owned by the host's window, disabled.
    virtual std::unique_ptr<platform::Timer> CreateTimer() = 0;
    // The font of the parent panel, which the view takes at construction.
    virtual platform::Font ParentFont() const = 0;

    // The vertical scroll bar beside the view: range 0 to 100. Setting a position clamps it
    // to the range and, when it changes, calls the scroll bar's change handler.
    virtual int ScrollPosition() const = 0;
    virtual void SetScrollPosition(int position) = 0;
};
