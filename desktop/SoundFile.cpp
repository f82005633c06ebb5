// Sound files through libsndfile, reached through the program's module qor-sndfile
// (desktop/SndfileFunctions.h), loaded when the first file is encoded.
#include "desktop/SoundFile.h"

#include "platform/Errors.h"
#include "platform/Modules.h"
#include "desktop/SndfileFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

// libsndfile's functions; a missing module raises PlatformError with its reason.
const SndfileFunctions& Sndfile()
{
    return ModuleTableOf<SndfileFunctions>(kSndfileModule, kSndfileEntry, "le fichier son ne peut pas être écrit");
}

// Takes what follows the last dot, provided that dot comes after the last slash: "sons/Essai.WAV"
// gives "wav", while "v1.2/essai" gives an empty string because its dot belongs to the folder. A
// name ending in a dot gives an empty string too.
std::string LowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // The parameter is unsigned char because tolower is undefined for negative values, which the
    // bytes of accented letters can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The file in memory as libsndfile's virtual file: it seeks back to finish a header.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t pos = 0;

    static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }
    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }
    // The position may go past the end, and a later Write fills the gap with zeros. A target
    // before the start returns -1 and leaves the position where it was.
    static sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        MemoryFile& f = Of(user);
        sf_count_t to = offset;
        if (whence == SEEK_CUR) to += f.pos;
        else if (whence == SEEK_END) to += static_cast<sf_count_t>(f.bytes.size());
        if (to < 0) return -1;
        f.pos = to;
        return f.pos;
    }
    static sf_count_t Read(void* ptr, sf_count_t count, void* user)
    {
        MemoryFile& f = Of(user);
        const sf_count_t size = static_cast<sf_count_t>(f.bytes.size());
        // With the position past the end, size - pos is negative; the outer max turns that into a
        // read of 0 bytes.
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f.pos));
        if (n > 0) std::memcpy(ptr, f.bytes.data() + f.pos, static_cast<std::size_t>(n));
        f.pos += n;
        return n;
    }
    static sf_count_t Write(const void* ptr, sf_count_t count, void* user)
    {
        MemoryFile& f = Of(user);
        const std::size_t end = static_cast<std::size_t>(f.pos + count);
        // Grows only, so that rewriting a header keeps the sound after it: 4 bytes written at
        // position 4 of a 100-byte file leave it 100 bytes long.
        if (end > f.bytes.size()) f.bytes.resize(end);
        std::memcpy(f.bytes.data() + f.pos, ptr, static_cast<std::size_t>(count));
        f.pos += count;
        return count;
    }
    static sf_count_t Tell(void* user) { return Of(user).pos; }
};

// The text must be read while the handle is still open. With a null handle, libsndfile gives the
// reason of the last failed open.
[[noreturn]] void EncodingFailed(SNDFILE* file)
{
    throw PlatformError(FormatMessage("Le son n'a pas pu être codé : %s", {Sndfile().strerror(file)}));
}

}  // namespace

std::optional<SoundFileFormat> SoundFileFormatOf(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    if (ext == "wav") return SoundFileFormat::Wav;
    if (ext == "flac") return SoundFileFormat::Flac;
    if (ext == "ogg" || ext == "oga") return SoundFileFormat::OggVorbis;
    return std::nullopt;
}

struct SoundEncoder::Impl {
    MemoryFile memory;
    // The order is that of libsndfile's structure: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    SNDFILE* file = nullptr;
    std::uint64_t frames = 0;

    ~Impl()
    {
        // Closing can still write through the callbacks; memory, being a member, outlives this
        // body. The handle is null after Finish or a failed open, so nothing is closed twice.
        if (file) Sndfile().close(file);
    }
};

SoundEncoder::SoundEncoder(SoundFileFormat format, int rate) : d_(std::make_unique<Impl>())
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    switch (format) {
    case SoundFileFormat::Wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case SoundFileFormat::Flac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    case SoundFileFormat::OggVorbis: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    }
    // The address of memory comes back as the user argument of each callback, so it must not
    // change while the file is open; Impl lives on the heap and keeps it fixed.
    d_->file = Sndfile().open_virtual(&d_->io, SFM_WRITE, &info, &d_->memory);
    if (!d_->file) EncodingFailed(nullptr);
}

SoundEncoder::~SoundEncoder() = default;

void SoundEncoder::Write(const std::int16_t* samples, std::size_t n)
{
    if (!d_->file) return;
    if (n == 0) return;
    if (Sndfile().write_short(d_->file, samples, static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) EncodingFailed(d_->file);
    // One channel, so a sample is a frame. Only samples written in full are counted, and Finish
    // relies on this count.
    d_->frames += n;
}

void SoundEncoder::WriteSilence(std::size_t n)
{
    static const std::int16_t zeros[4096] = {};
    // Written in blocks of at most 4096: 10000 samples go out as 4096, 4096 and 1808.
    while (n > 0) {
        const std::size_t k = std::min(n, std::size(zeros));
        Write(zeros, k);
        n -= k;
    }
}

std::uint64_t SoundEncoder::Frames() const { return d_->frames; }

const char* const kNothingToHear = "Il n'y a rien à entendre dans ce texte : aucun fichier son n'a été écrit.";

std::vector<std::uint8_t> SoundEncoder::Finish()
{
    // libsndfile starts a FLAC stream with its first samples: without any, the bytes would
    // be no FLAC file at all. No format is worth a file of nothing.
    if (d_->frames == 0) throw PlatformError(kNothingToHear);
    if (d_->file) {
        // Closing comes before the bytes are handed over, because it flushes the encoder and
        // completes the header in memory.
        const int closed = Sndfile().close(d_->file);
        // Cleared before the throw below, or the destructor would close the handle again.
        d_->file = nullptr;
        // The handle is gone by now, so the reason comes from the returned code.
        if (closed != 0) throw PlatformError(FormatMessage("Le son n'a pas pu être codé : %s", {Sndfile().error_number(closed)}));
    }
    return std::move(d_->memory.bytes);
}

}  // namespace platform
