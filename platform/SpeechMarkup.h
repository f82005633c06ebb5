// Translation of the speech layer's markup (the desktop speech service's XML: pitch,
// spell, pron, silence, emph, ...) into the SSML that espeak-ng reads. The translation
// never fails: a "<" that does not open a well-formed tag, an unknown entity or a lone "&"
// is spoken as the text it is, unknown tags are dropped and their content kept, and the
// result is always well-formed.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct EspeakMarkup {
    std::string ssml;          // UTF-8, "<speak>...</speak>"
    std::optional<int> pitch;  // the last empty <pitch absmiddle="n"/> tag, -10..10
    bool hasPhonemes = false;  // holds phoneme input "[[...]]" from a <pron sym> tag
};

EspeakMarkup TranslateMarkup(const std::u16string& markup);

}  // namespace platform
