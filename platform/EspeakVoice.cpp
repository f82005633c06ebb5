#include "platform/EspeakVoice.h"

#include "platform/DataFiles.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SpeechMarkup.h"
#include "platform/Wav.h"

#include <espeak-ng/speak_lib.h>

#include <QAbstractEventDispatcher>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// espeak-ng is one library-wide synthesiser: it is initialised once, and one synthesis
// runs at a time whichever voice object asks for it.
std::mutex g_synthMutex;
// Written once by InitialiseEspeak and read without a lock afterwards, so a reader has to come
// after a Connect.
int g_sampleRate = 0;
std::string g_lastVoiceId;

// Gives the sample rate, or a value of zero or less when espeak-ng cannot start. The outcome is
// kept for the life of the process: a failed start is not tried again. DONT_EXIT makes missing
// voice data come back as an error instead of ending the program.
int InitialiseEspeak()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    });
    return g_sampleRate;
}

// What the device output asks of the sound server, requested again at every start: the
// server answers with a smaller buffer than asked (about three quarters), and an output that
// kept the answer for its next start would shrink at each one.
constexpr int kOutputBufferMs = 120;
// How far synthesis may run ahead of what is heard.
constexpr int kAheadMs = 3000;
// The output is paused after this much time without speech, so that the device can rest.
constexpr int kIdleMs = 2000;
// The audio thread's pace.
constexpr int kTickMs = 10;

// Hands samples to the sound output on its own thread.
//
// Synthesis waits in Push while the queue holds kAheadMs of sound, so memory stays bounded
// however long the text. A speech counts as heard once the output's processed time, less
// what still waits in the output's buffer, has passed its last sample; silence is written
// after the speech until then, so that the server plays the last samples out.
//
// The output stays connected to the sound server between speeches: a pause corks it, a stop
// corks it and replaces it by a fresh one (started before the old one goes, so that the
// server keeps the latency it had and the next speech starts at once).
class Player {
public:
    Player(int rate, bool silent)
        : rate_(rate),
          capacity_(static_cast<std::size_t>(rate) * kAheadMs / 1000),
          silent_(silent)
    {
        ring_.resize(capacity_);
        thread_.setObjectName(QStringLiteral("qor-audio"));
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&context_, [this] { Setup(); }, Qt::BlockingQueuedConnection);
    }

    ~Player() { Shutdown(); }

    void Shutdown()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        room_.notify_all();
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(&context_, [this] { Teardown(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    // From the synthesis thread: queues the samples, waiting while the queue is full. False
    // when gen is no longer current (the speech was skipped) or the output is gone.
    bool Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume)
    {
        std::size_t done = 0;
        while (done < n) {
            bool wake = false;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return gen != gen_ || closed_ || size_ < capacity_; });
                if (gen != gen_ || closed_) return false;
                wake = size_ == 0;
                const std::size_t k = std::min(n - done, capacity_ - size_);
                for (std::size_t i = 0; i < k; ++i) {
                    ring_[(head_ + size_ + i) % capacity_] = static_cast<std::int16_t>(samples[done + i] * volume / 100);
                }
                size_ += k;
                done += k;
                highWater_ = std::max(highWater_, size_);
                waiterWoken_ = false;
            }
            if (wake) QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
        }
        return true;
    }

    // Drops what is queued and silences what the device holds; later pushes must carry gen.
    void Clear(std::uint64_t gen)
    {
        {
            std::lock_guard lock(mutex_);
            gen_ = gen;
            head_ = size_ = 0;
            // Only speech in the device's buffer needs silencing; after the speech it holds
            // nothing but silence.
            resetWanted_ = resetWanted_ || outstanding_;
            outstanding_ = false;
            heardAt_ = NowMs();
        }
        room_.notify_all();
        QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
    }

    void SetGeneration(std::uint64_t gen)
    {
        std::lock_guard lock(mutex_);
        gen_ = gen;
    }

    // Everything pushed has been heard.
    bool Drained()
    {
        std::lock_guard lock(mutex_);
        return DrainedLocked();
    }

    // The thread whose message wait is woken when everything has been heard.
    void SetWaiter(QThread* thread) { waiter_.store(thread); }
    void WakeWaiter()
    {
        if (QThread* t = waiter_.load()) {
            if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(t)) d->wakeUp();
        }
    }

    void SetIdleMs(int ms) { idleMs_.store(std::max(ms, kTickMs)); }

    std::uint64_t Handed() const { return handed_.load(); }
    bool Silent() const { return silent_.load(); }
    int Starts() const { return starts_.load(); }
    int Pauses() const { return pauses_.load(); }
    int BufferBytes() const { return bufferBytes_.load(); }
    std::int64_t LastHeardMs() const { return lastHeardMs_.load(); }
    std::size_t HighWaterBytes()
    {
        std::lock_guard lock(mutex_);
        return highWater_ * 2;
    }
    std::size_t CapacityBytes() const { return capacity_ * 2; }

private:
    bool DrainedLocked() const
    {
        if (closed_) return true;
        if (size_ > 0) return false;
        if (silent_) return NowMs() >= heardAt_;
        return !outstanding_;
    }

    // Takes up to max samples from the queue into buffer_; the caller writes them.
    std::size_t Take(std::size_t max)
    {
        std::size_t n = 0;
        {
            std::lock_guard lock(mutex_);
            n = std::min(max, size_);
            buffer_.resize(n);
            for (std::size_t i = 0; i < n; ++i) buffer_[i] = ring_[(head_ + i) % capacity_];
            head_ = size_ == n ? 0 : (head_ + n) % capacity_;
            size_ -= n;
            if (n > 0 && !silent_) outstanding_ = true;
        }
        if (n > 0) room_.notify_all();
        return n;
    }

    void Setup()
    {
        timer_ = new QTimer(&context_);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(kTickMs);
        QObject::connect(timer_, &QTimer::timeout, &context_, [this] { Feed(); });
        if (!silent_) {
            format_.setSampleRate(rate_);
            format_.setChannelCount(1);
            format_.setSampleFormat(QAudioFormat::Int16);
            device_ = QMediaDevices::defaultAudioOutput();
            if (device_.isNull() || !device_.isFormatSupported(format_)) silent_ = true;
        }
    }

    void Teardown()
    {
        // Closing a sink runs this thread's events: a Feed that closes one may find the
        // teardown called inside it, and then does it when it is over.
        if (feeding_) {
            teardownWanted_ = true;
            return;
        }
        delete timer_;
        timer_ = nullptr;
        feeding_ = true;  // the sink's destructor runs events of this thread
        CloseSink(sink_);
        sink_ = nullptr;
        io_ = nullptr;
    }

    static void CloseSink(QAudioSink* sink)
    {
        if (!sink) return;
        sink->stop();
        delete sink;
    }

    // Starts a new device output; its buffer is asked for at every start.
    bool StartOutput()
    {
        sink_ = new QAudioSink(device_, format_);
        sink_->setBufferSize(rate_ * 2 * kOutputBufferMs / 1000);
        io_ = sink_->start();
        corked_ = false;
        speechEndUs_ = 0;
        if (!io_ || sink_->error() != QAudio::NoError) {
            CloseSink(sink_);
            sink_ = nullptr;
            io_ = nullptr;
            return false;
        }
        ++starts_;
        bufferBytes_ = static_cast<int>(sink_->bufferSize());
        return true;
    }

    // Silences what the device output holds: the output is corked at once and replaced.
    void DropOutput()
    {
        if (!sink_) return;
        QAudioSink* old = sink_;
        if (io_) old->suspend();
        sink_ = nullptr;
        io_ = nullptr;
        if (!StartOutput()) GoSilent();
        CloseSink(old);
    }

    // Without a device output, what is queued goes on at real-time pace.
    void GoSilent()
    {
        std::lock_guard lock(mutex_);
        silent_ = true;
        outstanding_ = false;
        heardAt_ = NowMs();
    }

    // The output runs (opened or uncorked) when there is something to play.
    void EnsureRunning()
    {
        if (io_ && sink_->state() == QAudio::StoppedState) {
            // The sound server dropped the output (it was restarted, say): start again.
            CloseSink(sink_);
            sink_ = nullptr;
            io_ = nullptr;
        }
        if (!io_) {
            if (!StartOutput()) GoSilent();
        } else if (corked_) {
            sink_->resume();
            corked_ = false;
        }
    }

    // Runs on the audio thread: at each tick and when samples arrive after a pause.
    void Feed()
    {
        if (!timer_ || feeding_) return;
        feeding_ = true;
        const std::int64_t now = NowMs();
        bool reset = false, busy = false;
        {
            std::lock_guard lock(mutex_);
            reset = resetWanted_;
            resetWanted_ = false;
            busy = size_ > 0 || outstanding_;
        }
        if (reset && io_ && !corked_ && !silent_) DropOutput();
        if (busy) lastActive_ = now;
        if (silent_) FeedSilent(now);
        else if (busy) FeedDevice();
        bool wake = false, idle = false;
        {
            std::lock_guard lock(mutex_);
            busy = size_ > 0 || outstanding_ || resetWanted_;
            if (!waiterWoken_ && DrainedLocked()) wake = waiterWoken_ = true;
            idle = !busy && now - lastActive_ > idleMs_.load();
        }
        if (wake) WakeWaiter();
        if (idle) {
            timer_->stop();
            if (io_ && !corked_) {
                sink_->suspend();
                corked_ = true;
                ++pauses_;
            }
        } else if (!timer_->isActive()) {
            timer_->start();
        }
        feeding_ = false;
        if (teardownWanted_) Teardown();
    }

    void FeedSilent(std::int64_t now)
    {
        // Real-time pace without a device.
        std::lock_guard lock(mutex_);
        if (size_ == 0) {
            lastSilentFeed_ = now;
            return;
        }
        if (lastSilentFeed_ == 0 || now - lastSilentFeed_ > 100) lastSilentFeed_ = now - kTickMs;
        const std::size_t n = std::min(static_cast<std::size_t>((now - lastSilentFeed_) * rate_ / 1000), size_);
        if (n == 0) return;
        head_ = size_ == n ? 0 : (head_ + n) % capacity_;
        size_ -= n;
        handed_ += n;
        lastSilentFeed_ += static_cast<std::int64_t>(n) * 1000 / rate_;
        heardAt_ = lastSilentFeed_;
        room_.notify_all();
    }

    void FeedDevice()
    {
        EnsureRunning();
        if (!io_ || corked_) return;
        std::size_t free = static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bytesFree())) / 2;
        const std::size_t n = Take(free);
        if (n > 0) {
            io_->write(reinterpret_cast<const char*>(buffer_.data()), static_cast<qint64>(n * 2));
            handed_ += n;
            free -= n;
            speechEndUs_ = sink_->processedUSecs();
        }
        // The processed time counts what was written; what the buffer still holds is not heard yet.
        const qint64 inBuffer = std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree());
        const qint64 heardUs = sink_->processedUSecs() - inBuffer / 2 * 1000000 / rate_;
        bool pad = false;
        {
            std::lock_guard lock(mutex_);
            if (outstanding_ && size_ == 0 && heardUs >= speechEndUs_) {
                outstanding_ = false;
                lastHeardMs_ = NowMs();
            } else {
                pad = outstanding_ && size_ == 0 && free > 0;
            }
        }
        if (pad) {
            // Silence after the speech, so that the server plays its last samples out.
            silence_.assign(free, 0);
            io_->write(reinterpret_cast<const char*>(silence_.data()), static_cast<qint64>(free * 2));
        }
    }

    const int rate_;
    const std::size_t capacity_;  // samples
    std::atomic<bool> silent_;
    QThread thread_;
    QObject context_;
    // Audio thread only.
    QTimer* timer_ = nullptr;
    QAudioDevice device_;
    QAudioFormat format_;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    bool corked_ = false;
    bool feeding_ = false;
    bool teardownWanted_ = false;
    qint64 speechEndUs_ = 0;  // the output's processed time after the last speech sample
    std::vector<std::int16_t> buffer_;
    std::vector<std::int16_t> silence_;
    std::int64_t lastActive_ = 0;
    std::int64_t lastSilentFeed_ = 0;
    // Shared.
    std::mutex mutex_;
    std::condition_variable room_;
    std::vector<std::int16_t> ring_;
    std::size_t head_ = 0, size_ = 0, highWater_ = 0;
    std::uint64_t gen_ = 0;
    bool closed_ = false;
    bool resetWanted_ = false;
    bool outstanding_ = false;  // speech samples written to the device and not yet heard
    bool waiterWoken_ = true;
    std::int64_t heardAt_ = 0;  // silent output: when the last sample counts as heard
    std::atomic<QThread*> waiter_{nullptr};
    std::atomic<int> idleMs_{kIdleMs};
    std::atomic<std::uint64_t> handed_{0};
    std::atomic<int> starts_{0};
    std::atomic<int> pauses_{0};
    std::atomic<int> bufferBytes_{0};
    std::atomic<std::int64_t> lastHeardMs_{0};
};

// One unit of work for the worker. It carries its own copy of voice, volume, rate and pitch, so
// changing the voice object later does not alter what is already queued. gen stays 0 until Queue
// stamps it; the live generation starts at 1.
struct Item {
    enum Kind { Text, Sound } kind = Text;
    std::string ssml;
    bool phonemes = false;
    std::string voiceId;
    int volume = 100;
    int rate = 0;
    int pitch = 0;
    std::vector<std::int16_t> samples;
    std::uint64_t gen = 0;
};

// Writes the region in capitals when the second part has exactly two letters: "fr-fr" gives
// "fr-FR", "en-gb-scotland" gives "en-GB-scotland", and "en-029" stays as it is.
std::string LanguageTag(const std::string& language)
{
    std::string tag;
    int part = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = language.find('-', start);
        std::string sub = language.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (part == 1 && sub.size() == 2) std::transform(sub.begin(), sub.end(), sub.begin(), ::toupper);
        tag += (part ? "-" : "") + sub;
        ++part;
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return tag;
}

}  // namespace

struct EspeakVoice::Impl {
    // The caller's thread.
    bool connected = false;
    bool noticeShown = false;
    std::vector<VoiceTokenPtr> voices;
    VoiceTokenPtr current;
    int volume = 100;
    int rate = 0;
    int pitch = 0;
    std::string soundFolder;
    bool forceSilent = false;
    int idleMs = 0;
    std::unique_ptr<Player> player;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    bool busy = false;
    bool quit = false;
    // Atomic because the synthesis callback compares it without taking the mutex. It is still
    // raised under the mutex, together with emptying the queue.
    std::atomic<std::uint64_t> gen{1};
    std::thread worker;

    ~Impl()
    {
        // The order matters: the flag and the new generation come first, then the wake-up and the
        // Clear that release a waiting worker, then the join. The output is destroyed last because
        // the worker uses it until it ends.
        std::uint64_t last;
        {
            std::lock_guard lock(mutex);
            quit = true;
            queue.clear();
            last = ++gen;
        }
        wake.notify_all();
        // A synthesis waiting for room in the output's queue gives up.
        if (player) player->Clear(last);
        if (worker.joinable()) worker.join();
        // The voice's owner (the program object, or a test) ends it while the application
        // object still exists, which the sound output needs.
        player.reset();
    }

    // Starts the library on first need. On failure connected stays false, so the next call raises
    // the error again. The worker starts last, once the fields set here are ready.
    void Connect()
    {
        if (connected) return;
        const int rate = InitialiseEspeak();
        if (rate <= 0) throw PlatformError("La synthèse vocale (espeak-ng) n'est pas disponible.");
        connected = true;
        ListInstalledVoices();
        if (!voices.empty()) current = voices.front();
        worker = std::thread([this] { Work(); });
    }

    void ListInstalledVoices()
    {
        struct Found {
            std::string id, language, name;
        };
        std::vector<Found> found;
        {
            // The list belongs to the library, so its strings are copied while the lock is held.
            std::lock_guard lock(g_synthMutex);
            const espeak_VOICE** list = espeak_ListVoices(nullptr);
            for (int i = 0; list && list[i]; ++i) {
                const espeak_VOICE* v = list[i];
                if (!v->identifier || !v->name || !v->languages) continue;
                // The first byte of languages is a priority number; the language code follows it.
                found.push_back({v->identifier, v->languages + 1, v->name});
            }
        }
        auto rank = [](const Found& f) {
            if (f.language == "fr-fr" || f.language == "fr") return 0;
            if (f.language.rfind("fr", 0) == 0) return 1;
            return 2;
        };
        // French of France comes first, then other French such as "fr-be", then the rest. The sort
        // is stable, so espeak-ng's order holds within a rank; the first voice becomes the default
        // in Connect.
        std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return rank(a) < rank(b); });
        std::set<std::string> used;
        for (const Found& f : found) {
            // "French (France)" is listed as "French": the description keeps one pair of
            // parentheses, so that the dictionary name taken from it is the language's name.
            std::string name = f.name.substr(0, f.name.find(" ("));
            std::string description = "eSpeak NG (" + LanguageTag(f.language) + ", " + name + ")";
            // Descriptions are kept distinct in steps: the short name, then the full name without
            // parentheses or commas ("X (B)" becomes "X B"), then the voice's identifier.
            if (used.count(description)) {
                name = f.name;
                name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '(' || c == ')' || c == ','; }), name.end());
                description = "eSpeak NG (" + LanguageTag(f.language) + ", " + name + ")";
            }
            if (used.count(description)) description = "eSpeak NG (" + LanguageTag(f.language) + ", " + f.id + ")";
            used.insert(description);
            voices.push_back(std::make_shared<VoiceToken>(f.id, QString::fromStdString(description).toStdU16String()));
        }
    }

    void EnsurePlayer()
    {
        if (player) return;
        bool silent = forceSilent;
        if (!silent && QMediaDevices::defaultAudioOutput().isNull()) silent = true;
        player = std::make_unique<Player>(g_sampleRate, silent);
        player->SetGeneration(gen.load());
        player->SetWaiter(QThread::currentThread());
        if (idleMs > 0) player->SetIdleMs(idleMs);
        if (player->Silent() && !forceSilent && !noticeShown) {
            noticeShown = true;
            UserDialogs().ShowMessage("Aucune sortie son n'est disponible : la lecture se poursuit sans le son.");
        }
    }

    // The queue and busy are tested before the output: the worker clears busy only after pushing
    // its samples, so an output found drained afterwards has nothing more to come from earlier
    // items.
    bool Done()
    {
        {
            std::lock_guard lock(mutex);
            if (!queue.empty() || busy) return false;
        }
        return !player || player->Drained();
    }

    void Work()
    {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || !queue.empty(); });
                if (quit) return;
                item = std::move(queue.front());
                queue.pop_front();
                // Set under the same lock as the removal, so Done cannot find the queue empty
                // while an item has yet to be synthesised.
                busy = true;
            }
            Run(item);
            {
                std::lock_guard lock(mutex);
                busy = false;
                if (!queue.empty()) continue;
            }
            // The last item may end after its sound has been heard (a skipped one does).
            if (player) player->WakeWaiter();
        }
    }

    struct SynthContext {
        Impl* impl;
        const Item* item;
    };

    // Called by espeak-ng for each block of samples; 1 stops the synthesis, 0 lets it go on. The
    // generation is compared at each block, so a Skip takes effect within a long text. wav is null
    // when the synthesis ends.
    static int OnSamples(short* wav, int count, espeak_EVENT* events)
    {
        auto* ctx = static_cast<SynthContext*>(events ? events->user_data : nullptr);
        if (!ctx) return 0;
        if (ctx->item->gen != ctx->impl->gen.load()) return 1;
        if (wav && count > 0 && !ctx->impl->player->Push(wav, static_cast<std::size_t>(count), ctx->item->gen, ctx->item->volume)) return 1;
        return 0;
    }

    void Run(const Item& item)
    {
        if (item.gen != gen.load()) return;
        if (item.kind == Item::Sound) {
            (void)player->Push(item.samples.data(), item.samples.size(), item.gen, item.volume);
            return;
        }
        std::lock_guard lock(g_synthMutex);
        espeak_SetSynthCallback(&Impl::OnSamples);
        if (item.voiceId != g_lastVoiceId) {
            if (espeak_SetVoiceByName(item.voiceId.c_str()) == EE_OK) g_lastVoiceId = item.voiceId;
        }
        int wpm = 175, gap = 0;
        SpeedOfRate(item.rate, wpm, gap);
        espeak_SetParameter(espeakRATE, wpm, 0);
        espeak_SetParameter(espeakWORDGAP, gap, 0);
        espeak_SetParameter(espeakPITCH, PitchOfTag(item.pitch), 0);
        espeak_SetParameter(espeakVOLUME, 100, 0);
        SynthContext ctx{this, &item};
        unsigned flags = espeakCHARS_UTF8 | espeakSSML | (item.phonemes ? espeakPHONEMES : 0);
        espeak_Synth(item.ssml.c_str(), item.ssml.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, &ctx);
    }

    void Queue(Item item)
    {
        {
            std::lock_guard lock(mutex);
            // Stamped under the mutex that Skip also takes: an item is either queued before the
            // Skip and removed, or queued after it with the new generation.
            item.gen = gen.load();
            queue.push_back(std::move(item));
        }
        wake.notify_one();
    }
};

EspeakVoice::EspeakVoice() : d_(std::make_unique<Impl>()) { d_->soundFolder = ProgramFolder(); }

EspeakVoice::~EspeakVoice() = default;

VoiceTokenPtr EspeakVoice::Voice()
{
    d_->Connect();
    return d_->current;
}

void EspeakVoice::SetVoice(const VoiceTokenPtr& token)
{
    d_->Connect();
    if (token) d_->current = token;
}

void EspeakVoice::SetVolume(int volume)
{
    d_->Connect();
    d_->volume = std::clamp(volume, 0, 100);
}

void EspeakVoice::SetRate(int rate)
{
    d_->Connect();
    d_->rate = std::clamp(rate, -10, 10);
}

void EspeakVoice::Speak(const std::u16string& text, int flags)
{
    d_->Connect();
    d_->EnsurePlayer();
    Item item;
    item.volume = d_->volume;
    item.rate = d_->rate;
    item.voiceId = d_->current ? d_->current->Id() : std::string();
    if (flags & SVSFIsFilename) {
        std::string path = QString::fromStdU16String(text).toStdString();
        if (path.empty() || path.front() != '/') {
            // The user's own sound first, then the one that ships; a sound found nowhere is
            // reported at the place it was expected.
            const std::string found = FindDataFile(DataFoldersOf(d_->soundFolder, UserDataFolder()), path);
            path = found.empty() ? d_->soundFolder + path : found;
        }
        PcmSound sound;
        if (!ReadWav(path, sound)) throw FileOpenError(FormatMessage("Impossible d'ouvrir le fichier \"%s\". %s", {path, SystemErrorText(ENOENT)}));
        item.kind = Item::Sound;
        item.samples = Resampled(sound, g_sampleRate).samples;
        d_->Queue(std::move(item));
        return;
    }
    if (flags & SVSFIsXML) {
        EspeakMarkup markup = TranslateMarkup(text);
        if (markup.pitch && (flags & SVSFPersistXML)) d_->pitch = *markup.pitch;
        item.pitch = markup.pitch && !(flags & SVSFPersistXML) ? *markup.pitch : d_->pitch;
        item.ssml = std::move(markup.ssml);
        item.phonemes = markup.hasPhonemes;
    } else {
        item.pitch = d_->pitch;
        std::u16string escaped;
        for (const char16_t c : text) {
            if (c == u'<') escaped += u"&lt;";
            else if (c == u'>') escaped += u"&gt;";
            else if (c == u'&') escaped += u"&amp;";
            else escaped += c;
        }
        item.ssml = TranslateMarkup(escaped).ssml;
    }
    if (item.ssml == "<speak></speak>") return;
    d_->Queue(std::move(item));
}

bool EspeakVoice::WaitUntilDone(int ms)
{
    d_->Connect();
    const std::uint32_t start = Messages().TickCount();
    for (;;) {
        if (d_->Done()) return true;
        // Unsigned subtraction stays right when the tick counter wraps round. With ms at 50 and 45
        // elapsed, the next wait lasts 5 at most; with ms at zero or below, the state is tested
        // once and no message is run.
        const std::uint32_t elapsed = Messages().TickCount() - start;
        if (elapsed >= static_cast<std::uint32_t>(std::max(ms, 0))) return false;
        // Short slices: the window's messages keep running while the speech is heard.
        Messages().WaitForMessages(std::min<std::uint32_t>(20, static_cast<std::uint32_t>(ms) - elapsed));
    }
}

// Both arguments are ignored: whatever is queued or being spoken is dropped. The output is cleared
// after the mutex is released, and speech queued from then on carries the new generation.
void EspeakVoice::Skip(const std::u16string&, int)
{
    d_->Connect();
    std::uint64_t gen;
    {
        std::lock_guard lock(d_->mutex);
        gen = ++d_->gen;
        d_->queue.clear();
    }
    if (d_->player) d_->player->Clear(gen);
}

std::vector<VoiceTokenPtr> EspeakVoice::GetVoices(const std::u16string&, const std::u16string&)
{
    d_->Connect();
    return d_->voices;
}

void EspeakVoice::SetSoundFolder(const std::string& folder)
{
    d_->soundFolder = folder;
    if (!d_->soundFolder.empty() && d_->soundFolder.back() != '/') d_->soundFolder += '/';
}

// Takes effect only before the first Speak, which creates the output.
void EspeakVoice::UseSilentOutput() { d_->forceSilent = true; }

void EspeakVoice::SetIdleMs(int ms)
{
    d_->idleMs = ms;
    if (d_->player) d_->player->SetIdleMs(ms);
}

std::uint64_t EspeakVoice::SamplesHanded() const { return d_->player ? d_->player->Handed() : 0; }

int EspeakVoice::OutputStarts() const { return d_->player ? d_->player->Starts() : 0; }

int EspeakVoice::OutputPauses() const { return d_->player ? d_->player->Pauses() : 0; }

int EspeakVoice::OutputBufferBytes() const { return d_->player ? d_->player->BufferBytes() : 0; }

std::int64_t EspeakVoice::LastHeardMs() const { return d_->player ? d_->player->LastHeardMs() : 0; }

std::size_t EspeakVoice::QueueHighWaterBytes() const { return d_->player ? d_->player->HighWaterBytes() : 0; }

std::size_t EspeakVoice::QueueCapacityBytes()
{
    d_->Connect();
    return static_cast<std::size_t>(g_sampleRate) * kAheadMs / 1000 * 2;
}

std::int64_t EspeakVoice::SteadyMs() { return NowMs(); }

int EspeakVoice::SampleRate()
{
    d_->Connect();
    return g_sampleRate;
}

void EspeakVoice::SpeedOfRate(int rate, int& wordsPerMinute, int& wordGap)
{
    // Rate 10 speaks three times as fast as rate 0, rate -10 three times as slow.
    const double wpm = 175.0 * std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
    wordGap = 0;
    if (wpm < espeakRATE_MINIMUM) {
        // Below espeak-ng's slowest speed the missing time goes between the words. At that
        // speed one unit of word gap lasts about 40 ms (measured on French sentences: rate
        // -10 then takes three times as long as rate 0).
        wordsPerMinute = espeakRATE_MINIMUM;
        // 25 units of gap make one second. Rate -10 gives 58.3 words a minute, or 1.029 s a word
        // against 0.75 s at the minimum of 80; the missing 0.279 s gives a gap of 7.
        wordGap = static_cast<int>(std::lround((60.0 / wpm - 60.0 / espeakRATE_MINIMUM) * 25.0));
    } else {
        wordsPerMinute = static_cast<int>(std::lround(wpm));
    }
}

// Maps -10..10 onto espeak-ng's 0..100: 0 gives 50, 4 gives 70, and values outside the range are
// clamped.
int EspeakVoice::PitchOfTag(int pitch) { return 50 + 5 * std::clamp(pitch, -10, 10); }

std::unique_ptr<TSpVoice> CreateSystemVoice() { return std::make_unique<EspeakVoice>(); }

}  // namespace platform
