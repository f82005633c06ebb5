// The order and the filter of the voice list: French voices first, each once, the other
// languages only on demand, and the selected voice shown whatever the filter.
//
//   1. espeak-ng's French voices, France's first, then by name;
//   2. the voices whose language is not known, in the order they were listed;
//   3. the speech service's French voices, France's first, then by name; an item without a
//      voice (a saved voice of the service, not listed yet) stands with them;
//   4. with showAll, every other voice, espeak-ng's and the service's, by name in French
//      alphabetical order; without it, only the kept one, if it is such a voice.
#pragma once

#include "speech/SpeechLayer.h"

#include <vector>

// Whether a language tag ("fr", "fr-BE", "fr_CH") is French.
bool IsFrenchLanguage(const std::string& tag);

// The items of all as the list shows them; kept (an index into all, or -1) is shown whatever
// the filter.
std::vector<VoiceItem> ShownVoices(const std::vector<VoiceItem>& all, bool showAll, int kept);
