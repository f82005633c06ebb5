// The user's settings store: typed values under keys, the way the desktop registry holds
// them. Keys are paths with backslashes ("Software\KORVAN\Brivalte\\synthvoc"); values are
// integers or strings and remember which they are, so that reading a value as the wrong
// type raises SettingsError and changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QSettings;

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

    // Writes pending changes to the file; false when the file could not be written.
    bool Sync();

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<QSettings> settings_;
};

// The current user's settings: the file named by $QOR_SETTINGS_FILE, else "qor.ini" in the
// user's configuration folder.
SettingsStore& UserSettings();
std::string UserSettingsPath();

}  // namespace platform
