// The program-wide reading settings: the work-mode options and the pauses given to new cuts
// after each punctuation mark. One instance of each lives in the program object, which
// lends them to the view and the store; it starts with the defaults below and is replaced
// by the default files, by every document or situation opened and by the settings dialogs.
#pragma once

#include "platform/Color.h"

#include <cstdint>

// The ranges that the settings dialogs allow; a value read from a file is brought into them.
constexpr std::int32_t kMaxScanTempo = 40;      // "Temporisation du balayage"
constexpr std::int32_t kMinPauseUnit = 1;       // "Unité de pause de vocalisation"
constexpr std::int32_t kMaxPauseUnit = 10;
constexpr std::int32_t kMaxOccultation = 20;    // fading level
constexpr std::int32_t kMaxPunctuationPause = 8;  // pause units after a punctuation mark
constexpr std::int32_t kMaxParagraphPause = 14;   // pause units at a paragraph end

// In the order in which the options block stores them.
struct WorkOptions {
    // 0: scanning with the reading button; 1: pointer reading (the word under the pointer is
    // spoken and the other lines fade).
    std::uint8_t readingMode = 0;
    // Segments and pointed words are spoken; when false a segment stays scanTempo ms per character.
    bool vocalisation = true;
    std::int32_t scanTempo = 20;
    // Length of one pause unit in tenths of a second.
    std::int32_t pauseUnit = 1;
    platform::Color scanColor = 0x00FFFF00;     // aqua: background of the segment being read
    platform::Color suspendColor = 0x0000FFFF;  // yellow: background of the stop points
    // The view is cleared when a scan starts and the text reappears segment by segment.
    bool rewriteText = false;
    // Stop points are recorded even while rewriting, and a paused segment keeps its stop point.
    bool highlightLastWord = false;
    // Pointer reading fades the other lines toward their style's colour by occultation / 20.
    std::int32_t occultation = 8;

    friend bool operator==(const WorkOptions&, const WorkOptions&) = default;
};

// Pause units of a new cut, by the character that decides it; in the order of the dialog
// and of the stored block.
struct PunctuationPauses {
    std::int32_t pauseComma = 2;
    std::int32_t pauseSemicolon = 3;
    std::int32_t pauseColon = 3;
    std::int32_t pauseParenthesis = 4;
    std::int32_t pauseDash = 4;
    std::int32_t pauseFullStop = 6;
    std::int32_t pauseQuestion = 6;
    std::int32_t pauseExclamation = 6;
    std::int32_t pauseEllipsis = 6;  // the ellipsis character, code 133
    std::int32_t pauseParagraph = 10;  // a CR at the cut's position

    friend bool operator==(const PunctuationPauses&, const PunctuationPauses&) = default;
};
