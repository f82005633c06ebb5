// The voices of the desktop's speech service through Qt TextToSpeech: speech-dispatcher on
// Linux (Qt's "speechd" engine), the system's own service elsewhere. Only the service's
// French voices are listed, under names of their own, since speech-dispatcher's espeak-ng
// module lists espeak-ng's voices again (several hundred of them with its variants).
//
// Only the service's French voices are listed, one for each voice: the variants of a voice
// ("French (France)+croak") and a voice listed twice are left out. They are shown as
// "Français (France) (voix du système)", a voice named otherwise under its own name.
//
// Threads: the service may take seconds to list its voices (thousands of them on a stock
// desktop), so nothing is asked before somebody wants them: FindVoices asks on a thread of
// its own and says on the window's thread when the answer is there; GetVoices asks and waits
// for it once, for at most kListWaitMs; KnownVoices and VoicesKnown never ask nor wait. The
// end of this object never waits either: a thread still asking is left to end on its own
// (ListingsUnderWay counts them, so that the program's end need not wait for them). The
// engine then belongs to the thread that made this object (the window's), where every other
// call runs. Without a service, or without Qt's plugin for it, there are simply no voices.
//
// Volume: the service's espeak-ng module plays its voices at twice the amplitude of
// espeak-ng's own at the same volume (its full volume is espeak-ng's 200); kVolumeScale
// brings them to the same loudness, as measured through the sound server.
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
    static constexpr double kVolumeScale = 0.5;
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
    void FindVoices(std::function<void()> done) override;

    // Threads asking a service that have not ended yet, in the whole program.
    static int ListingsUnderWay();

    // Folder in which sound files named without a folder are found; the program folder
    // unless set.
    void SetSoundFolder(const std::string& folder);

    // The name a service voice is listed under, e.g. "French (France) (voix du système,
    // fr-FR)"; n > 1 tells apart voices of the same name and locale. The part after the comma
    // names the dictionary of the voices of one locale ("dico-fr-FR.txt").
    static std::u16string Description(const std::u16string& name, const std::string& locale, int n = 1);
    // The name the voice list shows, e.g. "Français (France) (voix du système)"; n > 1 tells
    // apart voices that would be shown alike.
    static std::u16string ShownName(const std::u16string& name, const std::string& locale, int n = 1);
    // The service's scales for the layer's volume 0..100, rate -10..10 and pitch tag -10..10.
    static double ServiceVolume(int volume);  // 0..kVolumeScale
    static double ServiceRate(int rate);      // -1..1
    static double ServicePitch(int pitch);    // -1..1

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
