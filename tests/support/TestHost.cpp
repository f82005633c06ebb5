/*
 * Lends tests manual timers, keeping raw pointers to fire them by, and forwards scroll changes to
 * the view.
 */
#include "TestHost.h"

#include "view/Editor.h"

#include <algorithm>

TestHost::TestHost(platform::Size s) : size(s)
{
    parentFont.name = "Fixed";
    parentFont.height = -20;
}

std::unique_ptr<platform::Timer> TestHost::CreateTimer()
{
    auto timer = std::make_unique<platform::ManualTimer>();
    timers.push_back(timer.get());
    return timer;
}

void TestHost::SetScrollPosition(int position)
{
    position = std::clamp(position, 0, 100);
    // At 100, a request for 120 clamps to 100 and stops here, without calling ScrollTo.
    if (position == scrollPosition) return;
    scrollPosition = position;
    if (view) view->ScrollTo(position);
}
