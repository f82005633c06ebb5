// The user's speech settings: the voice and the positions of the speech dialog's bars,
// kept under one key of the user's settings store; and the user's reading preference
// "Suivre le mot lu", under a key of its own, which documents and option files never hold.
#pragma once

#include <optional>
#include <string>

inline constexpr char kSpeechSettingsKey[] = "Software\\KORVAN\\Brivalte\\\\synthvoc";

struct SavedSpeechSettings {
    std::string voice;  // Windows-1252: the text of the voice item
    int volume = 255;
    int speed = 127;
    int pitch = 127;
    int reading = 50;
};

// Writes "voix", "volume", "vitesse", "lecture", "pitch" in that order.
void SaveSpeechSettings(const std::string& voice, int volume, int speed, int pitch, int reading);
// Nothing when the key does not exist. A value of the wrong type (or a missing integer)
// raises SettingsError; every value is read before any is returned.
std::optional<SavedSpeechSettings> LoadSpeechSettings();

inline constexpr char kReadingPreferencesKey[] = "Software\\KORVAN\\Brivalte\\\\preferences";

// "Suivre le mot lu", the value "suivremotlu": false when it was never saved or does not
// hold an integer.
bool LoadFollowSpokenWord();
// Raises SettingsError when the settings file cannot be written.
void SaveFollowSpokenWord(bool follow);
