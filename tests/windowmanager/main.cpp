// The main() of the tests that need a real window manager: it starts a private X server
// (Xvfb, on a display number the server picks itself) and openbox on it, runs the tests on
// Qt's X11 platform there, and stops both afterwards. Without Xvfb or openbox the program says
// which is missing and exits with 77, which the test runner counts as skipped.
#include <QApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool OnPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

pid_t Spawn(const std::vector<const char*>& args, int stdoutFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (stdoutFd >= 0) dup2(stdoutFd, 1);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A window manager runs on the display: it has set the root window's check property.
bool WindowManagerRuns()
{
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (const char* tool : {"Xvfb", "openbox", "xprop"}) {
        if (!OnPath(tool)) {
            std::printf("skipped: %s is not installed (the window manager tests need Xvfb, openbox and xprop)\n", tool);
            return 77;
        }
    }
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const std::string fd = std::to_string(fds[1]);
    const pid_t xvfb = Spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        std::printf("the private X server did not start\n");
        Stop(xvfb);
        return 1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t wm = Spawn({"openbox"});
    bool running = false;
    for (int i = 0; i < 100 && !(running = WindowManagerRuns()); ++i) usleep(100000);
    int result = 1;
    if (!running) {
        std::printf("openbox did not start on display :%s\n", number.c_str());
    } else {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    Stop(wm);
    Stop(xvfb);
    return result;
}
