// The application's message processing as the long-running operations see it: reading,
// speaking and waiting keep the window responsive by running pending messages, and a wait
// sleeps until a message comes or its time is up, so that it does not spin the processor.
#pragma once

#include <cstdint>

namespace platform {

class MessagePump {
public:
    virtual ~MessagePump() = default;

    // Runs every pending message and returns at once.
    virtual void ProcessMessages() = 0;
    // Runs pending messages; when there are none, sleeps until one arrives or ms milliseconds
    // have passed, and runs what arrived.
    virtual void WaitForMessages(std::uint32_t ms) = 0;
    // The system's millisecond tick count; it wraps round at 2^32.
    virtual std::uint32_t TickCount() = 0;
};

// The program's message pump: the desktop's event loop, or whatever a test installed.
MessagePump& Messages();
// Installs a pump (not owned); nullptr restores the desktop's.
void SetMessagePump(MessagePump* pump);

// A shorthand for the program's pump.
inline void ProcessMessages() { Messages().ProcessMessages(); }

}  // namespace platform
