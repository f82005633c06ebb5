// Reading and writing of plain PCM WAV files, and the beep that is spoken for each "*".
// No Qt here: the build's beep generator uses this file with the safe file reads alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PcmSound {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // mono
};

// Reads an 8- or 16-bit PCM WAV file of at most kSettingsFileLimit bytes, mixing its
// channels to mono. False when it is not such a file; raises FileOpenError (platform/
// SafeFile) when it cannot be opened or is refused.
bool ReadWav(const std::string& path, PcmSound& sound);
bool WriteWav(const std::string& path, const PcmSound& sound);

// The sound resampled (linearly) to rate.
PcmSound Resampled(const PcmSound& sound, int rate);

// A short beep: a 880 Hz tone of 150 ms with soft edges.
PcmSound MakeBeep(int sampleRate = 22050);

}  // namespace platform
