// Sound files written through libsndfile: the reading exported as WAV (16-bit PCM), FLAC
// (16-bit, lossless) or Ogg Vorbis, mono, encoded into memory so that the file itself is
// written in one step beside its target and renamed over it (platform/SafeFile).
//
// Invariants: the encoder's bytes are a whole file only once Finish has returned; the
// format follows the file name's extension alone, whatever the case of its letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class SoundFileFormat { Wav, Flac, OggVorbis };

// The format that a file name's extension asks for: ".wav", ".flac", ".ogg" or ".oga";
// nothing for any other name.
std::optional<SoundFileFormat> SoundFileFormatOf(const std::string& path);

// The error of a sound without a single sample (a text of spaces, silent words only).
extern const char* const kNothingToHear;

class SoundEncoder {
public:
    // Mono 16-bit samples at rate. Raises PlatformError (in French) when libsndfile cannot
    // make such a file.
    SoundEncoder(SoundFileFormat format, int rate);
    ~SoundEncoder();
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    void Write(const std::int16_t* samples, std::size_t n);
    void WriteSilence(std::size_t n);
    // Samples written so far.
    std::uint64_t Frames() const;
    // Ends the file and hands over its bytes; the encoder takes nothing more. Raises
    // PlatformError (kNothingToHear) when no sample was written.
    std::vector<std::uint8_t> Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
