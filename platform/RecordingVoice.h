// A speech object that speaks nothing and remembers every call, for tests of the speech
// layer's logic: which texts were queued with which flags, which volume and rate were set.
#pragma once

#include "platform/Voice.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class RecordingVoice final : public TSpVoice {
public:
    struct Call {
        std::string op;       // "Voice", "Volume", "Rate", "Speak", "Wait", "Skip"
        std::u16string text;  // Speak: the text; Voice: the token's description
        int value = 0;        // Speak: the flags; Volume, Rate: the value; Wait: the ms
    };

    RecordingVoice() = default;
    // A voice object with these installed voices (descriptions).
    explicit RecordingVoice(const std::vector<std::u16string>& descriptions);

    VoiceTokenPtr Voice() override { return current; }
    void SetVoice(const VoiceTokenPtr& token) override;
    void SetVolume(int volume) override;
    void SetRate(int rate) override;
    void Speak(const std::u16string& text, int flags) override;
    bool WaitUntilDone(int ms) override;
    void Skip(const std::u16string& type, int count) override;
    // Also makes the late voices known.
    std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override;
    bool VoicesKnown() override { return lateVoices.empty(); }
    std::vector<VoiceTokenPtr> KnownVoices() override { return voices; }
    // Counts the call; with late voices, done waits for AnswerLateVoices.
    void FindVoices(std::function<void()> done) override;
    // The service answers: the late voices become known and the waiting FindVoices are told.
    void AnswerLateVoices();

    // The Speak calls as "flags:text" in UTF-8, in order.
    std::vector<std::string> Spoken() const;
    // Forgets the calls made so far.
    void ClearCalls() { calls.clear(); }

    std::vector<VoiceTokenPtr> voices;
    // Voices of a service that has not answered yet: listed once somebody waits for them.
    std::vector<VoiceTokenPtr> lateVoices;
    // How many times the late voices were asked for (FindVoices or GetVoices).
    int asked = 0;
    VoiceTokenPtr current;
    std::vector<Call> calls;
    int volume = -1;
    int rate = -99;
    // How many WaitUntilDone calls report "not done" after each Speak; Skip ends them.
    int waitsPerSpeech = 0;
    // Runs inside WaitUntilDone: plays the part of a handler that runs while speech is heard.
    std::function<void()> onWait;
    // Runs inside Speak before it is recorded; may raise an error to play a failing service.
    std::function<void(const std::u16string& text, int flags)> onSpeak;

private:
    int pendingWaits_ = 0;
    std::vector<std::function<void()>> finding_;
};

}  // namespace platform
