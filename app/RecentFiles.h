// What the main window remembers between runs about the user's files, in the user's settings
// store: the documents and situations opened or saved lately ("Documents récents"), newest
// first, and the folder that each kind of file dialog was last used in.
//
// Invariants: the list holds at most kMaxRecent paths, each once (compared exactly), newest
// first; a folder proposed to a dialog exists, falling back on the user's documents folder
// the first time and when the remembered one is gone. Nothing here raises: a settings file
// that cannot be written costs the memory of these choices, never the user's work.
#pragma once

#include <string>
#include <vector>

inline constexpr char kRecentFilesKey[] = "Software\\KORVAN\\Brivalte\\\\recents";
inline constexpr char kDialogFoldersKey[] = "Software\\KORVAN\\Brivalte\\\\dossiers";
inline constexpr int kMaxRecent = 8;

// The kinds of files whose dialogs remember their folder.
enum class FileKind { Document, Text, Sound };

// The recent files, newest first.
std::vector<std::string> RecentFiles();
// path becomes the newest; the oldest beyond kMaxRecent are dropped.
void AddRecentFile(const std::string& path);
void RemoveRecentFile(const std::string& path);

// The folder a dialog for this kind opens in, with a trailing separator.
std::string DialogFolder(FileKind kind);
// The folder of a file chosen in a dialog of this kind is the one it opens in next time.
void RememberDialogFolder(FileKind kind, const std::string& chosenFile);
