// The recent files and the dialogs' folders in the user's settings store (RecentFiles.h).
#include "app/RecentFiles.h"

#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

#include <algorithm>
#include <filesystem>

namespace {

// Slots count from 1 in the store: index 0 is "fichier1" and the last index, 7, is "fichier8".
std::string ValueName(int i) { return "fichier" + std::to_string(i + 1); }

const char* FolderName(FileKind kind)
{
    switch (kind) {
    case FileKind::Document: return "documents";
    case FileKind::Text: return "textes";
    case FileKind::Sound: return "sons";
    }
    return "documents";
}

// A value that is absent or not a string comes back empty, which the callers treat as no entry.
std::string ReadStringOr(const platform::SettingsStore& store, const char* key, const std::string& name)
{
    if (!store.ValueExists(key, name)) return {};
    try {
        return store.ReadString(key, name);
    } catch (const platform::SettingsError&) {
        // A value of another type, written by hand: as if there were none.
        return {};
    }
}

void WriteRecent(const std::vector<std::string>& paths)
{
    platform::SettingsStore& store = platform::UserSettings();
    // Every slot is visited, so that a shorter list leaves no old tail: with three paths, fichier1
    // to fichier3 are written and fichier4 to fichier8 deleted.
    for (int i = 0; i < kMaxRecent; ++i) {
        if (i < static_cast<int>(paths.size()))
            store.WriteString(kRecentFilesKey, ValueName(i), paths[static_cast<std::size_t>(i)]);
        else
            store.DeleteValue(kRecentFilesKey, ValueName(i));
    }
    store.Sync();
}

}  // namespace

std::vector<std::string> RecentFiles()
{
    const platform::SettingsStore& store = platform::UserSettings();
    std::vector<std::string> paths;
    for (int i = 0; i < kMaxRecent; ++i) {
        const std::string p = ReadStringOr(store, kRecentFilesKey, ValueName(i));
        // Empty slots and repeats are skipped, the first occurrence winning, so the list has no
        // gaps even when the stored values do.
        if (!p.empty() && std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
    }
    return paths;
}

void AddRecentFile(const std::string& path)
{
    if (path.empty()) return;
    std::vector<std::string> paths = RecentFiles();
    // Taking the path out before putting it in front moves a known file up instead of listing it
    // twice: B opened again in A, B, C gives B, A, C.
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    // Eight paths and a new one make nine; the last, which is the oldest, goes.
    if (paths.size() > static_cast<std::size_t>(kMaxRecent)) paths.resize(kMaxRecent);
    WriteRecent(paths);
}

void RemoveRecentFile(const std::string& path)
{
    std::vector<std::string> paths = RecentFiles();
    const auto end = std::remove(paths.begin(), paths.end(), path);
    // An unknown path leaves the store unwritten.
    if (end == paths.end()) return;
    paths.erase(end, paths.end());
    WriteRecent(paths);
}

std::string DialogFolder(FileKind kind)
{
    std::string folder = ReadStringOr(platform::UserSettings(), kDialogFoldersKey, FolderName(kind));
    if (folder.empty() || !platform::DirectoryExists(folder)) return platform::DocumentsFolder();
    if (folder.back() != '/') folder += '/';
    return folder;
}

void RememberDialogFolder(FileKind kind, const std::string& chosenFile)
{
    const std::filesystem::path folder = std::filesystem::u8path(chosenFile).parent_path();
    // A bare file name has no parent folder; the folder remembered before then stays.
    if (folder.empty()) return;
    platform::SettingsStore& store = platform::UserSettings();
    store.WriteString(kDialogFoldersKey, FolderName(kind), folder.string());
    store.Sync();
}
