// A reading view on the test host whose own font is the program's base font (Arial, height
// -29, window-text colour), with a program set of its own, and helpers for byte images.
#pragma once

#include "ByteImages.h"
#include "ProgramSet.h"
#include "TestHost.h"
#include "platform/Stream.h"
#include "store/ViewBlock.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>


// "01 00 04 ..." as bytes; anything but hex digits separates them.
inline Bytes Hex(const std::string& text)
{
    Bytes out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    return out;
}

inline std::string ToHex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

struct ArialHost : TestHost {
    ArialHost()
    {
        parentFont.name = "Arial";
        parentFont.height = -29;
        parentFont.color = platform::clWindowText;
        parentFont.charset = platform::ANSI_CHARSET;
    }
};

struct DocumentFixture : ::testing::Test {
    DocumentFixture()
    {
        platform::SetPixelsPerInch(96);
        host.view = &view;
    }

    // The document of the format's worked example: "A. B", the B highlighted in yellow, one
    // cut after the full stop, everything else at its defaults.
    void MakeWorkedExample()
    {
        view.SetText("A. B\r");
        view.ApplyHighlight(4, 4, 0x0000FFFF);
        view.SetCaret(3);
        view.SetCutAtCaret(true);
        // The mark's size depends on the font's metrics; these are the example's.
        Cut cut = view.cuts().at(0);
        cut.markWidth = 2;
        cut.markHeight = 33;
        AdoptChanged(view, [&](StoredView& stored) { stored.cuts = {cut}; });
        program.instruction.instructionBounds = {198, 114, 979, 154};
    }

    ProgramSet program;
    ArialHost host;
    TEditeur view{host, program.Services()};
};

// The 238 bytes of the worked example, field by field.
inline Bytes WorkedExampleBytes()
{
    return Hex(
        "01 00"                                   // header word
        " 04 00 00 01 14 00 00 00 01 00 00 00"    // options: version, mode, vocalisation, tempo, pause unit
        " 00 FF FF 00 FF FF 00 00 00 00 08 00 00 00"  // colours, rewrite, highlight last word, occultation
        " 05 00 05 00 00 00 41 2E 20 42 0D"       // view: version, text
        " 00 00 00 00 00 00 F0 3F"                // zoom 1.0
        " 06 00 00 00 00 00 00 00 01 00"          // charStyles
        " 02 00 00 00"                            // style count
        " 05 00 00 00 41 72 69 61 6C 08 00 00 FF 16 00 00 00 00 00 E3 FF FF FF FF FF FF 00 00 00 00"
        " 05 00 00 00 41 72 69 61 6C 08 00 00 FF 16 00 00 00 00 00 E3 FF FF FF FF FF 00 00 01 00 00"
        " 01 00 00 00 03 00 00 00 02 00 00 00 21 00 00 00 06 00 00 00"  // one cut
        " 00 00 00 00"                            // vocalisations
        " 00 00 02 00 00 00 03 00 00 00 03 00 00 00 04 00 00 00 04 00 00 00"
        " 06 00 00 00 06 00 00 00 06 00 00 00 06 00 00 00 0A 00 00 00"  // pauses
        " 00 00 00 00"                            // stop points
        " 04 00 00 00 00 00"                      // instruction: version, empty text
        " 05 00 00 00 41 72 69 61 6C 00 E9 FF FF FF 00 08 00 00 FF"  // its font
        " 00 00 05 00 00 00 C6 00 00 00 72 00 00 00 D3 03 00 00 9A 00 00 00");
}
