// The program's speech object: espeak-ng's own voices first, then the French voices of the
// desktop's speech service, one list in the speech options dialog.
#include "platform/Dialogs.h"
#include "desktop/EspeakVoice.h"
#include "desktop/QtSpeechVoice.h"
#include "platform/VoiceSet.h"

namespace platform {

std::unique_ptr<TSpVoice> CreateSystemVoice()
{
    std::vector<std::unique_ptr<TSpVoice>> parts;
    parts.push_back(std::make_unique<EspeakVoice>());
    parts.push_back(std::make_unique<QtSpeechVoice>());
    auto set = std::make_unique<VoiceSet>(std::move(parts));
    set->SetNotice([](const std::string& message) { UserDialogs().ShowMessage(message); });
    return set;
}

}  // namespace platform
