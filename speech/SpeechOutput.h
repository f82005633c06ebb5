// The speech call as the code above the speech layer sees it (the view's pointer reading,
// the guided reading): speak a text and come back once it has been heard, the window's
// messages running meanwhile so that a nested handler can stop it. The program's one
// speech layer (speech/SpeechLayer.h) is the implementation.
#pragma once

#include <functional>
#include <string>

class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;

    // True while a Speak call is under way.
    virtual bool Speaking() const = 0;
    // Speaks Windows-1252 text and returns when it has been heard. Does nothing when the text
    // is empty or a speech is already under way (the text is dropped, not queued).
    virtual void Speak(const std::string& text) = 0;
    // Drops the speech in progress.
    virtual void StopSpeaking() = 0;

    // A word of the text being spoken, reported when the sound reaches it: where it starts in
    // the text (0-based) and how many characters it has there.
    using WordHandler = std::function<void(int first, int length)>;
    // Speak, and report each word as it is heard, from inside the call. Without a voice that
    // reports its words this is Speak.
    virtual void SpeakFollowed(const std::string& text, WordHandler onWord)
    {
        (void)onWord;
        Speak(text);
    }
    // The current voice reports the words it speaks.
    virtual bool FollowsWords() const { return false; }
};
