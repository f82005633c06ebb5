/*
 * Turns WAV bytes into 16-bit mono samples and back, and makes or converts such samples in memory.
 * Reading loads the whole file, then walks its chunks until a data chunk follows an accepted
 * format chunk; writing builds the whole image in a string before the output file is opened. Both
 * go through the little-endian helpers, so the byte order of the machine does not matter.
 * Resampling and the beep touch no file, and the functions share no state.
 */
#include "platform/Wav.h"

#include "platform/SafeFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// The top byte is widened to unsigned before the shift, since a set high bit would not fit in an
// int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

bool ReadWav(const std::string& path, PcmSound& sound)
{
    const std::vector<std::uint8_t> data = LoadFile(path, kSettingsFileLimit);
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return false;
    int channels = 0, bits = 0, rate = 0;
    bool haveFormat = false;
    for (std::size_t pos = 12; pos + 8 <= size;) {
        const std::uint32_t len = U32(d + pos + 4);
        const std::size_t body = pos + 8;
        // A chunk may claim more bytes than the file holds; a data chunk cut short still gives the
        // frames that are present.
        const std::size_t avail = std::min<std::size_t>(len, size - body);
        if (std::memcmp(d + pos, "fmt ", 4) == 0 && avail >= 16) {
            if (U16(d + body) != 1) return false;  // PCM only
            channels = U16(d + body + 2);
            rate = static_cast<int>(U32(d + body + 4));
            bits = U16(d + body + 14);
            haveFormat = channels > 0 && rate > 0 && (bits == 8 || bits == 16);
            if (!haveFormat) return false;
        } else if (std::memcmp(d + pos, "data", 4) == 0 && haveFormat) {
            const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
            // An incomplete last frame is left out: 10 bytes of 16-bit stereo, at 4 bytes a frame,
            // give 2 frames.
            const std::size_t frames = avail / frameBytes;
            sound.sampleRate = rate;
            sound.samples.assign(frames, 0);
            for (std::size_t f = 0; f < frames; ++f) {
                long sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* s = d + body + f * frameBytes + static_cast<std::size_t>(c) * (bits / 8);
                    // 8-bit samples are unsigned with silence at 128, so 255 becomes 127 * 256 =
                    // 32512 and 0 becomes -32768.
                    sum += bits == 16 ? static_cast<std::int16_t>(U16(s)) : (static_cast<int>(s[0]) - 128) * 256;
                }
                sound.samples[f] = static_cast<std::int16_t>(sum / channels);
            }
            return true;
        }
        // A chunk of odd length is followed by a pad byte that its length does not count.
        pos = body + len + (len & 1);
    }
    return false;
}

bool WriteWav(const std::string& path, const PcmSound& sound)
{
    std::string out = "RIFF";
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    // The size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(sound.sampleRate));
    Put32(out, static_cast<std::uint32_t>(sound.sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (const std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

PcmSound Resampled(const PcmSound& sound, int rate)
{
    if (sound.sampleRate == rate || sound.sampleRate <= 0 || sound.samples.empty()) {
        PcmSound same = sound;
        if (same.sampleRate <= 0) same.sampleRate = rate;
        return same;
    }
    PcmSound out;
    out.sampleRate = rate;
    const double step = static_cast<double>(sound.sampleRate) / rate;
    const std::size_t n = static_cast<std::size_t>(sound.samples.size() / step);
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = i * step;
        // From 11025 to 22050 Hz the step is 0.5, so output 3 lies at 1.5, halfway between samples
        // 1 and 2.
        const std::size_t k = static_cast<std::size_t>(x);
        const double frac = x - k;
        const double a = sound.samples[k];
        const double b = k + 1 < sound.samples.size() ? sound.samples[k + 1] : a;
        out.samples[i] = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    }
    return out;
}

PcmSound MakeBeep(int sampleRate)
{
    PcmSound beep;
    beep.sampleRate = sampleRate;
    const int n = sampleRate * 150 / 1000;
    const int edge = sampleRate * 10 / 1000;
    beep.samples.resize(static_cast<std::size_t>(n));
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        // At 22050 Hz n is 3307 and edge 220: the gain climbs from 0 to 0.5 over 220 samples and
        // falls likewise at the end, as an abrupt edge would click.
        double gain = 0.5;
        if (i < edge) gain *= static_cast<double>(i) / edge;
        if (n - i < edge) gain *= static_cast<double>(n - i) / edge;
        beep.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(32767.0 * gain * std::sin(2.0 * pi * 880.0 * i / sampleRate)));
    }
    return beep;
}

}  // namespace platform
