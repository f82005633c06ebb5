// Byte streams of the documents, the settings files and the undo journal.
//
// Values are little-endian. The plain Read comes back short at the end of the data without
// an error: a value that is read only in part keeps the bytes that were not read, so a short
// file leaves the fields it does not reach as they were.
//
// A stream whose reading has ended (a read came back short, or a reader stopped it because a
// stored list ran past the end of the data) reads nothing more until it is repositioned:
// every value read after that keeps what it held, so no field is ever taken from the bytes
// of another one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Stream {
public:
    virtual ~Stream() = default;

    // Reads up to n bytes; returns how many were read. Nothing once reading has ended; a
    // short read ends it.
    std::size_t Read(void* buffer, std::size_t n)
    {
        if (ended_) return 0;
        const std::size_t got = ReadSome(buffer, n);
        if (got < n) ended_ = true;
        return got;
    }
    // Writes n bytes or raises StreamWriteError.
    virtual void Write(const void* buffer, std::size_t n) = 0;
    // About n more bytes are to be written: a stream in memory makes room for them at once
    // rather than growing again and again. A hint only.
    virtual void Reserve(std::size_t n) { (void)n; }
    virtual std::int64_t Position() const = 0;
    // Moves to position; reading may go on from there.
    void Seek(std::int64_t position)
    {
        ended_ = false;
        SeekTo(position);
    }
    virtual std::int64_t Size() const = 0;

    // The bytes that are left to read: none once reading has ended.
    std::int64_t Remaining() const { return ended_ ? 0 : Size() - Position(); }

    // Ends the reading: what the data holds from here on belongs to nothing that follows.
    void EndReading() { ended_ = true; }
    bool ReadingEnded() const { return ended_; }

    // Reads an integer (or a float) stored little-endian. Returns the number of bytes read.
    template <typename T>
    std::size_t ReadValue(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        ToLittleEndian(value, bytes);
        const std::size_t got = Read(bytes, sizeof(T));
        value = FromLittleEndian<T>(bytes);
        return got;
    }

    template <typename T>
    void WriteValue(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        ToLittleEndian(value, bytes);
        Write(bytes, sizeof(T));
    }

    // value's bytes as the stream stores them (little-endian), for a writer that gathers many
    // values into one Write.
    template <typename T>
    static void ToLittleEndian(T value, unsigned char* out)
    {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        if constexpr (std::endian::native == std::endian::little) {
            __builtin_memcpy(out, &value, sizeof(T));
        } else {
            U u;
            __builtin_memcpy(&u, &value, sizeof(T));
            for (std::size_t k = 0; k < sizeof(T); ++k) out[k] = static_cast<unsigned char>(u >> (8 * k));
        }
    }

protected:
    virtual std::size_t ReadSome(void* buffer, std::size_t n) = 0;
    virtual void SeekTo(std::int64_t position) = 0;

private:
    bool ended_ = false;

    template <typename T>
    static T FromLittleEndian(const unsigned char* in)
    {
        using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                  std::conditional_t<sizeof(T) == 2, std::uint16_t,
                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        U u = 0;
        for (std::size_t k = 0; k < sizeof(T); ++k) u |= static_cast<U>(static_cast<U>(in[k]) << (8 * k));
        T value;
        __builtin_memcpy(&value, &u, sizeof(T));
        return value;
    }
};

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

    // Appends without filling the new room first.
    void Write(const void* buffer, std::size_t n) override;
    void Reserve(std::size_t n) override;
    std::int64_t Position() const override { return static_cast<std::int64_t>(pos_); }
    std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }

    // Cuts the data at the current position.
    void Truncate() { data_.resize(pos_); }
    const std::vector<std::uint8_t>& Data() const { return data_; }

protected:
    std::size_t ReadSome(void* buffer, std::size_t n) override;
    void SeekTo(std::int64_t position) override;

private:
    std::vector<std::uint8_t> data_;
    std::size_t pos_ = 0;
};

class FileStream : public Stream {
public:
    enum class Mode { Read, Create };

    // Opens path (UTF-8) for reading (a regular file only, see platform/SafeFile), or creates (truncates) it for writing. Raises
    // FileOpenError "Impossible d'ouvrir le fichier "%s". %s" or FileCreateError
    // "Impossible de créer le fichier "%s". %s" with the system's reason.
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void Write(const void* buffer, std::size_t n) override;
    std::int64_t Position() const override;
    std::int64_t Size() const override;

    // Pushes written data to the disk; raises StreamWriteError when that fails.
    void Flush();
    const std::string& Path() const { return path_; }

protected:
    std::size_t ReadSome(void* buffer, std::size_t n) override;
    void SeekTo(std::int64_t position) override;

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace platform
