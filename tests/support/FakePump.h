// A message pump for tests: a clock that only moves when the test says so, and a hook that
// plays the part of the messages that arrive while the program waits.
#pragma once

#include "platform/Messages.h"

#include <functional>
#include <vector>

class FakePump : public platform::MessagePump {
public:
    FakePump() { platform::SetMessagePump(this); }
    ~FakePump() override { platform::SetMessagePump(nullptr); }

    void ProcessMessages() override
    {
        ++processCalls;
        if (onMessages) onMessages();
    }
    // Waiting moves the clock by the time waited (or by `step` when set).
    void WaitForMessages(std::uint32_t ms) override
    {
        waits.push_back(ms);
        tick += step ? step : ms;
        if (onMessages) onMessages();
    }
    std::uint32_t TickCount() override { return tick; }

    std::uint32_t tick = 0;
    std::uint32_t step = 0;
    int processCalls = 0;
    std::vector<std::uint32_t> waits;
    std::function<void()> onMessages;
};
