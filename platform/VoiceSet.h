// The speech object made of several voice objects, whose voices it lists one after the
// other: the program has espeak-ng's own voices first, then those of the desktop's speech
// service. The voice made current decides which object speaks.
//
// Invariants: every call but volume and rate goes to the object whose voice is current (the
// first object until a voice of another one is chosen); volume and rate go to every object,
// so that a change of voice keeps them; a change of object skips what the previous one was
// saying; a voice whose service stopped answering gives way, at the next call that asks for
// the current voice, to the first object's voice of the same locale, with one notice.
#pragma once

#include "platform/Voice.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class VoiceSet final : public TSpVoice {
public:
    // parts: one object at least.
    explicit VoiceSet(std::vector<std::unique_ptr<TSpVoice>> parts);

    VoiceTokenPtr Voice() override;
    // A token that none of the objects listed goes to the current object, as a token given
    // to a single object does.
    void SetVoice(const VoiceTokenPtr& token) override;
    void SetVolume(int volume) override;
    void SetRate(int rate) override;
    void Speak(const std::u16string& text, int flags) override;
    void SpeakFollowed(const std::u16string& text, int flags, SpokenWordHandler onWord) override;
    bool WaitUntilDone(int ms) override;
    void Skip(const std::u16string& type, int count) override;
    // The voices of every object, in the objects' order.
    std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override;
    bool VoicesKnown() override;
    std::vector<VoiceTokenPtr> KnownVoices() override;
    // done runs once every object knows its voices.
    void FindVoices(std::function<void()> done) override;

    // Where the notice of a lost service goes (the program's message box).
    void SetNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }

    // The object that speaks the current voice.
    TSpVoice& Active() { return *parts_[active_]; }

private:
    // The current voice's service was lost: the first object's voice of the same locale
    // speaks instead, and the user is told once.
    void FallBack();

    std::vector<std::unique_ptr<TSpVoice>> parts_;
    bool lostNoticeShown_ = false;
    std::function<void(const std::string&)> notice_;
    std::vector<std::vector<VoiceTokenPtr>> listed_;  // what each object listed last
    bool listedOnce_ = false;
    std::size_t active_ = 0;
};

}  // namespace platform
