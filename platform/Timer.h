// A repeating timer that calls onTimer on the window thread.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class Timer {
public:
    virtual ~Timer() = default;
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    std::function<void()> onTimer;
};

// A timer of the desktop's event loop, disabled.
std::unique_ptr<Timer> CreateTimer();

// A timer that ticks only when a test calls Fire.
class ManualTimer : public Timer {
public:
    void SetInterval(int ms) override { interval_ = ms; }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    // Ticks once if enabled.
    void Fire()
    {
        if (enabled_ && onTimer) onTimer();
    }

private:
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace platform
