// The program's own modules, loaded at their first use (QLibrary, QtCore's loader).
#include "platform/Modules.h"

#include "platform/Errors.h"
#include "platform/Shell.h"

#include <QLibrary>
#include <QString>

#include <filesystem>
#include <map>
#include <mutex>

// The build gives the installation's path from the programs' folder to the modules' folder
// (CMAKE_INSTALL_BINDIR to CMAKE_INSTALL_LIBDIR/qor/modules).
#ifndef QOR_MODULES_FROM_PROGRAM
#define QOR_MODULES_FROM_PROGRAM "../lib/qor/modules/"
#endif

namespace platform {

namespace {

// The signature of every module's entry: the table, or null when the program was built with
// another table's size.
using Entry = const void* (*)(std::size_t size);

std::mutex g_mutex;
std::map<std::string, const void*>& Tables()
{
    static std::map<std::string, const void*> tables;
    return tables;
}

}  // namespace

std::string InstalledModuleFolder(const std::string& programFolder)
{
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::filesystem::path joined = std::filesystem::u8path(folder + QOR_MODULES_FROM_PROGRAM);
    std::string normal = joined.lexically_normal().string();
    if (!normal.empty() && normal.back() != '/') normal += '/';
    return normal;
}

const void* ModuleTable(const char* name, const char* entry, std::size_t size, const std::string& without)
{
    const std::string key = std::string(name) + ':' + entry + ':' + std::to_string(size);
    std::lock_guard lock(g_mutex);
    if (const auto found = Tables().find(key); found != Tables().end()) return found->second;
    const std::string file = std::string(name) + ".so";
    const std::string program = ProgramFolder();
    std::string reason;
    for (const std::string& folder : {program, InstalledModuleFolder(program)}) {
        const std::string path = folder + file;
        if (!FileExists(path)) continue;
        // Never unloaded: the tables it gives stay valid for the whole run.
        QLibrary library(QString::fromStdString(path));
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            reason = library.errorString().toStdString();
            continue;
        }
        const auto function = reinterpret_cast<Entry>(library.resolve(entry));
        const void* table = function ? function(size) : nullptr;
        if (!table) {
            reason = "il ne correspond pas à cette version du programme";
            continue;
        }
        Tables().emplace(key, table);
        return table;
    }
    throw PlatformError("Le module " + file + " du programme " +
                        (reason.empty() ? std::string("est introuvable") : "ne peut pas être chargé (" + reason + ")") +
                        " : " + without + ". Réinstallez le programme.");
}

}  // namespace platform
