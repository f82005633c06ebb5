// The program's speech object: espeak-ng voices heard through the desktop's sound output.
//
// Threads: the caller (the window's thread) queues texts and sound files and returns at
// once; one worker thread runs espeak-ng's synchronous synthesis item after item; one audio
// thread hands the samples to a QAudioSink on the default output device, or, when there
// is no device, to a silent output that consumes them at real-time pace so that every
// timing of reading holds.
#pragma once

#include "platform/Voice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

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
    bool WaitUntilDone(int ms) override;
    void Skip(const std::u16string& type, int count) override;
    std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override;

    // Folder in which sound files named without a folder are found; the program folder
    // unless set.
    void SetSoundFolder(const std::string& folder);
    // Forces the silent output (as on a system without sound device).
    void UseSilentOutput();
    // Samples handed to the output device so far (silence padding not counted).
    std::uint64_t SamplesHanded() const;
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
