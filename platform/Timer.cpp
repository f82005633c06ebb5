/*
 * Drives the Timer interface with a QTimer, so ticks arrive through Qt's event loop.
 */
#include "platform/Timer.h"

#include <QTimer>

namespace platform {

namespace {

class QtTimer final : public Timer {
public:
    QtTimer()
    {
        // onTimer is looked up at each tick, so it may be set after construction.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimer) onTimer();
        });
    }
    void SetInterval(int ms) override { timer_.setInterval(ms); }
    int Interval() const override { return timer_.interval(); }
    void SetEnabled(bool enabled) override
    {
        // QTimer::start on a running timer begins its interval anew; enabling twice must not delay
        // the tick.
        if (enabled == timer_.isActive()) return;
        if (enabled) {
            timer_.start();
        } else {
            timer_.stop();
        }
    }
    bool Enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> CreateTimer() { return std::make_unique<QtTimer>(); }

}  // namespace platform
