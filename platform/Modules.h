// The program's own modules: small shared libraries, built and installed with the program,
// that stand between it and a system library which only one command needs (libzip for the
// office import, libsndfile for the sound export), or which the first paint does not need
// (Qt Multimedia for the sound output, espeak-ng for its voices). The program does not link
// those libraries, so that they are neither loaded nor linked at start: each module is loaded
// at its first use and gives a table of the library's functions.
//
// A module is looked for beside the program (the build folder), then in the installation's
// folder of modules (CMAKE_INSTALL_LIBDIR/qor/modules, by its path from the programs' folder).
//
// Invariants: a module is loaded at most once and never unloaded, so that its table stays
// valid for the whole run; a module is taken only when its table has the size that the
// program was built with; a module that cannot be loaded raises PlatformError with a French
// message that names it and says what cannot be done without it, and the next use tries again.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The table given by the function `entry` of module `name` ("qor-zip": the file
// "qor-zip.so"), checked to hold `size` bytes. without: what cannot be done without it, in
// French, as the end of a sentence ("les documents Word ne peuvent pas être importés").
// Thread-safe. Raises PlatformError.
const void* ModuleTable(const char* name, const char* entry, std::size_t size, const std::string& without);

// The same, typed: Table is the struct the module's entry returns.
template <class Table>
const Table& ModuleTableOf(const char* name, const char* entry, const std::string& without)
{
    return *static_cast<const Table*>(ModuleTable(name, entry, sizeof(Table), without));
}

// The installation's folder of modules, with a trailing separator, for a program in programFolder.
std::string InstalledModuleFolder(const std::string& programFolder);

}  // namespace platform
