// The voices of the desktop's speech service through Qt TextToSpeech: speech-dispatcher on
// Linux (Qt's "speechd" engine), the system's own service elsewhere. Only the service's
// French voices are listed, under names of their own, since speech-dispatcher's espeak-ng
// module lists espeak-ng's voices again (several hundred of them with its variants).
//
// Threads: the service may take seconds to list its voices, so the engine is made and asked
// on a thread of its own as soon as this object exists; KnownVoices does not wait for the
// answer, GetVoices waits for it once, for at most kListWaitMs, and so does the end of this
// object. The engine then belongs to the thread that made this object (the window's), where
// every other call runs. Without a service, or without Qt's plugin for it, there are simply
// no voices.
//
// Speaking: the texts and sounds queued by Speak are heard one after the other; a text is
// spoken by the service, a sound (the beep) by the program's own sound output once the
// service has reported the end of the text before it. The service takes plain text: the
// only markup understood is the pitch tag, whose value becomes the service's pitch; other
// tags are left out. A text counts as done when the service reports its end; one the service
// never starts counts as done after kStartWaitMs. After a skip, the next text waits
// kSettleMs, so that the reports of the stopped one are not taken for its own.
//
// A service that dies leaves Qt's engine reporting the text it was saying as still spoken:
// while a text is said, the service's socket is checked every kProbeMs, and a service that
// refuses (or reports an error) is lost: the text ends at once, nothing more is said, and
// ServiceLost tells the speech object to speak with espeak-ng instead. Choosing a voice of
// the service again connects afresh.
#pragma once

#include "platform/Voice.h"

#include <memory>
#include <string>

namespace platform {

class QtSpeechVoice final : public TSpVoice {
public:
    static constexpr int kListWaitMs = 8000;
    static constexpr int kStartWaitMs = 5000;
    static constexpr int kSettleMs = 200;
    // How often, while a text is being said, the service is checked to be still there.
    static constexpr int kProbeMs = 250;

    QtSpeechVoice();
    ~QtSpeechVoice() override;
    QtSpeechVoice(const QtSpeechVoice&) = delete;
    QtSpeechVoice& operator=(const QtSpeechVoice&) = delete;

    // Empty until one of this object's voices is chosen.
    VoiceTokenPtr Voice() override;
    void SetVoice(const VoiceTokenPtr& token) override;
    void SetVolume(int volume) override;
    void SetRate(int rate) override;
    void Speak(const std::u16string& text, int flags) override;
    bool WaitUntilDone(int ms) override;
    void Skip(const std::u16string& type, int count) override;
    // The service reported an error or stopped listening; choosing one of its voices again
    // connects afresh.
    bool ServiceLost() override;
    // Waits for the service's answer the first time.
    std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required, const std::u16string& optional) override;
    bool VoicesKnown() override;
    std::vector<VoiceTokenPtr> KnownVoices() override;

    // Folder in which sound files named without a folder are found; the program folder
    // unless set.
    void SetSoundFolder(const std::string& folder);

    // The name a service voice is listed under, e.g. "French (France) (voix du système,
    // fr-FR)"; n > 1 tells apart voices of the same name and locale. The part after the comma
    // names the dictionary of the voices of one locale ("dico-fr-FR.txt").
    static std::u16string Description(const std::u16string& name, const std::string& locale, int n = 1);
    // The service's scales for the layer's volume 0..100, rate -10..10 and pitch tag -10..10.
    static double ServiceVolume(int volume);  // 0..1
    static double ServiceRate(int rate);      // -1..1
    static double ServicePitch(int pitch);    // -1..1

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
