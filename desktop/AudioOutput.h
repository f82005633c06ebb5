// The program's own sound output: samples handed to a QAudioSink on the desktop's default
// output device from a thread of its own, or, when there is no device, to a silent output
// that consumes them at real-time pace so that every timing of reading holds. The espeak-ng
// voice speaks through it, and so does the speech service's voice for the beep, which the
// service cannot play itself.
//
// Invariants: at most kAheadMs of sound waits between the producer and the device (Push
// waits for room, and a Clear or the output's end releases it); the producer ends each sound
// with a mark (EndOfSound), and the sound counts as heard once the output's processed time
// has reached the mark (a sound of no sample at once), never on a guess of time; silence is
// written only after a mark, never inside a sound; every end is bounded by what was handed to
// the device, its latency and a margin; the waiting thread is woken when the sound is heard;
// every start of the device output asks for the same buffer.
//
// The device side is the module qor-audio's (desktop/AudioEngine.h), so that Qt Multimedia is
// loaded with the first sound, not at start; a missing module raises PlatformError.
#pragma once

#include "platform/Wav.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace platform {

class AudioEngine;

class AudioOutput {
public:
    // How far a producer may run ahead of what is heard.
    static constexpr int kAheadMs = 3000;

    // rate: the samples' rate (mono, 16 bits). silent: no device, real-time pace.
    AudioOutput(int rate, bool silent);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Closes the device output; a Push that waits gives up.
    void Shutdown();
    // From any thread: queues the samples at volume 0..100, waiting while the queue is full.
    // False when gen is no longer current (the sound was cleared) or the output is gone.
    bool Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume);
    // Drops what is queued and silences what the device holds; later pushes must carry gen.
    void Clear(std::uint64_t gen);
    void SetGeneration(std::uint64_t gen);
    // The sound pushed so far is complete: its end is here. It counts as heard once the
    // device has played up to this place; a stale gen is ignored.
    void EndOfSound(std::uint64_t gen);
    // Everything pushed has been heard, or the bound on its end has passed (Overdue).
    bool Drained();
    // The device has not reached the last mark within (what was left to play when the mark
    // was set + its latency + a margin), or has taken nothing from a waiting queue within its
    // latency and the margin: what waits counts as heard.
    bool Overdue();
    // The thread whose message wait is woken when everything has been heard.
    void SetWaiter(QThread* thread);
    void WakeWaiter();
    // How long the output keeps running without sound before it is paused.
    void SetIdleMs(int ms);

    int Rate() const;
    bool Silent() const;
    // Samples handed to the device so far (silence padding not counted).
    std::uint64_t Handed() const;
    // Device outputs started and paused for want of sound, and the buffer in bytes that the
    // sound server gave the last one started.
    int Starts() const;
    int Pauses() const;
    int BufferBytes() const;
    // When the last sample of a sound was played, on the SteadyMs clock.
    std::int64_t LastHeardMs() const;
    // The most sound that ever waited for the device, and the most that may wait, in bytes.
    std::size_t HighWaterBytes();
    std::size_t CapacityBytes() const;

    static std::int64_t SteadyMs();
    // Whether the desktop has no default output device (loads the module).
    static bool NoDevice();
    // Loads the module, from any thread, so that the first sound does not wait for it.
    // Raises PlatformError when it cannot be loaded.
    static void Preload();

    // Samples accepted by Push since the output was made: the index the next pushed sample
    // will have. Indices keep counting across Clear.
    std::uint64_t Pushed() const;
    // Runs action on the output's thread once the sample of that index (see Pushed) is being
    // played: the output's processed time has reached it (on the silent output: once it has
    // taken the sample, at real-time pace).
    // An action whose gen is cleared before that never runs.
    void AtPlayed(std::uint64_t index, std::uint64_t gen, std::function<void()> action);

private:
    std::unique_ptr<AudioEngine> d_;
};

// A sound file as the speech object's callers name it: a name without a folder is looked
// up in folder (which ends with a separator). The samples come resampled to rate. Raises the
// platform's "Impossible d'ouvrir le fichier" error when the file cannot be read.
PcmSound LoadSoundFile(const std::u16string& name, const std::string& folder, int rate);

}  // namespace platform
