/*
 * Moves bytes for two kinds of stream, one over a growing vector and one over a C FILE. The base
 * class's Read calls ReadSome and ends the reading when fewer bytes come back than asked for. Seek
 * lifts that end before it calls SeekTo. A failed file write raises StreamWriteError, sometimes
 * only at Flush because the FILE buffers.
 */
#include "platform/Stream.h"

#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace platform {

std::size_t MemoryStream::ReadSome(void* buffer, std::size_t n)
{
    // The sizes are unsigned, so the subtraction would wrap round if pos_ lay past the end.
    const std::size_t avail = pos_ < data_.size() ? data_.size() - pos_ : 0;
    const std::size_t count = std::min(n, avail);
    if (count > 0) std::memcpy(buffer, data_.data() + pos_, count);
    pos_ += count;
    return count;
}

void MemoryStream::Write(const void* buffer, std::size_t n)
{
    if (n == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Over what is there (after a seek back), then appended: a resize would first fill the
    // new room with zeros, a second pass over every byte.
    const std::size_t over = pos_ < data_.size() ? std::min(n, data_.size() - pos_) : 0;
    // With 10 bytes held and pos_ at 8, writing 5 overwrites 2, appends 3 and leaves pos_ at 13.
    if (over > 0) std::memcpy(data_.data() + pos_, bytes, over);
    if (over < n) data_.insert(data_.end(), bytes + over, bytes + n);
    pos_ += n;
}

void MemoryStream::Reserve(std::size_t n)
{
    if (pos_ + n > data_.capacity()) data_.reserve(pos_ + n);
}

void MemoryStream::SeekTo(std::int64_t position)
{
    // A seek past the end stops at the end, so a later Write leaves no gap.
    pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, Size()));
}

FileStream::FileStream(const std::string& path, Mode mode) : path_(path)
{
    if (mode == Mode::Read) {
        // Only a regular file, opened without blocking (platform/SafeFile).
        const int fd = OpenRegularFile(path, UINT64_MAX);
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            // errno is kept before close can change it. fdopen owns the descriptor only on
            // success, so here it is closed by hand.
            const int err = errno;
            ::close(fd);
            throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, SystemErrorText(err)}));
        }
        return;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        const int err = errno;
        // As the desktop says it: a missing folder is a missing path, not a missing file.
        const auto parent = std::filesystem::u8path(path).parent_path();
        std::error_code ec;
        // A bare file name has an empty parent and keeps the system's own reason.
        const bool folderMissing = err == ENOENT && !parent.empty() && !std::filesystem::is_directory(parent, ec);
        const std::string reason = SystemErrorText(folderMissing ? ENOTDIR : err);
        if (mode == Mode::Read) {
            throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, reason}));
        }
        throw FileCreateError(FormatMessage("Impossible de créer le fichier \"%s\". %s", {path, reason}));
    }
}

FileStream::~FileStream()
{
    if (file_) std::fclose(file_);
}

std::size_t FileStream::ReadSome(void* buffer, std::size_t n) { return std::fread(buffer, 1, n, file_); }

void FileStream::Write(const void* buffer, std::size_t n)
{
    if (n == 0) return;
    if (std::fwrite(buffer, 1, n, file_) != n) {
        throw StreamWriteError("Erreur d'écriture du flux. " + SystemErrorText(errno));
    }
}

std::int64_t FileStream::Position() const { return static_cast<std::int64_t>(std::ftell(file_)); }

void FileStream::SeekTo(std::int64_t position) { std::fseek(file_, static_cast<long>(position), SEEK_SET); }

std::int64_t FileStream::Size() const
{
    // The size is found by going to the end, then the position is put back for the next read or
    // write.
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return size;
}

void FileStream::Flush()
{
    // fflush must come first: fsync does not see bytes still held in the FILE's buffer.
    if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) {
        throw StreamWriteError("Erreur d'écriture du flux. " + SystemErrorText(errno));
    }
}

}  // namespace platform
