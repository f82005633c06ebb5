// The main() of the start-up tests: the program is started as main() starts it, through
// QorApplication::Start (the process set-up, the application object and its windows, the
// main window shown), in the environment the test was given; the tests then look at it.
#include "app/QorApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const auto app = QorApplication::Start(argc, argv);
    return RUN_ALL_TESTS();
}
