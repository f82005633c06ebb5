/*
 * Each setter and speech call appends an entry to one shared log in call order, which Spoken later
 * filters. A countdown set by Speak, run down by WaitUntilDone and zeroed by Skip imitates speech
 * in progress. Late voices move into the known list through GetVoices or AnswerLateVoices, but
 * only the latter runs the callbacks queued by FindVoices.
 */
#include "platform/RecordingVoice.h"

#include <QString>

namespace platform {

RecordingVoice::RecordingVoice(const std::vector<std::u16string>& descriptions)
{
    int n = 0;
    // The counter keeps ids distinct (voice0, voice1) even when two descriptions are equal.
    for (const std::u16string& d : descriptions) voices.push_back(std::make_shared<VoiceToken>("voice" + std::to_string(n++), d));
}

void RecordingVoice::SetVoice(const VoiceTokenPtr& token)
{
    current = token;
    calls.push_back({"Voice", token ? token->GetDescription(0) : std::u16string(), 0});
}

void RecordingVoice::SetVolume(int v)
{
    volume = v;
    calls.push_back({"Volume", {}, v});
}

void RecordingVoice::SetRate(int r)
{
    rate = r;
    calls.push_back({"Rate", {}, r});
}

void RecordingVoice::Speak(const std::u16string& text, int flags)
{
    // If this throws, the call is not logged and the countdown keeps its earlier value.
    if (onSpeak) onSpeak(text, flags);
    calls.push_back({"Speak", text, flags});
    // Replaces the count rather than adding: two Speak calls with waitsPerSpeech 2 leave two
    // waits, not four.
    pendingWaits_ = waitsPerSpeech;
}

bool RecordingVoice::WaitUntilDone(int ms)
{
    calls.push_back({"Wait", {}, ms});
    // Runs before the countdown is tested, so a Skip made in the handler makes this same call
    // return true.
    if (onWait) onWait();
    if (pendingWaits_ <= 0) return true;
    --pendingWaits_;
    return false;
}

void RecordingVoice::Skip(const std::u16string& type, int count)
{
    calls.push_back({"Skip", type, count});
    pendingWaits_ = 0;
}

std::vector<VoiceTokenPtr> RecordingVoice::GetVoices(const std::u16string&, const std::u16string&)
{
    ++asked;
    voices.insert(voices.end(), lateVoices.begin(), lateVoices.end());
    lateVoices.clear();
    return voices;
}

void RecordingVoice::FindVoices(std::function<void()> done)
{
    ++asked;
    if (lateVoices.empty()) {
        // With nothing late, done runs before FindVoices returns.
        if (done) done();
        return;
    }
    finding_.push_back(std::move(done));
}

void RecordingVoice::AnswerLateVoices()
{
    voices.insert(voices.end(), lateVoices.begin(), lateVoices.end());
    lateVoices.clear();
    std::vector<std::function<void()>> waiting;
    // Callbacks may call FindVoices again; a push onto finding_ during the loop would invalidate
    // its iterators, so the loop walks a detached list.
    waiting.swap(finding_);
    for (const std::function<void()>& done : waiting) {
        if (done) done();
    }
}

std::vector<std::string> RecordingVoice::Spoken() const
{
    std::vector<std::string> out;
    for (const Call& c : calls) {
        // Flags 1 with text "abc" gives "1:abc".
        if (c.op == "Speak") out.push_back(std::to_string(c.value) + ":" + QString::fromStdU16String(c.text).toStdString());
    }
    return out;
}

}  // namespace platform
