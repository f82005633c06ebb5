// Where the program's own files are: what ships with it (the beep "bip.wav", the default
// settings files "optionsqor.opt" and "tempoponct.par", the voices' dictionaries) and what
// the user saves as defaults. Every place that reads or writes one of them asks here.
//
// Run from the folder it was built in, the program keeps these files beside itself, as it
// always has: it reads them there and writes them there. Installed, its own folder is a
// system folder that the user cannot write: it writes into the user's data folder
// ($XDG_DATA_HOME/qor, ~/.local/share/qor) and reads from that folder first, then from its
// own folder, then from the data folder installed with it (../share/qor beside bin/).
//
// Invariants: the folder written to is always the first folder read, so what the user saved
// is what the next start reads; folders end with a separator; nothing here raises.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DataFolders {
    std::string userFolder;                // where the user's own files are written
    std::vector<std::string> readFolders;  // looked in, in this order; the first is userFolder
};

// The installed data folder of a program in programFolder: programFolder followed by the
// installation's path from its programs to its data ("../share/qor/").
std::string InstalledDataFolder(const std::string& programFolder);

// The folders of a program in programFolder for a user whose data folder is userDataFolder.
// The program counts as installed when its installed data folder exists or when it cannot
// write its own folder.
DataFolders DataFoldersOf(const std::string& programFolder, const std::string& userDataFolder);

// The user's data folder for this program: "qor/" in the desktop's folder of user data.
std::string UserDataFolder();

// The folders of this program (ProgramFolder()) for this user.
DataFolders ProgramDataFolders();

// Where a file the user saves as a default goes: name in the folder written to, which is
// made when it is missing. The path is given even when the folder cannot be made; writing
// there then fails with the file's own error.
std::string UserFilePath(const std::string& name);
std::string UserFilePath(const DataFolders& folders, const std::string& name);
// The file name as the program reads it: the path in the first folder read that holds it;
// empty when none does.
std::string FindDataFile(const std::string& name);
// The same from the folders given.
std::string FindDataFile(const DataFolders& folders, const std::string& name);
// The first folder read that holds name (for the readers that take a folder); empty when
// none does.
std::string FindDataFolder(const std::string& name);
std::string FindDataFolder(const DataFolders& folders, const std::string& name);

}  // namespace platform
