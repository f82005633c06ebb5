// A reading view on the test host, with a fresh program state (journal, settings) and the
// fixed-metrics font (every character 10 x 20 pixels) as its own font.
#pragma once

#include "TestHost.h"
#include "app/Program.h"
#include "view/uEditeur.h"

#include <gtest/gtest.h>

#include <string>

struct ViewFixture : ::testing::Test {
    ViewFixture()
    {
        ResetProgram();
        TheProgram().view = &view;
        host.view = &view;
    }
    ~ViewFixture() override { ResetProgram(); }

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
    Journal& journal() { return TheProgram().journal; }

    TestHost host;
    TEditeur view{host};
};
