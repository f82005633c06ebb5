/*
 * Finds the program's folders and answers questions about files through Qt's standard locations
 * and std::filesystem. Checks, folder creation and searches pass an error_code, so a file-system
 * failure comes back as false or an empty result instead of an exception.
 */
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string WithSeparator(std::string path)
{
    // An empty path stays empty: adding the separator would turn it into the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string DocumentsFolder()
{
    if (const char* env = std::getenv("QOR_DOCUMENTS_DIR"); env && *env) return WithSeparator(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return WithSeparator(dir.toStdString());
}

std::string ProgramFolder()
{
    // Qt knows the program's folder only once the application object exists; before that the link
    // in /proc is read, with the current folder as the last resort.
    if (QCoreApplication::instance()) return WithSeparator(QCoreApplication::applicationDirPath().toStdString());
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return WithSeparator(ec ? fs::current_path().string() : exe.parent_path().string());
}

bool ForceDirectories(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(fs::u8path(path), ec);
    // create_directories returns false for a folder that was already there, so the answer comes
    // from a fresh check.
    return DirectoryExists(path);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::u8path(path), ec);
}

bool EntryExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::u8path(path), ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::u8path(path), ec);
}

std::string GetCurrentDir()
{
    std::error_code ec;
    return fs::current_path(ec).string();
}

bool SetCurrentDir(const std::string& path)
{
    std::error_code ec;
    fs::current_path(fs::u8path(path), ec);
    return !ec;
}

std::vector<std::string> FindFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    const std::string ext = Lower(extension);
    // A missing or unreadable folder sets ec and gives an empty list.
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        // The size test comes first, since the subtraction would wrap for a name shorter than the
        // extension.
        if (name.size() >= ext.size() && Lower(name.substr(name.size() - ext.size())) == ext) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
