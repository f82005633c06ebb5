/*
 * Holds a canvas's font and metrics serial; the setters store a change, then call FontChanged so
 * that a subclass can react.
 */
#include "platform/Canvas.h"

#include <atomic>

namespace platform {

namespace {
std::uint64_t NextMetricsSerial()
{
    // Shared by all canvases; the atomic increment keeps serials distinct across threads.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

Canvas::Canvas() : metricsSerial_(NextMetricsSerial()) {}

void Canvas::MetricsChanged() { metricsSerial_ = NextMetricsSerial(); }

void Canvas::SetFont(const Font& f)
{
    if (f == font_) return;
    font_ = f;
    FontChanged();
}

void Canvas::SetFontHeight(int height)
{
    if (height == font_.height) return;
    font_.height = height;
    FontChanged();
}

void Canvas::SetFontColor(Color c)
{
    // No FontChanged here: colour alters no measurement.
    font_.color = c;
}

}  // namespace platform
