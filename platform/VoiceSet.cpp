#include "platform/VoiceSet.h"

#include <algorithm>

namespace platform {

VoiceSet::VoiceSet(std::vector<std::unique_ptr<TSpVoice>> parts) : parts_(std::move(parts)), listed_(parts_.size()) {}

VoiceTokenPtr VoiceSet::Voice() { return Active().Voice(); }

void VoiceSet::SetVoice(const VoiceTokenPtr& token)
{
    auto owner = [&]() -> std::size_t {
        for (std::size_t i = 0; i < listed_.size(); ++i) {
            if (std::find(listed_[i].begin(), listed_[i].end(), token) != listed_[i].end()) return i;
        }
        return parts_.size();
    };
    std::size_t part = token ? owner() : active_;
    if (part == parts_.size() && !listedOnce_) {
        GetVoices({}, {});
        part = owner();
    }
    if (part == parts_.size()) part = active_;
    if (part != active_) {
        Active().Skip(u"Sentence", 1000);
        active_ = part;
    }
    Active().SetVoice(token);
}

void VoiceSet::SetVolume(int volume)
{
    for (const std::unique_ptr<TSpVoice>& part : parts_) part->SetVolume(volume);
}

void VoiceSet::SetRate(int rate)
{
    for (const std::unique_ptr<TSpVoice>& part : parts_) part->SetRate(rate);
}

void VoiceSet::Speak(const std::u16string& text, int flags) { Active().Speak(text, flags); }

void VoiceSet::SpeakFollowed(const std::u16string& text, int flags, SpokenWordHandler onWord)
{
    Active().SpeakFollowed(text, flags, std::move(onWord));
}

bool VoiceSet::WaitUntilDone(int ms) { return Active().WaitUntilDone(ms); }

void VoiceSet::Skip(const std::u16string& type, int count) { Active().Skip(type, count); }

std::vector<VoiceTokenPtr> VoiceSet::GetVoices(const std::u16string& required, const std::u16string& optional)
{
    std::vector<VoiceTokenPtr> all;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        listed_[i] = parts_[i]->GetVoices(required, optional);
        all.insert(all.end(), listed_[i].begin(), listed_[i].end());
    }
    listedOnce_ = true;
    return all;
}

bool VoiceSet::VoicesKnown()
{
    return std::all_of(parts_.begin(), parts_.end(), [](const std::unique_ptr<TSpVoice>& part) { return part->VoicesKnown(); });
}

std::vector<VoiceTokenPtr> VoiceSet::KnownVoices()
{
    std::vector<VoiceTokenPtr> all;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        listed_[i] = parts_[i]->KnownVoices();
        all.insert(all.end(), listed_[i].begin(), listed_[i].end());
    }
    return all;
}

void VoiceSet::FindVoices(std::function<void()> done)
{
    struct Waiting {
        std::size_t left = 0;
        std::function<void()> done;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->left = parts_.size();
    waiting->done = std::move(done);
    for (const std::unique_ptr<TSpVoice>& part : parts_) {
        part->FindVoices([waiting] {
            if (--waiting->left == 0 && waiting->done) waiting->done();
        });
    }
}

}  // namespace platform
