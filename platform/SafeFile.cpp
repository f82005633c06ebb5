#include "platform/SafeFile.h"

#include "platform/Errors.h"
#include "platform/Stream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

const char* const kPreviousFileKept = "Le fichier existant n'a pas été modifié.";

std::vector<std::uint8_t> LoadFile(const std::string& path)
{
    FileStream file(path, FileStream::Mode::Read);
    std::vector<std::uint8_t> bytes;
    unsigned char chunk[1 << 16];
    for (;;) {
        const std::size_t got = file.Read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    return bytes;
}

namespace {

// Closes a descriptor and removes the temporary file unless the save went through.
struct TempFile {
    std::string path;
    int fd = -1;
    bool committed = false;
    ~TempFile()
    {
        if (fd >= 0) ::close(fd);
        if (!committed && !path.empty()) ::unlink(path.c_str());
    }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

[[noreturn]] void Fail(const std::string& shownPath, int err, bool previousExists)
{
    std::string message =
        FormatMessage("Impossible de créer le fichier \"%s\". %s", {shownPath, SystemErrorText(err)});
    if (previousExists) message += std::string(" ") + kPreviousFileKept;
    throw FileCreateError(message);
}

}  // namespace

void SaveFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    fs::path target = fs::u8path(path);
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat old {};
    const bool previousExists = ::stat(target.c_str(), &old) == 0;
    if (previousExists && S_ISDIR(old.st_mode)) Fail(path, EISDIR, false);
    // A file that may not be written is not replaced either, even though the folder would
    // allow the rename.
    if (previousExists && ::access(target.c_str(), W_OK) != 0) Fail(path, errno, true);

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) Fail(path, ENOTDIR, previousExists);

    TempFile temp;
    temp.path = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    temp.fd = ::mkstemp(temp.path.data());
    if (temp.fd < 0) {
        const int err = errno;
        temp.path.clear();
        Fail(path, err, previousExists);
    }
    // The new file gets the permissions of the one it replaces, or those of a new file.
    mode_t mode = 0;
    if (previousExists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(temp.fd, mode);

    if (!WriteAll(temp.fd, bytes.data(), bytes.size()) || ::fsync(temp.fd) != 0) {
        Fail(path, errno, previousExists);
    }
    if (::close(temp.fd) != 0) {
        temp.fd = -1;
        Fail(path, errno, previousExists);
    }
    temp.fd = -1;
    if (::rename(temp.path.c_str(), target.c_str()) != 0) Fail(path, errno, previousExists);
    temp.committed = true;

    // Makes the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace platform
