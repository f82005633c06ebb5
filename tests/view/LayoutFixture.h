// A reading view on the test host with a document given as a file's would be (AdoptChanged): the
// base style is the fixed font (every character 10 x 20 pixels at zoom 1), further styles are
// appended by the tests. The caret and the selection are then put as the tests expect them. A narrow host (140 pixels) leaves lines 80 pixels of room: from
// x0 = 20 to the limit 100, that is eight characters.
#pragma once

#include "ProgramSet.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

struct LayoutFixture : ::testing::Test {
    explicit LayoutFixture(platform::Size size = {140, 400}) : host(size)
    {
        host.view = &view;
        StyleEntry base;
        base.font = host.parentFont;
        base.font.color = platform::clBlack;
        base.color = platform::clWhite;
        AdoptChanged(view, [&](StoredView& s) { s.styles = {base}; });
        // No text: the caret and the selection of a view never given one.
        view.PlaceSelection(Selection{});
    }

    // The text (CR written as \r) in the base style, caret 1, no selection.
    void Doc(const std::string& text)
    {
        Selection selection = view.selection();
        AdoptChanged(view, [&](StoredView& s) {
            s.text = text;
            s.charStyles.clear();
            s.cuts.clear();
        });
        selection.caret = text.empty() ? 0 : 1;
        selection.selStart = 0;
        selection.selLength = 0;
        view.PlaceSelection(selection);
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
        Readopt([&](StoredView& s) { s.styles.push_back(e); });
        return static_cast<int>(view.styles().size()) - 1;
    }
    // Characters first..last take style s.
    void Style(int first, int last, int s)
    {
        Readopt([&](StoredView& stored) {
            for (int k = std::max(first, 1); k <= std::min<int>(last, static_cast<int>(stored.text.size())); ++k) {
                stored.charStyles[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(s);
            }
        });
    }

    // The document changed as `change` says, the caret and the selection kept as they stand.
    template <typename Change>
    void Readopt(Change change)
    {
        const Selection kept = view.selection();
        AdoptChanged(view, change);
        view.PlaceSelection(kept);
    }

    ProgramSet program;
    TestHost host;
    TEditeur view{host, program.Services()};
};
