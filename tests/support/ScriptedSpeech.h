// A speech call for tests of the guided reading: each text "lasts" msPerChar milliseconds
// per character on the message pump's clock (a FakePump's), waited in the pump's slices so
// that the handlers a test schedules run in the middle of the speech. Records every call,
// when it started and ended, whether it was cut, and every call that came while another
// was still under way. With reportsWords it follows its words as a voice with word events
// does: each word (up to a space) is reported when the speech reaches its first character.
#pragma once

#include "platform/Messages.h"
#include "speech/SpeechOutput.h"

#include <stdexcept>
#include <string>
#include <vector>

class ScriptedSpeech : public SpeechOutput {
public:
    struct Spoken {
        std::string text;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        bool cut = false;
    };

    bool Speaking() const override { return speaking_; }

    void Speak(const std::string& text) override { Run(text, nullptr); }

    void SpeakFollowed(const std::string& text, WordHandler onWord) override
    {
        if (depth_ == 0 && !speaking_) followedTexts.push_back(text);
        Run(text, reportsWords ? std::move(onWord) : nullptr);
    }
    bool FollowsWords() const override { return reportsWords; }

    void StopSpeaking() override
    {
        ++stops;
        stopped_ = true;
        speaking_ = false;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const Spoken& s : spoken) out.push_back(s.text);
        return out;
    }

    std::uint32_t msPerChar = 10;
    std::vector<Spoken> spoken;
    std::vector<std::string> nestedCalls;
    // The texts given to SpeakFollowed rather than Speak.
    std::vector<std::string> followedTexts;
    bool reportsWords = false;
    int stops = 0;
    // When set, the next Speak raises this error, as a failing speech service does.
    const char* failWith = nullptr;

private:
    void Run(const std::string& text, const WordHandler& onWord)
    {
        // A call under a Speak that has not returned yet, whether refused or not.
        if (depth_ > 0) nestedCalls.push_back(text);
        if (text.empty() || speaking_) return;
        if (failWith) {
            const std::string message = failWith;
            throw std::runtime_error(message);
        }
        platform::MessagePump& pump = platform::Messages();
        ++depth_;
        speaking_ = true;
        stopped_ = false;
        const std::size_t index = spoken.size();
        spoken.push_back({text, pump.TickCount(), 0, false});
        const std::uint32_t duration = msPerChar * static_cast<std::uint32_t>(text.size());
        // The next word to report: its first character's place.
        std::size_t word = 0;
        const auto nextWord = [&](std::size_t from) {
            while (from < text.size() && text[from] == ' ') ++from;
            return from;
        };
        word = nextWord(0);
        for (;;) {
            const std::uint32_t elapsed = pump.TickCount() - spoken[index].start;
            if (stopped_ || elapsed >= duration) break;
            std::uint32_t until = duration;
            if (onWord && word < text.size()) {
                const std::uint32_t at = msPerChar * static_cast<std::uint32_t>(word);
                if (elapsed >= at) {
                    std::size_t end = word;
                    while (end < text.size() && text[end] != ' ') ++end;
                    onWord(static_cast<int>(word), static_cast<int>(end - word));
                    word = nextWord(end);
                    continue;
                }
                until = at;
            }
            pump.WaitForMessages(until - elapsed);
        }
        spoken[index].end = pump.TickCount();
        spoken[index].cut = stopped_;
        speaking_ = false;
        --depth_;
    }

    bool speaking_ = false;
    bool stopped_ = false;
    int depth_ = 0;
};
