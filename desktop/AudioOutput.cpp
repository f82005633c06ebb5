// The sound output: the device side comes from the module qor-audio (desktop/AudioEngine.h),
// loaded by the first output made or by PreloadAudio.
#include "desktop/AudioOutput.h"

#include "desktop/AudioEngine.h"
#include "platform/DataFiles.h"
#include "platform/Errors.h"
#include "platform/Modules.h"
#include "platform/Shell.h"

#include <QString>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

// Passes calls on a sound output to the engine that the module's table created for it, so that
// callers need no Qt Multimedia type. The constructor, NoDevice and Preload go through the table;
// the other forwarding members use the engine held in d_. LoadSoundFile stands apart: it turns a
// file into samples at a given rate, ready for Push.
const AudioFunctions& Audio()
{
    return ModuleTableOf<AudioFunctions>(kAudioModule, kAudioEntry, "le programme ne peut rien faire entendre");
}

}  // namespace

AudioOutput::AudioOutput(int rate, bool silent) : d_(Audio().create(rate, silent)) {}

bool AudioOutput::NoDevice() { return Audio().noDevice(); }

void AudioOutput::Preload() { Audio(); }



// Defined here because deleting the engine through the unique_ptr needs AudioEngine's full type,
// which the header only declares.
AudioOutput::~AudioOutput() = default;

void AudioOutput::Shutdown() { d_->Shutdown(); }

bool AudioOutput::Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume)
{
    return d_->Push(samples, n, gen, volume);
}

void AudioOutput::Clear(std::uint64_t gen) { d_->Clear(gen); }

void AudioOutput::SetGeneration(std::uint64_t gen) { d_->SetGeneration(gen); }

void AudioOutput::EndOfSound(std::uint64_t gen) { d_->EndOfSound(gen); }

bool AudioOutput::Drained() { return d_->Drained(); }

bool AudioOutput::Overdue() { return d_->Overdue(); }

void AudioOutput::SetWaiter(QThread* thread) { d_->SetWaiter(thread); }

void AudioOutput::WakeWaiter() { d_->WakeWaiter(); }

void AudioOutput::SetIdleMs(int ms) { d_->SetIdleMs(ms); }

int AudioOutput::Rate() const { return d_->Rate(); }

bool AudioOutput::Silent() const { return d_->Silent(); }

std::uint64_t AudioOutput::Handed() const { return d_->Handed(); }

int AudioOutput::Starts() const { return d_->Starts(); }

int AudioOutput::Pauses() const { return d_->Pauses(); }

int AudioOutput::BufferBytes() const { return d_->BufferBytes(); }

std::int64_t AudioOutput::LastHeardMs() const { return d_->LastHeardMs(); }

std::size_t AudioOutput::HighWaterBytes() { return d_->HighWaterBytes(); }

std::size_t AudioOutput::CapacityBytes() const { return d_->CapacityBytes(); }

std::int64_t AudioOutput::SteadyMs()
{
    // The steady clock does not jump when the system time is set, so two readings can be
    // subtracted; one reading alone is no date.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t AudioOutput::Pushed() const { return d_->Pushed(); }

void AudioOutput::AtPlayed(std::uint64_t index, std::uint64_t gen, std::function<void()> action)
{
    d_->AtPlayed(index, gen, std::move(action));
}

PcmSound LoadSoundFile(const std::u16string& name, const std::string& folder, int rate)
{
    std::string path = QString::fromStdU16String(name).toStdString();
    // An absolute path is taken as it stands. The empty test comes first because front() needs at
    // least one character.
    if (path.empty() || path.front() != '/') {
        // The user's own sound first, then the one that ships; a sound found nowhere is
        // reported at the place it was expected.
        const std::string found = FindDataFile(DataFoldersOf(folder, UserDataFolder()), path);
        // Plain joining: folder /opt/sons/ and name a.wav give /opt/sons/a.wav, so folder must
        // bring its own final slash.
        path = found.empty() ? folder + path : found;
    }
    PcmSound sound;
    if (!ReadWav(path, sound)) throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, SystemErrorText(ENOENT)}));
    // Push takes no rate, so the samples must already be at the output's.
    return Resampled(sound, rate);
}

}  // namespace platform
