/*
 * Moves the speech dialog's choices and one reading preference between the program and the user's
 * settings store. Both savers write their values first and then call Sync, whose failure becomes a
 * SettingsError carrying the key and the store's path. The loaders test for presence before
 * reading, so a first run gives nothing or false instead of an error.
 */
#include "speech/SavedSpeechSettings.h"

#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/Win1252.h"

// The four positions are all int, so a caller that swaps two of them still compiles: pitch comes
// before reading here, though reading is stored first.
void SaveSpeechSettings(const std::string& voice, int volume, int speed, int pitch, int reading)
{
    platform::SettingsStore& store = platform::UserSettings();
    // The program holds the voice text as Windows-1252 and the store takes UTF-8;
    // LoadSpeechSettings converts it back.
    store.WriteString(kSpeechSettingsKey, "voix", platform::Win1252ToUtf8(voice));
    store.WriteInteger(kSpeechSettingsKey, "volume", volume);
    store.WriteInteger(kSpeechSettingsKey, "vitesse", speed);
    store.WriteInteger(kSpeechSettingsKey, "lecture", reading);
    store.WriteInteger(kSpeechSettingsKey, "pitch", pitch);
    // A settings file that cannot be written would otherwise lose the user's choice in silence.
    if (!store.Sync()) {
        throw platform::SettingsError(platform::FormatMessage("Impossible de créer la clé %s dans le fichier \"%s\".",
                                                              {kSpeechSettingsKey, store.Path()}));
    }
}

std::optional<SavedSpeechSettings> LoadSpeechSettings()
{
    const platform::SettingsStore& store = platform::UserSettings();
    if (!store.KeyExists(kSpeechSettingsKey)) return std::nullopt;
    // The member defaults do not stand in for missing values: each field is overwritten below or
    // the read raises.
    SavedSpeechSettings s;
    s.voice = platform::Utf8ToWin1252(store.ReadString(kSpeechSettingsKey, "voix"));
    s.volume = store.ReadInteger(kSpeechSettingsKey, "volume");
    s.speed = store.ReadInteger(kSpeechSettingsKey, "vitesse");
    s.reading = store.ReadInteger(kSpeechSettingsKey, "lecture");
    s.pitch = store.ReadInteger(kSpeechSettingsKey, "pitch");
    return s;
}

namespace {

constexpr char kFollowSpokenWord[] = "suivremotlu";

}  // namespace

bool LoadFollowSpokenWord()
{
    const platform::SettingsStore& store = platform::UserSettings();
    // Tests the value itself, not its key, so a key that exists without this value also gives
    // false.
    if (!store.ValueExists(kReadingPreferencesKey, kFollowSpokenWord)) return false;
    try {
        return store.ReadBool(kReadingPreferencesKey, kFollowSpokenWord);
    } catch (const platform::SettingsError&) {
        // A value of another type, written by hand: the option stays off until it is chosen.
        return false;
    }
}

void SaveFollowSpokenWord(bool follow)
{
    platform::SettingsStore& store = platform::UserSettings();
    store.WriteBool(kReadingPreferencesKey, kFollowSpokenWord, follow);
    if (!store.Sync()) {
        throw platform::SettingsError(platform::FormatMessage("Impossible de créer la clé %s dans le fichier \"%s\".",
                                                              {kReadingPreferencesKey, store.Path()}));
    }
}
