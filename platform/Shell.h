// The few shell and file-system services the program uses. Paths are UTF-8; folders are
// given with a trailing separator.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The user's documents folder, with a trailing separator ($QOR_DOCUMENTS_DIR overrides it).
std::string DocumentsFolder();
// The folder of the program file, with a trailing separator.
std::string ProgramFolder();

// Creates a folder and its missing parents; true when the folder exists afterwards.
bool ForceDirectories(const std::string& path);
bool FileExists(const std::string& path);
// Whether anything is at path (a symbolic link counts by what it leads to): a file the
// program looks for is then read, and refused with a message when it is no regular file.
bool EntryExists(const std::string& path);
bool DirectoryExists(const std::string& path);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// Names (not paths) of the files of folder whose name ends with extension (".hst"),
// compared without regard to case, in alphabetical order.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& extension);

}  // namespace platform
