// The main window, shown and active, on a program of its own, with the instruction window
// that start-up makes over it (hidden).
#pragma once

#include "app/Program.h"
#include "app/MainWindow.h"
#include "app/InstructionWindow.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

struct MainWindowFixture : ::testing::Test {
    Program program;
    std::unique_ptr<TFqor> window;

    void SetUp() override
    {
        window = std::make_unique<TFqor>(program);
        program.CreateInstructionWindow();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
    }
    TEditeur& view() { return window->Editor(); }
    void ClickView(QPoint at = QPoint(200, 100))
    {
        QTest::mouseClick(window->EditorHost(), Qt::LeftButton, Qt::NoModifier, at);
    }
};
