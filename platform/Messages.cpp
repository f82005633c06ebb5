/*
 * Runs pending Qt events for code that waits, through a replaceable pump: callers reach it by
 * Messages(), which gives the Qt one until SetMessagePump installs another.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace platform {

namespace {

class QtMessagePump final : public MessagePump {
public:
    void ProcessMessages() override
    {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    void WaitForMessages(std::uint32_t ms) override
    {
        // Without an application object no event can end the wait early, so the full time is
        // slept.
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        // The timer guarantees that the blocking wait wakes up when the time is over.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        // The timer takes a signed int, so longer waits are capped rather than turned negative.
        wake.start(static_cast<int>(std::min<std::uint32_t>(ms, 0x7FFFFFFF)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    std::uint32_t TickCount() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The cast drops the high bits; unsigned subtraction still measures across the wrap: 5 -
        // 0xFFFFFFFB = 10.
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
};

QtMessagePump g_desktopPump;
MessagePump* g_pump = &g_desktopPump;

}  // namespace

MessagePump& Messages() { return *g_pump; }

// Only the pointer is kept, so a pump must outlive its installation.
void SetMessagePump(MessagePump* pump) { g_pump = pump ? pump : &g_desktopPump; }

}  // namespace platform
