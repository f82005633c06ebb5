// The main() of every test program: GoogleTest with a QApplication on the offscreen platform,
// so that canvases, fonts and windows work headless. Like the program, a test program takes no
// SIGPIPE from a speech service that goes away while its client library writes to it.
#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
