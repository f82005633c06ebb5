// The stored forms of the reading settings: the work-mode options block and the
// punctuation-pause block. Documents and situations carry them, and the two default files
// ("optionsqor.opt", "tempoponct.par") hold exactly one block each.
#pragma once

#include "platform/Stream.h"
#include "speech/ReadingSettings.h"

#include <cstdint>
#include <string>

// The version that writers put at the head of the options block. Older blocks lack the
// fields that came later; readers leave those settings as they were.
constexpr std::uint16_t optionsBlockVersion = 4;
// Written at the head of the pause block; readers read it and ignore it.
constexpr std::uint16_t pausesBlockVersion = 0;

// version, readingMode, vocalisation, scanTempo, pauseUnit, scanColor, suspendColor,
// rewriteText, highlightLastWord, occultation.
void WriteOptionsBlock(platform::Stream& s, const WorkOptions& options);
// Reads the fields that the block's version holds, as far as the data goes; values are
// taken as stored.
void ReadOptionsBlock(platform::Stream& s, WorkOptions& options);

// version word, then the ten pauses in the order of PunctuationPauses.
void WritePausesBlock(platform::Stream& s, const PunctuationPauses& pauses);
void ReadPausesBlock(platform::Stream& s, PunctuationPauses& pauses);

// The default files: "optionsqor.opt" at optionsFilePath and "tempoponct.par" in a folder
// (with its trailing separator). Start-up reads them where platform/DataFiles finds them
// (the user's, then those that ship) and the dialogs save them where it says the user's go.
std::string DefaultPausesFilePath(const std::string& programFolder);  // programFolder + "tempoponct.par"
// Reads options from optionsFilePath when that file exists.
void LoadDefaultOptions(const std::string& optionsFilePath, WorkOptions& options);
// Creates (or replaces) optionsFilePath with options.
void SaveDefaultOptions(const std::string& optionsFilePath, const WorkOptions& options);
// Reads pauses from "tempoponct.par" when the folder is known and that file exists.
void LoadDefaultPauses(const std::string& programFolder, PunctuationPauses& pauses);
// Creates (or replaces) "tempoponct.par" with pauses.
void SaveDefaultPauses(const std::string& programFolder, const PunctuationPauses& pauses);
