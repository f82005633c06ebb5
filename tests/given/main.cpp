// The main() of the tests of the files given on the command line. Run as ctest runs it, it
// starts the program without files and its tests start it again, in a process of its own,
// for each command line of their table. Run with --scenario=NAME (and the folder of the
// files in $QOR_GIVEN_FOLDER), it starts the program through QorApplication::Start with that
// command line, as main() starts it, with scripted dialogs that keep every message, and its
// test looks at what the window shows.
#include "GivenScenarios.h"
#include "ScriptedDialogs.h"
#include "app/QorApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char*> command{argv[0]};
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scenario=", 11) == 0) given::SetScenario(argv[i] + 11);
    }
    if (const given::Scenario* s = given::CurrentScenario()) arguments = given::CommandLine(*s);
    for (std::string& a : arguments) command.push_back(a.data());
    command.push_back(nullptr);
    int count = static_cast<int>(command.size()) - 1;
    // Installed before the start, whose messages it keeps.
    ScriptedDialogs dialogs;
    given::SetDialogs(&dialogs);
    const auto app = QorApplication::Start(count, command.data());
    return RUN_ALL_TESTS();
}
