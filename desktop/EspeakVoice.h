// The program's speech object: espeak-ng voices heard through the desktop's sound output.
//
// Threads: the caller (the window's thread) queues texts and sound files and returns at
// once; one worker thread runs espeak-ng's synchronous synthesis item after item; the sound
// output's own thread (AudioOutput) hands the samples to a QAudioSink on the default output
// device, or, when there is no device, to a silent output that consumes them at real-time
// pace so that every timing of reading holds. Beside that played path, a SpeechCapture
// synthesises the same items into memory on its caller's thread (the sound export), with
// the same settings and volume scaling and no sound device.
//
// Listing and choosing voices reads only espeak-ng's voice files; the synthesis itself (its
// phoneme tables) and the worker are set up at the first speech or capture, so that a start
// that speaks nothing loads none of it.
//
// Invariants: synthesis runs at most a few seconds of sound ahead of the output (it waits
// for room, and a skip or the voice's end releases it); a speech is done once the output's
// processed time shows its last sample played, and the waiting caller is woken then; every
// start of the device output asks for the same buffer; a word of a followed text is reported
// on the caller's thread, inside WaitUntilDone, once the output plays its first sample, and
// never after a Skip. espeak-ng synthesises for one voice
// object at a time, so a second object's speech waits while the first one's synthesis is
// held back.
#pragma once

#include "platform/Voice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a voice would make heard, synthesised into memory instead: the voice, volume, rate
// and pitch of its voice object when it was made, and the same texts and flags as Speak,
// with the same synthesis and the same volume scaling as the played sound. No sound device
// is used. Once made it is the only user of its settings, so it may run on any one thread;
// Cancel may come from any other.
class SpeechCapture {
public:
    ~SpeechCapture();
    SpeechCapture(const SpeechCapture&) = delete;
    SpeechCapture& operator=(const SpeechCapture&) = delete;

    // Appends to out the samples of one Speak call (mono, 16 bits, at SampleRate). A pitch
    // tag sent with SVSFPersistXML holds for the calls after it, as in Speak. False when
    // cancelled; out then holds what was made so far. Raises the platform's error when a
    // sound file cannot be read.
    bool Synthesize(const std::u16string& text, int flags, std::vector<std::int16_t>& out);
    // Ends the synthesis under way and every later one.
    void Cancel();
    bool Cancelled() const;
    int SampleRate() const;

private:
    friend class EspeakVoice;
    struct Impl;
    explicit SpeechCapture(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

class EspeakVoice final : public TSpVoice {
public:
    EspeakVoice();
    ~EspeakVoice() override;
    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    VoiceTokenPtr Voice() override;
    void SetVoice(const VoiceTokenPtr& token) override;
    void SetVolume(int volume) override;
    void SetRate(int rate) override;
    void Speak(const std::u16string& text, int flags) override;
    // Each word event of espeak-ng (its place in the SSML led back to the text) is reported
    // once the output plays the event's sample.
    void SpeakFollowed(const std::u16string& text, int flags, SpokenWordHandler onWord) override;
    bool WaitUntilDone(int ms) override;
    void Skip(const std::u16string& type, int count) override;
    std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override;

    // Starts reading espeak-ng's list of installed voices on a thread of its own, so that the
    // first voice object to list its voices finds it read (the program's start does this
    // before it sets up the window system).
    static void ReadVoicesAhead();

    // A synthesis into memory with this object's voice, volume, rate and pitch as they are now.
    std::unique_ptr<SpeechCapture> Capture();

    // The program folder by whose data folders sound files named without a folder are found
    // (platform/DataFiles); the program's own folder unless set.
    void SetSoundFolder(const std::string& folder);
    // Forces the silent output (as on a system without sound device).
    void UseSilentOutput();
    // Samples handed to the output device so far (silence padding not counted).
    std::uint64_t SamplesHanded() const;
    // What the voice makes heard, sample for sample as it is queued for the output: each
    // block with the output's index of its first sample (see SamplesQueued), on the synthesis
    // thread, before the volume is applied. Set while nothing is spoken; tests compare it with
    // what the sound server played.
    using SampleTap = std::function<void(std::uint64_t index, const std::int16_t* samples, std::size_t n)>;
    void SetSampleTap(SampleTap tap);
    // The output's index of the next sample queued: every sample of the speeches that are done
    // lies below it.
    std::uint64_t SamplesQueued() const;
    // How long the output keeps running without speech before it is paused (2 s unless
    // set); tests shorten it to go through many pauses.
    void SetIdleMs(int ms);
    // How many times a device output was started and paused for want of speech, and the
    // buffer in bytes that the sound server gave the last one started.
    int OutputStarts() const;
    int OutputPauses() const;
    int OutputBufferBytes() const;
    // When the output's processed time, less what its buffer still held, last passed the
    // end of a speech: the moment its last sample was played, on the SteadyMs clock.
    std::int64_t LastHeardMs() const;
    static std::int64_t SteadyMs();
    // The most sound that ever waited between synthesis and the output, and the most that
    // may wait (synthesis stops there until the output has taken some), in bytes.
    std::size_t QueueHighWaterBytes() const;
    std::size_t QueueCapacityBytes();
    // The synthesis sample rate.
    int SampleRate();

    // espeak-ng's speed in words per minute and word gap (10 ms units) for a rate -10..10.
    static void SpeedOfRate(int rate, int& wordsPerMinute, int& wordGap);
    // espeak-ng's pitch 0..100 for the pitch tag's -10..10.
    static int PitchOfTag(int pitch);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
