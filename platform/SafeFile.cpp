#include "platform/SafeFile.h"

#include "platform/Errors.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

const char* const kPreviousFileKept = "Le fichier existant n'a pas été modifié.";

std::string NotAFileMessage(const std::string& path)
{
    return FormatMessage("\"%s\" n'est pas un fichier : c'est un tube, un périphérique ou un autre objet spécial, "
                         "que QOR ne lit pas.",
                         {path});
}

std::string FolderMessage(const std::string& path)
{
    return FormatMessage("\"%s\" est un dossier, pas un fichier.", {path});
}

std::string TooLargeMessage(const std::string& path, std::uint64_t size, std::uint64_t maxBytes)
{
    // Rounded up, so that a file just past the limit never reads as the limit itself.
    const auto mebibytes = [](std::uint64_t n) { return std::to_string((n + kMebibyte - 1) / kMebibyte); };
    return FormatMessage("Le fichier \"%s\" est trop volumineux (%s Mo, au plus %s Mo).",
                         {path, mebibytes(size), mebibytes(maxBytes)});
}

int OpenRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    // O_NONBLOCK: opening a named pipe with no writer would wait for ever. What was opened is
    // checked, not the name, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == EISDIR) throw FileOpenError(FolderMessage(path));
        // As the desktop says it: a missing folder is a missing path, not a missing file.
        const auto parent = fs::u8path(path).parent_path();
        std::error_code ec;
        const bool folderMissing = err == ENOENT && !parent.empty() && !fs::is_directory(parent, ec);
        throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s",
                                          {path, SystemErrorText(folderMissing ? ENOTDIR : err)}));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, SystemErrorText(err)}));
    }
    std::string refusal;
    if (S_ISDIR(st.st_mode)) {
        refusal = FolderMessage(path);
    } else if (!S_ISREG(st.st_mode)) {
        refusal = NotAFileMessage(path);
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        refusal = TooLargeMessage(path, static_cast<std::uint64_t>(st.st_size), maxBytes);
    }
    if (!refusal.empty()) {
        ::close(fd);
        throw FileOpenError(refusal);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::vector<std::uint8_t> LoadFile(const std::string& path, std::uint64_t maxBytes)
{
    const int fd = OpenRegularFile(path, maxBytes);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    ::fstat(fd, &st);
    // One byte more than the limit tells a file that grew past it; the buffer never holds
    // more than that.
    const std::size_t cap = static_cast<std::size_t>(maxBytes) + 1;
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(cap, static_cast<std::size_t>(st.st_size) + 1));
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() >= cap) break;
            bytes.resize(std::min<std::size_t>(cap, std::max<std::size_t>(bytes.size() * 2, 1 << 16)));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            if (err == EISDIR) throw FileOpenError(FolderMessage(path));
            throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, SystemErrorText(err)}));
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) throw FileOpenError(TooLargeMessage(path, used, maxBytes));
    bytes.resize(used);
    return bytes;
}

namespace {

// Removes the temporary file unless the save went through, then closes it (which drops
// its lock).
struct TempFile {
    std::string path;
    int fd = -1;
    bool committed = false;
    ~TempFile()
    {
        if (!committed && !path.empty()) ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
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

// The temporary file of a save of `name`: "." + the start of name + ".qortmp" + the six
// letters or digits that mkstemp puts in place of its XXXXXX. The start of the name is as
// long as the file system's 255 bytes allow, cut between two characters, so that every
// name that can be opened can be saved.
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::string_view kTempMark = ".qortmp";
constexpr std::size_t kMaxNameBytes = 255;

std::string TempPattern(const std::string& name)
{
    std::size_t head = std::min(name.size(), kMaxNameBytes - 1 - kTempMark.size() - kTempSuffixLength);
    // Not inside a UTF-8 character: back up over its continuation bytes.
    while (head > 0 && head < name.size() && (static_cast<unsigned char>(name[head]) & 0xC0) == 0x80) --head;
    return "." + name.substr(0, head) + std::string(kTempMark) + "XXXXXX";
}

bool IsTempSuffix(std::string_view suffix)
{
    if (suffix.size() != kTempSuffixLength) return false;
    for (char c : suffix) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// A temporary file of any save of ours: "." ... ".qortmp" and the six letters or digits.
bool IsOurTemp(std::string_view entry)
{
    const std::size_t tail = kTempMark.size() + kTempSuffixLength;
    if (entry.size() < 1 + tail || entry[0] != '.') return false;
    return entry.substr(entry.size() - tail, kTempMark.size()) == kTempMark &&
           IsTempSuffix(entry.substr(entry.size() - kTempSuffixLength));
}

// The temporary name that earlier versions gave a save of `name`: "." + name + "." + six
// letters or digits. Only those of the very document being saved are taken for ours.
bool IsOlderTempOf(std::string_view entry, const std::string& name)
{
    const std::size_t headLength = 1 + name.size() + 1;
    if (entry.size() != headLength + kTempSuffixLength) return false;
    if (entry[0] != '.' || entry.substr(1, name.size()) != name || entry[headLength - 1] != '.') return false;
    return IsTempSuffix(entry.substr(headLength));
}

bool Before(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes what earlier saves into folder left when they were killed before their rename.
// A save under way holds a lock on its temporary file for as long as the file has that name,
// and the system drops the lock when its process dies: a file that can be locked is a
// leftover. Only our own regular files of the pattern, last written before this save began,
// are touched; anything that cannot be checked is left alone.
void RemoveLeftoverTemps(const fs::path& folder, const std::string& name, const struct timespec& saveStart)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const bool older = IsOlderTempOf(entry->d_name, name);
        if (!older && !IsOurTemp(entry->d_name)) continue;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | kFlags);
        // A save of a write-only document leaves a write-only file.
        if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, entry->d_name, O_WRONLY | kFlags);
        if (fd < 0) continue;
        struct stat st {};
        struct stat now {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                          (older || Before(st.st_mtim, saveStart));
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates and locks the temporary file of a save (see RemoveLeftoverTemps). Returns false
// with errno set when the folder refuses it.
bool CreateLockedTemp(const fs::path& folder, const std::string& name, TempFile& temp)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp.path = (folder / TempPattern(name)).string();
        temp.fd = ::mkstemp(temp.path.data());
        if (temp.fd < 0) {
            temp.path.clear();
            return false;
        }
        // Another save's clean-up may have taken the file between its creation and the lock:
        // a name that no longer leads to our file is given up for a new one. Where the file
        // system has no locks the save goes on without one (and no clean-up removes it).
        const bool taken = ::flock(temp.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat mine {};
        struct stat named {};
        if (!taken && ::fstat(temp.fd, &mine) == 0 && ::lstat(temp.path.c_str(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            return true;
        }
        ::close(temp.fd);
        temp.fd = -1;
        temp.path.clear();
    }
    errno = EEXIST;
    return false;
}

}  // namespace

void SaveFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    struct timespec saveStart {};
    ::clock_gettime(CLOCK_REALTIME, &saveStart);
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

    // Leftovers go first: the space they take may be what this save needs.
    const std::string name = target.filename().string();
    RemoveLeftoverTemps(folder, name, saveStart);
    TempFile temp;
    if (!CreateLockedTemp(folder, name, temp)) Fail(path, errno, previousExists);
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
    // Renamed while still open and locked, so that no clean-up takes it for a leftover; the
    // bytes are on the disk already (fsync), so closing has nothing left to report.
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
