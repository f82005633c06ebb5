// The instruction (consigne) that every document carries, and its settings: one program-wide
// set, held by the program object. The instruction window shows and edits these values;
// documents and situations store them in the instruction block. The settings live here,
// beside their block, rather than with the window: the store fills them and may not reach
// the windows.
#pragma once

#include "platform/Font.h"
#include "platform/Stream.h"

#include <cstdint>
#include <string>

// The instruction window's place and size on the screen.
struct InstructionBounds {
    std::int32_t left = 20;
    std::int32_t top = 20;
    std::int32_t width = 0;  // the screen's width minus 40 once the window exists
    std::int32_t height = 154;
    friend bool operator==(const InstructionBounds&, const InstructionBounds&) = default;
};

struct InstructionSettings {
    // As typed, lines separated by CR LF; a bar joins a word's written form to its spoken form.
    std::string instructionText;
    platform::Font instructionFont = DefaultFont();
    // Speak the instruction each time it is shown.
    bool speakOnOpen = false;
    // true: the instruction is only spoken, never shown.
    bool spokenOnly = false;
    // Seconds a shown instruction stays up.
    std::int32_t displayDelay = 5;
    InstructionBounds instructionBounds;

    static platform::Font DefaultFont();
};

// The seconds that the instruction window offers for displayDelay.
constexpr std::int32_t kMinDisplayDelay = 2;
constexpr std::int32_t kMaxDisplayDelay = 60;

// The version that writers put at the head of the instruction block.
constexpr std::uint16_t instructionBlockVersion = 4;

// version, text, font (name, charset, height, style, colour), speakOnOpen, spokenOnly,
// displayDelay, bounds.
void WriteInstruction(platform::Stream& s, const InstructionSettings& settings);
// Fields that an older version lacks get their defaults (speakOnOpen and spokenOnly false,
// displayDelay 5); the bounds are read only from version 4 and are kept otherwise. A block
// that ends early leaves the fields it does not reach as they were.
void ReadInstruction(platform::Stream& s, InstructionSettings& settings);
