// Translation of the speech layer's markup (the desktop speech service's XML: pitch,
// spell, pron, silence, emph, ...) into the SSML that espeak-ng reads. The translation
// never fails: a "<" that does not open a well-formed tag, an unknown entity or a lone "&"
// is spoken as the text it is, unknown tags are dropped and their content kept, and the
// result is always well-formed.
//
// The translation keeps where each character of the SSML came from, so that the positions
// espeak-ng reports in it (its word events) lead back to the markup and from there to the text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct EspeakMarkup {
    std::string ssml;          // UTF-8, "<speak>...</speak>"
    std::optional<int> pitch;  // the last empty <pitch absmiddle="n"/> tag, -10..10
    bool hasPhonemes = false;  // holds phoneme input "[[...]]" from a <pron sym> tag
    // For each character (code point) of ssml, the UTF-16 index in the markup of what it was
    // made from: a text character's own place, an entity's "&", the "<" of the tag that a
    // translated element or phoneme input stands for; the closing "</speak>" and what
    // closes elements left open stand at the markup's end.
    std::vector<int> sourceOf;
};

// The place in the markup (UTF-16 index) of the SSML character at index position (0-based,
// in code points); the markup's end for a position past the SSML.
int MarkupPosition(const EspeakMarkup& markup, int position);

EspeakMarkup TranslateMarkup(const std::u16string& markup);

}  // namespace platform
