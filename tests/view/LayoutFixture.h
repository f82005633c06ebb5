// A reading view on the test host with a document made directly with its primitives: the base
// style is the fixed font (every character 10 x 20 pixels at zoom 1), further styles are
// appended by the tests. A narrow host (140 pixels) leaves lines 80 pixels of room: from
// x0 = 20 to the limit 100, that is eight characters.
#pragma once

#include "ProgramSet.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <string>

struct LayoutFixture : ::testing::Test {
    explicit LayoutFixture(platform::Size size = {140, 400}) : host(size)
    {
        host.view = &view;
        StyleEntry base;
        base.font = host.parentFont;
        base.font.color = platform::clBlack;
        base.color = platform::clWhite;
        DocumentAccess::Of(view).Reset("", {base});
    }

    // The text (CR written as \r) in the base style, caret 1, no selection.
    void Doc(const std::string& text)
    {
        DocumentAccess::Of(view).Reset(text, view.styles());
        PlaceSelectionField(view, &Selection::caret, text.empty() ? 0 : 1);
        PlaceSelectionField(view, &Selection::selStart, 0);
        PlaceSelectionField(view, &Selection::selLength, 0);
    }
    // A new style entry; returns its index.
    int AddStyle(int height = -20, platform::Color color = platform::clBlue, bool highlight = false, bool underline = false,
                 bool frame = false)
    {
        StyleEntry e = view.styles()[0];
        e.font.height = height;
        e.color = color;
        e.highlight = highlight;
        e.underline = underline;
        e.frame = frame;
        return DocumentAccess::Of(view).AddStyle(e);
    }
    // Characters first..last take style s.
    void Style(int first, int last, int s)
    {
        DocumentAccess::Of(view).SetCharStyle(first, last, static_cast<std::uint8_t>(s));
    }

    ProgramSet program;
    TestHost host;
    TEditeur view{host, program.Services()};
};
