// The user's settings store: typed values under keys, the way the desktop registry holds
// them. Keys are paths with backslashes ("Software\KORVAN\Brivalte\\synthvoc"); values are
// integers or strings and remember which they are, so that reading a value as the wrong
// type raises SettingsError and changes nothing.
//
// A file that cannot be read (a folder in its place, no permission to read it, bytes that are
// not text) is never taken for settings: the store starts empty, so every reader falls back
// on its defaults, and the first reading says so once through the user dialogs. What is
// written then is held aside; Sync replaces the unreadable file only after the user answered
// "&Oui", and "&Non" leaves the file as it is and saves nothing for the rest of the run. A
// file whose permissions forbid writing is never written, whoever runs the program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSettings;
class QTemporaryDir;

namespace platform {

class SettingsStore {
public:
    // Settings kept in an INI file at path (UTF-8).
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool KeyExists(const std::string& key) const;
    std::vector<std::string> KeyNames(const std::string& key) const;
    bool ValueExists(const std::string& key, const std::string& name) const;
    // Names of the values held directly under key.
    std::vector<std::string> ValueNames(const std::string& key) const;

    int ReadInteger(const std::string& key, const std::string& name) const;
    std::string ReadString(const std::string& key, const std::string& name) const;
    bool ReadBool(const std::string& key, const std::string& name) const;

    void WriteInteger(const std::string& key, const std::string& name, int value);
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void WriteBool(const std::string& key, const std::string& name, bool value);
    void DeleteValue(const std::string& key, const std::string& name);

    // Writes pending changes to the file; false when the file could not be written. Over a
    // file that could not be read, asks first; after "&Non" writes nothing and answers true.
    bool Sync();

    const std::string& Path() const { return path_; }
    // Why the file could not be read (French), or empty.
    const std::string& ReadProblem() const { return readProblem_; }

private:
    // Says once what could not be read.
    void ReportReadProblem() const;

    std::string path_;
    std::string readProblem_;
    mutable bool reported_ = false;
    bool declined_ = false;
    bool refused_ = false;  // a write was refused by the file's permissions since the last Sync
    std::unique_ptr<QTemporaryDir> aside_;  // holds what is written over an unreadable file
    std::unique_ptr<QSettings> settings_;
};

// The current user's settings: the file named by $QOR_SETTINGS_FILE, else "qor.ini" in the
// user's configuration folder.
SettingsStore& UserSettings();
std::string UserSettingsPath();
// Installs a store (not owned) in place of the user's; nullptr gives the user's back.
void SetUserSettings(SettingsStore* store);

// How a store speaks to the user: `tell` shows an error, `ask` a question answered "&Oui"
// (true) or "&Non". The desktop's dialogs install them (desktop/QtDialogs.cpp), through the
// installed Dialogs; without them nothing is shown and an unreadable file is never replaced.
struct SettingsUser {
    std::function<void(const std::string&)> tell;
    std::function<bool(const std::string&)> ask;
};
void SetSettingsUser(SettingsUser user);

}  // namespace platform
