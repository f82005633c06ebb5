// A host for the reading view without a window: a fixed-metrics canvas (10 x 20 pixels per
// character at height -20), manual timers, and a record of every repaint request.
#pragma once

#include "platform/FixedCanvas.h"
#include "view/ViewHost.h"

#include <vector>

class TEditeur;

class TestHost : public ViewHost {
public:
    explicit TestHost(platform::Size size = {950, 500});

    platform::Size ClientSize() const override { return size; }
    platform::Canvas& ViewCanvas() override { return canvas; }
    void Invalidate() override { ++fullRepaints; }
    void InvalidateRect(const platform::Rect& r) override { repaintedRects.push_back(r); }
    platform::Point ClientToScreen(platform::Point p) const override { return {p.x + screenOrigin.x, p.y + screenOrigin.y}; }
    std::unique_ptr<platform::Timer> CreateTimer() override;
    platform::Font ParentFont() const override { return parentFont; }
    int ScrollPosition() const override { return scrollPosition; }
    void SetScrollPosition(int position) override;

    // The scroll bar's change handler (the view's ScrollTo once the view exists).
    TEditeur* view = nullptr;

    platform::Size size;
    platform::FixedCanvas canvas;
    platform::Font parentFont;
    platform::Point screenOrigin{100, 200};
    int scrollPosition = 0;
    int fullRepaints = 0;
    std::vector<platform::Rect> repaintedRects;
    std::vector<platform::ManualTimer*> timers;  // owned by whoever asked for them
};

// Tests put the view's state directly through its values.
#include "PlaceState.h"
