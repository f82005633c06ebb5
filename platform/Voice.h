// The speech object: the one voice through which the program speaks. Its calls are shaped
// after the desktop speech service's automation object (voices, volume, rate, speak with
// flags, wait until done, skip), so that the speech layer keeps to the calls it was written
// for. The program's speech object is a VoiceSet of EspeakVoice (espeak-ng's voices) and
// QtSpeechVoice (the desktop's speech service); tests of the layer's logic use RecordingVoice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Flags of Speak, combined as the speech layer passes them.
enum SpeakFlags : int {
    SVSFlagsAsync = 1,     // queue and return at once
    SVSFIsFilename = 4,    // the text names a sound file
    SVSFIsXML = 8,         // the text holds speech markup
    SVSFPersistXML = 32,   // the markup's settings hold for the speech that follows
};

// What a voice can do beyond speaking plain text. espeak-ng's voices do everything; the
// voices of the desktop's speech service take plain text only, and the settings that need
// more are turned off for them.
struct VoiceAbilities {
    // Speech markup in a text: spelling, phonetic pronunciations. The pitch tag sent ahead
    // of a text is understood by every voice.
    bool markup = true;
    // Reports which word is being spoken, so that the view can follow the spoken word.
    bool wordEvents = true;
    // Can write its speech into a sound file.
    bool soundFiles = true;
};

// How a voice is shown to the user: its name in French ("Français (France)"), the language
// it speaks as a language tag ("fr-FR"), and whether it is a voice of the desktop's speech
// service rather than one of espeak-ng's own.
struct VoiceNaming {
    std::u16string name;   // empty: the description stands for it
    std::string language;  // empty: not known
    bool system = false;
};

// One installed voice. Tokens are shared: the voice list keeps them for the whole run.
class VoiceToken {
public:
    VoiceToken(std::string id, std::u16string description, VoiceAbilities abilities = {}, VoiceNaming naming = {})
        : id_(std::move(id)), description_(std::move(description)), abilities_(abilities), naming_(std::move(naming))
    {
        if (naming_.name.empty()) naming_.name = description_;
    }

    // What the voice implementation needs to find the voice again.
    const std::string& Id() const { return id_; }
    // The display description, for example u"eSpeak NG (fr-FR, French)". The locale
    // argument is that of the desktop call; every locale gives the same text here.
    std::u16string GetDescription(int locale = 0) const
    {
        (void)locale;
        return description_;
    }
    const VoiceAbilities& Abilities() const { return abilities_; }
    // The name the voice list shows; the description names the voice's dictionary.
    const std::u16string& Name() const { return naming_.name; }
    const std::string& Language() const { return naming_.language; }
    bool System() const { return naming_.system; }

private:
    std::string id_;
    std::u16string description_;
    VoiceAbilities abilities_;
    VoiceNaming naming_;
};

using VoiceTokenPtr = std::shared_ptr<const VoiceToken>;

// A word of a text given to SpeakFollowed, reported once its first sample is being played.
struct SpokenWord {
    int position = 0;         // where the word starts in that text, in UTF-16 units
    int length = 0;           // its length there, 1 at least
    std::uint64_t sample = 0; // its first sample's place among the samples made of that text
};
using SpokenWordHandler = std::function<void(const SpokenWord&)>;

class TSpVoice {
public:
    virtual ~TSpVoice() = default;

    // The current voice; empty when there is none.
    virtual VoiceTokenPtr Voice() = 0;
    // Makes token the voice of later Speak calls.
    virtual void SetVoice(const VoiceTokenPtr& token) = 0;
    // Loudness 0..100 and speed -10..10 of later speech.
    virtual void SetVolume(int volume) = 0;
    virtual void SetRate(int rate) = 0;
    // Queues a text (or with SVSFIsFilename a sound file) and returns at once.
    virtual void Speak(const std::u16string& text, int flags) = 0;
    // Speak, and report each word of the text when the output plays its first sample. The
    // reports come on the caller's thread, from inside WaitUntilDone, in the order of the
    // text; none comes after a Skip. A voice without word events (Abilities().wordEvents
    // false) speaks and reports nothing.
    virtual void SpeakFollowed(const std::u16string& text, int flags, SpokenWordHandler onWord)
    {
        (void)onWord;
        Speak(text, flags);
    }
    // True when everything queued has been heard; false when ms milliseconds have passed
    // first. The window's messages keep being processed meanwhile.
    virtual bool WaitUntilDone(int ms) = 0;
    // Ends what is being spoken and drops what is queued.
    virtual void Skip(const std::u16string& type, int count) = 0;
    // Every installed voice; the attribute filters are those of the desktop call (empty:
    // every voice).
    virtual std::vector<VoiceTokenPtr> GetVoices(const std::u16string& required = {}, const std::u16string& optional = {}) = 0;
    // False while some voices are not known: a speech service not asked yet, or asked in the
    // background and not answered yet. GetVoices asks and waits for its answer; KnownVoices
    // lists the voices found so far without asking or waiting.
    virtual bool VoicesKnown() { return true; }
    // The service behind this object has stopped answering (the desktop's speech service died).
    virtual bool ServiceLost() { return false; }
    virtual std::vector<VoiceTokenPtr> KnownVoices() { return GetVoices(); }
    // Starts looking for the voices not known yet, unless that is under way, and returns at
    // once; done runs on the caller's thread, from its event loop, once they are known (at
    // once when they are). Nothing is looked for before a call of FindVoices or GetVoices.
    virtual void FindVoices(std::function<void()> done)
    {
        if (done) done();
    }
};

// The program's speech object: espeak-ng's voices, then those of the desktop's speech service.
std::unique_ptr<TSpVoice> CreateSystemVoice();

}  // namespace platform
