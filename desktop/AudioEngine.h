// The device side of the sound output (desktop/AudioOutput.h), as the module qor-audio
// gives it (desktop/AudioDevice.cpp): the program links no Qt Multimedia, which is loaded with
// the module when the first sound is made, or just after the window's first paint.
//
// Invariants: each member does what the AudioOutput member of the same name says; the table
// is constant for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class QThread;

namespace platform {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void Shutdown() = 0;
    virtual bool Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume) = 0;
    virtual void Clear(std::uint64_t gen) = 0;
    virtual void SetGeneration(std::uint64_t gen) = 0;
    virtual void EndOfSound(std::uint64_t gen) = 0;
    virtual bool Drained() = 0;
    virtual bool Overdue() = 0;
    virtual void SetWaiter(QThread* thread) = 0;
    virtual void WakeWaiter() = 0;
    virtual void SetIdleMs(int ms) = 0;
    virtual int Rate() const = 0;
    virtual bool Silent() const = 0;
    virtual std::uint64_t Handed() const = 0;
    virtual int Starts() const = 0;
    virtual int Pauses() const = 0;
    virtual int BufferBytes() const = 0;
    virtual std::int64_t LastHeardMs() const = 0;
    virtual std::size_t HighWaterBytes() = 0;
    virtual std::size_t CapacityBytes() const = 0;
    virtual std::uint64_t Pushed() const = 0;
    virtual void AtPlayed(std::uint64_t index, std::uint64_t gen, std::function<void()> action) = 0;
};

struct AudioFunctions {
    // A new output at rate (mono, 16 bits); silent: no device, real-time pace.
    AudioEngine* (*create)(int rate, bool silent);
    // Whether the desktop has no default output device.
    bool (*noDevice)();
};

// The module and the entry that gives the table.
inline constexpr const char* kAudioModule = "qor-audio";
inline constexpr const char* kAudioEntry = "qor_audio_functions";

}  // namespace platform
