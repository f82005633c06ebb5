// The command lines that the tests of the given files start the program with, what the
// window must show after each, and the files they open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScriptedDialogs;

namespace given {

// In every expected text, "@" stands for the folder of the files, with its separator.
struct Scenario {
    const char* name;
    const char* what;                    // what the row checks
    std::vector<std::string> arguments;  // after the program's name; the folder of the files is the current folder
    std::string caption;                 // the current file name shown after "QOR : : "
    std::string text;                    // the view's text, Windows-1252
    bool modified;
    bool keepStopPoints;                 // "Garder les points d'arrêts affichés"
    std::int32_t scanTempo;              // of the options in force: the file's, or the default 20
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    bool withoutEspeakModule = false;    // started from a folder that lacks the module qor-espeak
};

const std::vector<Scenario>& Scenarios();

// The scenario this process was started for (--scenario=NAME); none when it runs the table.
void SetScenario(const std::string& name);
const std::string& ScenarioName();
const Scenario* CurrentScenario();
std::vector<std::string> CommandLine(const Scenario& s);

// The dialogs that the start-up spoke through.
void SetDialogs(ScriptedDialogs* dialogs);
ScriptedDialogs& Dialogs();

// Writes the files that the command lines name into folder (with its separator).
void WriteFiles(const std::string& folder);

// text with every "@" replaced by folder.
std::string InFolder(const std::string& text, const std::string& folder);

}  // namespace given
