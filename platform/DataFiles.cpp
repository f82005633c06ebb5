#include "platform/DataFiles.h"

#include "platform/Shell.h"

#include <QStandardPaths>

#include <filesystem>

#include <unistd.h>

// The build gives the installation's path from the programs' folder to the program's data
// folder (CMAKE_INSTALL_BINDIR to CMAKE_INSTALL_DATADIR/qor).
#ifndef QOR_DATA_FROM_PROGRAM
#define QOR_DATA_FROM_PROGRAM "../share/qor/"
#endif

namespace platform {

namespace {

std::string WithSeparator(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool CanWrite(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

}  // namespace

std::string InstalledDataFolder(const std::string& programFolder)
{
    // "/usr/bin/../share/qor/" is shown as "/usr/share/qor/" in the messages that name a file.
    const std::filesystem::path joined = std::filesystem::u8path(WithSeparator(programFolder) + QOR_DATA_FROM_PROGRAM);
    return WithSeparator(joined.lexically_normal().string());
}

DataFolders DataFoldersOf(const std::string& programFolder, const std::string& userDataFolder)
{
    const std::string program = WithSeparator(programFolder);
    const std::string installed = InstalledDataFolder(program);
    DataFolders folders;
    if (!DirectoryExists(installed) && CanWrite(program)) {
        folders.userFolder = program;
        folders.readFolders = {program};
        return folders;
    }
    folders.userFolder = WithSeparator(userDataFolder);
    folders.readFolders = {folders.userFolder, program, installed};
    return folders;
}

std::string UserDataFolder()
{
    // The generic folder, not the application's: it does not depend on the application
    // object's names, and the core runs without one.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/.local/share");
    return WithSeparator(base.toStdString()) + "qor/";
}

DataFolders ProgramDataFolders() { return DataFoldersOf(ProgramFolder(), UserDataFolder()); }

std::string UserFilePath(const DataFolders& folders, const std::string& name)
{
    ForceDirectories(folders.userFolder);
    return folders.userFolder + name;
}

std::string UserFilePath(const std::string& name) { return UserFilePath(ProgramDataFolders(), name); }

std::string FindDataFolder(const DataFolders& folders, const std::string& name)
{
    for (const std::string& folder : folders.readFolders) {
        if (EntryExists(folder + name)) return folder;
    }
    return {};
}

std::string FindDataFile(const DataFolders& folders, const std::string& name)
{
    const std::string folder = FindDataFolder(folders, name);
    return folder.empty() ? std::string() : folder + name;
}

std::string FindDataFolder(const std::string& name) { return FindDataFolder(ProgramDataFolders(), name); }

std::string FindDataFile(const std::string& name) { return FindDataFile(ProgramDataFolders(), name); }

}  // namespace platform
