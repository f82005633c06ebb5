// A reading view on the test host, with a program set of its own (journal, settings, speech
// layer) and the fixed-metrics font (every character 10 x 20 pixels) as its own font.
#pragma once

#include "ProgramSet.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <string>

struct ViewFixture : ::testing::Test {
    ViewFixture() { host.view = &view; }

    // Types each character as the keyboard would deliver it.
    void Type(const std::string& keys)
    {
        for (char c : keys) view.HandleKeyPress(static_cast<unsigned char>(c));
    }
    void Key(int vk) { view.HandleKeyDown(vk, 0); }
    // A text with the caret at p.
    void Given(const std::string& text, int caret = 1)
    {
        view.SetText(text);
        view.SetCaret(caret);
    }
    Journal& journal() { return program.journal; }

    ProgramSet program;
    TestHost host;
    TEditeur view{host, program.Services()};
};
