// The main window, shown and active, on a fresh program state.
#pragma once

#include "app/Program.h"
#include "app/Unit1.h"
#include "view/EditorWidget.h"
#include "view/uEditeur.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

struct MainWindowFixture : ::testing::Test {
    std::unique_ptr<TFqor> window;

    void SetUp() override
    {
        ResetProgram();
        window = std::make_unique<TFqor>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        ResetProgram();
    }
    TEditeur& view() { return window->Editor(); }
    void ClickView(QPoint at = QPoint(200, 100))
    {
        QTest::mouseClick(window->EditorHost(), Qt::LeftButton, Qt::NoModifier, at);
    }
};
