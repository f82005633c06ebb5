/*
 * Turns the reading of a text into a sound file without blocking the window. The window's thread
 * first checks the name, the voice and the folder, and copies the reading into a list of
 * synthesiser calls and pauses. A second thread then synthesises and encodes that list into
 * memory, while the window's thread polls it, moves the progress bar and passes a cancel on. The
 * two share one Outcome, and the target file is touched only after the thread has been joined with
 * a whole result.
 */
#include "app/SoundExport.h"

#include "app/RecentFiles.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "desktop/EspeakVoice.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "desktop/SoundFile.h"
#include "platform/VoiceSet.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

const char* const kSoundExportHint =
    "L'export en fichier son demande une voix eSpeak NG : choisissez-en une dans les options de synthèse vocale.";

namespace {

// The voice object may be a set that delegates to one of several voices, so the set is unwrapped
// to its active voice before the type is tested. Null means that no voice is selected, that the
// active one is of another kind, or that it cannot make sound files.
platform::EspeakVoice* EspeakOf(SpeechLayer& speech)
{
    platform::TSpVoice* voice = speech.voiceObject.get();
    if (!voice || !voice->Voice()) return nullptr;
    if (auto* set = dynamic_cast<platform::VoiceSet*>(voice)) voice = &set->Active();
    auto* espeak = dynamic_cast<platform::EspeakVoice*>(voice);
    if (!espeak || !espeak->Voice() || !espeak->Voice()->Abilities().soundFiles) return nullptr;
    return espeak;
}

// A folder that refuses new files is told before the synthesis, not after it; the message
// is the one the file's own creation would give.
void CheckFolderTakesFiles(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    int err = 0;
    if (!std::filesystem::is_directory(folder, ec)) err = ENOTDIR;
    else if (::access(folder.c_str(), W_OK | X_OK) != 0) err = errno;
    if (err != 0) {
        throw platform::FileCreateError(
            platform::FormatMessage("Impossible de créer le fichier \"%s\". %s", {path, platform::SystemErrorText(err)}));
    }
}

// What the synthesis thread hands back to the window's thread.
struct Outcome {
    // The mutex guards finished alone, and done is atomic because it is read while the synthesis
    // runs. The error, bytes and complete are plain fields: the window's thread may read them only
    // after the join.
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    std::atomic<int> done{0};
    std::exception_ptr error;
    std::vector<std::uint8_t> bytes;
    bool complete = false;
};

// The synthesis thread, cancelled and joined however the export ends.
class SynthesisThread {
public:
    SynthesisThread(platform::SpeechCapture& capture, std::thread thread) : capture_(capture), thread_(std::move(thread)) {}
    // An exception on the window's thread, from the progress window for example, would otherwise
    // destroy a joinable std::thread, which ends the program. After Join there is nothing left to
    // do here.
    ~SynthesisThread()
    {
        if (thread_.joinable()) {
            capture_.Cancel();
            thread_.join();
        }
    }
    void Join() { thread_.join(); }

private:
    platform::SpeechCapture& capture_;
    std::thread thread_;
};

}  // namespace

bool SoundExportPossible(SpeechLayer& speech) { return EspeakOf(speech) != nullptr; }

bool ExportReading(const TEditeur& view, SpeechLayer& speech, const std::string& path, const ExportWatch& watch)
{
    const std::optional<platform::SoundFileFormat> format = platform::SoundFileFormatOf(path);
    if (!format) {
        throw platform::PlatformError(platform::FormatMessage(
            "Le nom \"%s\" n'est pas celui d'un fichier son : choisissez un nom finissant par .wav, .flac ou .ogg.", {path}));
    }
    platform::EspeakVoice* voice = EspeakOf(speech);
    if (!voice) throw platform::PlatformError(kSoundExportHint);
    CheckFolderTakesFiles(path);

    // Everything the window's thread owns is read here: the text and its cuts, the work
    // options, the speech settings' bars.
    struct Piece {
        // One piece for each reading step, at the same index, which is also the step number given
        // to the watch. A step with an empty text has no calls but keeps its pause.
        std::vector<SpeechCall> calls;
        std::uint32_t pauseMs = 0;
    };
    std::vector<Piece> pieces;
    const VoiceInput form = speech.CurrentInput();
    for (const ReadingStep& step : view.ReadingSteps()) {
        // An empty text is not spoken, not even its pitch tag.
        pieces.push_back({step.spoken.empty() ? std::vector<SpeechCall>{} : speech.CallsFor(step.spoken, form), step.pauseMs});
    }
    const int total = static_cast<int>(pieces.size());

    const std::unique_ptr<platform::SpeechCapture> capture = voice->Capture();
    const int rate = capture->SampleRate();
    Outcome outcome;
    // The thread uses pieces, capture and outcome by reference. They are declared before this
    // object, so they are destroyed after its destructor has joined the thread.
    SynthesisThread synthesis(*capture, std::thread([&] {
        try {
            platform::SoundEncoder encoder(*format, rate);
            std::vector<std::int16_t> samples;
            bool whole = true;
            for (std::size_t step = 0; step < pieces.size(); ++step) {
                const Piece& piece = pieces[step];
                for (const SpeechCall& call : piece.calls) {
                    samples.clear();
                    // The synthesis stands before the && and so is run in each pass; a false
                    // result ends both loops, and Finish is then not reached.
                    whole = capture->Synthesize(call.text, call.flags, samples) && whole;
                    if (!whole) break;
                    if (watch) watch(step, call, samples);
                    encoder.Write(samples.data(), samples.size());
                }
                if (!whole) break;
                // The pause in samples, rounded down: 250 ms at 22050 Hz gives 5512. The product
                // is taken in 64 bits because 200000 ms at that rate already exceeds 32 bits.
                encoder.WriteSilence(static_cast<std::size_t>(std::uint64_t{piece.pauseMs} * static_cast<std::uint64_t>(rate) / 1000));
                ++outcome.done;
            }
            if (whole) {
                outcome.bytes = encoder.Finish();
                outcome.complete = true;
            }
        } catch (...) {
            // An exception leaving a thread's function would end the program; it is kept here and
            // raised again on the window's thread after the join.
            outcome.error = std::current_exception();
        }
        {
            // Setting the flag under the lock keeps the notification from falling between the
            // waiter's test and its sleep. It is set on success, failure and cancel alike, since
            // the waiting loop has no other way out.
            std::lock_guard lock(outcome.mutex);
            outcome.finished = true;
        }
        outcome.finishedChanged.notify_all();
    }));

    bool cancelled = false;
    {
        const std::unique_ptr<platform::Progress> progress =
            platform::UserDialogs().ShowProgress("Exporter la lecture", "Synthèse de la lecture en fichier son…");
        for (;;) {
            bool finished;
            {
                std::unique_lock lock(outcome.mutex);
                // The wait ends after 50 ms at the latest, so that the bar moves and the cancel
                // button is noticed during a long synthesis.
                finished = outcome.finishedChanged.wait_for(lock, std::chrono::milliseconds(50), [&] { return outcome.finished; });
            }
            progress->SetProgress(outcome.done.load(), total);
            // Cancelling does not leave the loop: the thread is still waited for. A cancel seen in
            // the last pass counts too, even when the sound is already whole.
            if (progress->Cancelled()) {
                cancelled = true;
                capture->Cancel();
            }
            if (finished) break;
        }
    }
    synthesis.Join();
    // An error is raised before the cancel is looked at, so a failure is reported even when the
    // user also cancelled.
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (cancelled || !outcome.complete) return false;
    platform::SaveFileReplacing(path, outcome.bytes);
    return true;
}

void ExportReadingCommand(const TEditeur& view, SpeechLayer& speech, const std::string& documentName)
{
    if (!SoundExportPossible(speech)) {
        platform::UserDialogs().ShowMessage(kSoundExportHint);
        return;
    }
    platform::FileDialogOptions options;
    options.title = "Exporter la lecture en fichier son";
    options.filter = "Son WAV (*.wav)|*.wav|Son FLAC (*.flac)|*.flac|Son Ogg Vorbis (*.ogg)|*.ogg";
    options.defaultExt = ".wav";
    // Beside the document, under its name; a document without a file in the folder of the
    // last export.
    const std::filesystem::path document = std::filesystem::u8path(documentName.empty() ? "sansnom.qor" : documentName);
    // "dictee.qor" proposes "dictee.wav", and a document without a name "sansnom.wav".
    options.fileName = document.stem().string() + ".wav";
    options.folder = document.has_parent_path() && platform::DirectoryExists(document.parent_path().string())
                         ? document.parent_path().string() + "/"
                         : DialogFolder(FileKind::Sound);
    std::string file;
    if (!platform::UserDialogs().SaveFile(options, file)) return;
    // The folder is remembered before the question about replacing, so a refusal there still keeps
    // it for the next export.
    RememberDialogFolder(FileKind::Sound, file);
    if (!platform::MayReplaceFile(file)) return;
    ExportReading(view, speech, file);
}
