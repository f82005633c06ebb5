/*
 * Turns the instruction settings into a block of fields known only by their position, and back
 * again. The writer puts the current version first, and the reader uses that number to decide
 * which of the later fields are present. Reader and writer must therefore agree on the order and
 * width of each field. Reading works over the values the caller passes in, so a fresh
 * InstructionSettings, with DefaultFont, supplies the defaults.
 */
#include "store/InstructionSettings.h"

#include "view/StoredRecords.h"

#include <algorithm>

platform::Font InstructionSettings::DefaultFont()
{
    platform::Font f;
    f.name = "Arial";
    f.height = -23;
    f.color = platform::clWindowText;
    f.charset = platform::ANSI_CHARSET;
    f.style = 0;
    return f;
}

void WriteInstruction(platform::Stream& s, const InstructionSettings& in)
{
    s.WriteValue<std::uint16_t>(instructionBlockVersion);
    WriteString(s, in.instructionText);
    WriteFontName(s, in.instructionFont.name);
    s.WriteValue<std::uint8_t>(in.instructionFont.charset);
    s.WriteValue<std::int32_t>(in.instructionFont.height);
    s.WriteValue<std::uint8_t>(in.instructionFont.style & 0x0F);
    s.WriteValue<std::uint32_t>(in.instructionFont.color);
    s.WriteValue<std::uint8_t>(in.speakOnOpen ? 1 : 0);
    s.WriteValue<std::uint8_t>(in.spokenOnly ? 1 : 0);
    s.WriteValue<std::int32_t>(in.displayDelay);
    s.WriteValue<std::int32_t>(in.instructionBounds.left);
    s.WriteValue<std::int32_t>(in.instructionBounds.top);
    s.WriteValue<std::int32_t>(in.instructionBounds.width);
    s.WriteValue<std::int32_t>(in.instructionBounds.height);
}

void ReadInstruction(platform::Stream& s, InstructionSettings& in)
{
    std::uint16_t version = 0;
    // Without a whole version word no later field can be placed, so nothing is changed.
    if (s.ReadValue(version) < sizeof version) return;
    ReadString(s, in.instructionText);
    platform::Font& f = in.instructionFont;
    ReadFontName(s, f.name);
    s.ReadValue(f.charset);
    // Read aside so that only a complete height is clamped and taken.
    std::int32_t height = f.height;
    if (s.ReadValue(height) == sizeof height) f.height = ClampFontHeight(height);
    std::uint8_t style = f.style;
    s.ReadValue(style);
    // The same mask as in writing: only the low four bits count, also for a style kept because the
    // data ended.
    f.style = style & 0x0F;
    s.ReadValue(f.color);

    // A field that the version lacks gets its default, unless the data ended before the place
    // where it would stand: then, like every field the data does not reach, it is kept.
    if (version >= 1) {
        ReadBool(s, in.speakOnOpen);
    } else if (!s.ReadingEnded()) {
        in.speakOnOpen = false;
    }
    // Version 3 is tested before version 2 because the tests follow the order of the fields in the
    // block: in a version 2 block the delay comes straight after speakOnOpen.
    if (version >= 3) {
        ReadBool(s, in.spokenOnly);
    } else if (!s.ReadingEnded()) {
        in.spokenOnly = false;
    }
    if (version >= 2) {
        // Within what the window offers; kept when the data does not reach it.
        std::int32_t delay = in.displayDelay;
        // A stored 0 becomes 2 and a stored 90 becomes 60.
        if (s.ReadValue(delay) > 0) in.displayDelay = std::clamp(delay, kMinDisplayDelay, kMaxDisplayDelay);
    } else if (!s.ReadingEnded()) {
        in.displayDelay = 5;
    }
    if (version >= 4) {
        InstructionBounds& b = in.instructionBounds;
        for (std::int32_t* v : {&b.left, &b.top, &b.width, &b.height}) s.ReadValue(*v);
    }
}
