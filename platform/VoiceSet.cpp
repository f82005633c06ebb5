/*
 * Joins several voice objects into one by passing calls on to the object at active_. Each listing
 * stores the tokens it got in listed_, and SetVoice looks there to learn which object a token
 * belongs to. Voice is where a lost service is noticed: it switches to the first object through
 * FallBack before it answers. Speak and the other calls passed on do not check for that, so a
 * caller that wants the switch asks for Voice first.
 */
#include "platform/VoiceSet.h"

#include <algorithm>

namespace platform {

namespace {

// The locale tag a description names after its last comma, "fr-FR" in
// "French (France) (voix du système, fr-FR)" and in "eSpeak NG (fr-FR, French)".
std::u16string LocaleOf(const std::u16string& description, bool espeak)
{
    if (espeak) {
        // Here the locale comes first in the brackets: "eSpeak NG (fr-FR, French)" gives "fr-FR".
        // A description of another shape gives an empty locale.
        const std::size_t open = description.find(u'(');
        const std::size_t comma = description.find(u',', open);
        if (open == std::u16string::npos || comma == std::u16string::npos) return {};
        return description.substr(open + 1, comma - open - 1);
    }
    const std::size_t comma = description.rfind(u", ");
    const std::size_t close = description.rfind(u')');
    if (comma == std::u16string::npos || close == std::u16string::npos || close < comma) return {};
    return description.substr(comma + 2, close - comma - 2);
}

}  // namespace

// listed_ takes its size from the member parts_, as the parameter has been moved from by then.
// This relies on parts_ being declared before listed_.
VoiceSet::VoiceSet(std::vector<std::unique_ptr<TSpVoice>> parts) : parts_(std::move(parts)), listed_(parts_.size()) {}

VoiceTokenPtr VoiceSet::Voice()
{
    if (active_ != 0 && Active().ServiceLost()) FallBack();
    return Active().Voice();
}

void VoiceSet::FallBack()
{
    const VoiceTokenPtr lost = Active().Voice();
    const std::u16string locale = lost ? LocaleOf(lost->GetDescription(0), false) : std::u16string();
    // The first object may not have been listed yet, and the search below needs its voices.
    if (listed_[0].empty()) listed_[0] = parts_[0]->GetVoices({}, {});
    // The first voice object's voice of the same locale, else of the same language, else its own.
    VoiceTokenPtr chosen;
    // The whole locale is tried over the full list before the two-letter language: a lost "fr-CA"
    // voice takes "fr-FR" only when no "fr-CA" is listed. With an empty locale nothing is chosen,
    // and the first object keeps the voice it has.
    for (const bool wholeLocale : {true, false}) {
        for (const VoiceTokenPtr& t : listed_[0]) {
            const std::u16string l = LocaleOf(t->GetDescription(0), true);
            const bool same = wholeLocale ? l == locale : !locale.empty() && l.substr(0, 2) == locale.substr(0, 2);
            if (same && !locale.empty()) {
                chosen = t;
                break;
            }
        }
        if (chosen) break;
    }
    // Skip must come before active_ changes, since Active() depends on it and the old object's
    // queue is the one to drop.
    Active().Skip(u"Sentence", 1000);
    active_ = 0;
    if (chosen) Active().SetVoice(chosen);
    if (!lostNoticeShown_) {
        // Set before the notice runs, as active_ is, so a call to Voice made from inside the
        // notice neither falls back nor notifies again.
        lostNoticeShown_ = true;
        if (notice_) notice_("La voix du syst\xC3\xA8me ne r\xC3\xA9pond plus : QOR lit avec eSpeak NG.");
    }
}

void VoiceSet::SetVoice(const VoiceTokenPtr& token)
{
    auto owner = [&]() -> std::size_t {
        for (std::size_t i = 0; i < listed_.size(); ++i) {
            // Tokens are compared as pointers, so a token is found only if it is the very object
            // from a latest listing, not one that looks equal.
            if (std::find(listed_[i].begin(), listed_[i].end(), token) != listed_[i].end()) return i;
        }
        return parts_.size();
    };
    std::size_t part = token ? owner() : active_;
    // An unknown token leads to one full listing at most. After that listedOnce_ is set, and
    // unknown tokens no longer make the services answer again.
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
    // Reading the voice back shows whether the object took the token.
    if (part != 0 && Active().Voice() != token) {
        // A voice of a service that still does not answer: the voice in use stays.
        active_ = 0;
    } else if (part != 0) {
        // A voice of another object works again, so a later loss is worth a new notice.
        lostNoticeShown_ = false;
    }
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
        // The lists are refreshed for SetVoice, but listedOnce_ stays as it was because some
        // voices may still be unknown.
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
    // The full count is set before the first call, because an object may run its callback at once.
    // With two objects, counting up inside the loop could reach zero after the first and run done
    // too early.
    waiting->left = parts_.size();
    waiting->done = std::move(done);
    for (const std::unique_ptr<TSpVoice>& part : parts_) {
        // Each callback shares ownership of the counter, which therefore outlives this call when
        // answers come later.
        part->FindVoices([waiting] {
            if (--waiting->left == 0 && waiting->done) waiting->done();
        });
    }
}

}  // namespace platform
