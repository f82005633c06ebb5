// The main() of the start-up tests: unlike the other test programs (support/TestMain.cpp,
// which the linker leaves out here), these run inside the program's own application object,
// so that what the program sets up when it starts is what they see.
#include "app/QorApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QorApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
