#include "platform/EspeakVoice.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SpeechMarkup.h"
#include "platform/Wav.h"

#include <espeak-ng/speak_lib.h>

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
int g_sampleRate = 0;
std::string g_lastVoiceId;

int InitialiseEspeak()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    });
    return g_sampleRate;
}

// Time from the sink's last sample to the sound server's output.
constexpr int kServerLatencyMs = 20;
// Silence written after the speech, so that a short sound is not held back by the
// device's pre-buffering.
constexpr int kPaddingMs = 150;
// Once the speech has gone, the sink is kept playing silence, never more than this much
// ahead: the next speech then starts without the device starting again, and without
// waiting behind a full buffer of silence.
constexpr int kPadAheadMs = 20;
// A speech counts as heard this long before its last sample is: the time a new speech
// takes to reach the listener (synthesis of its first block, the silence ahead of it, the
// server). The next speech then follows the last one's own silence, not a gap of ours.
constexpr int kHandOverMs = 30;
// The sink is closed after this much time without speech, so that a long pause between
// segments leaves the sound server and this program idle; a speech after it opens the sink
// again, which reaches the listener about as fast as the hand-over above allows for.
constexpr int kIdleCloseMs = 600;

// Hands samples to the sound output on its own thread.
class Player {
public:
    Player(int rate, bool silent) : rate_(rate), silent_(silent)
    {
        thread_.setObjectName(QStringLiteral("qor-audio"));
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(&context_, [this] { Setup(); }, Qt::BlockingQueuedConnection);
    }

    ~Player() { Shutdown(); }

    void Shutdown()
    {
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(&context_, [this] { Teardown(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    // From the synthesis thread. False when gen is no longer current.
    bool Push(const std::int16_t* samples, std::size_t n, std::uint64_t gen, int volume)
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            if (gen != gen_) return false;
            wake = pending_.empty();
            for (std::size_t i = 0; i < n; ++i) pending_.push_back(static_cast<std::int16_t>(samples[i] * volume / 100));
        }
        if (wake) QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
        return true;
    }

    // Drops what is queued and what the device holds; later pushes must carry gen.
    void Clear(std::uint64_t gen)
    {
        {
            std::lock_guard lock(mutex_);
            gen_ = gen;
            pending_.clear();
            heardAt_ = NowMs();
            resetWanted_ = true;
        }
        QMetaObject::invokeMethod(&context_, [this] { Feed(); }, Qt::QueuedConnection);
    }

    void SetGeneration(std::uint64_t gen)
    {
        std::lock_guard lock(mutex_);
        gen_ = gen;
    }

    // Everything pushed has been heard, or on a device will have been by the time a new
    // speech can be.
    bool Drained()
    {
        std::lock_guard lock(mutex_);
        return pending_.empty() && NowMs() >= HeardAtLocked();
    }

    // Milliseconds until Drained, when nothing is waiting to be handed over; -1 otherwise.
    std::int64_t MsUntilDrained()
    {
        std::lock_guard lock(mutex_);
        if (!pending_.empty()) return -1;
        return std::max<std::int64_t>(0, HeardAtLocked() - NowMs());
    }

    std::uint64_t Handed() const { return handed_.load(); }
    bool Silent() const { return silent_.load(); }

private:
    std::int64_t HeardAtLocked() const { return silent_ ? heardAt_ : heardAt_ - kHandOverMs; }

    void Setup()
    {
        timer_ = new QTimer(&context_);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(10);
        QObject::connect(timer_, &QTimer::timeout, &context_, [this] { Feed(); });
        if (!silent_) {
            QAudioFormat format;
            format.setSampleRate(rate_);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull() || !device.isFormatSupported(format)) {
                silent_ = true;
            } else {
                sink_ = new QAudioSink(device, format, &context_);
                sink_->setBufferSize(rate_ * 2 * 60 / 1000);
            }
        }
    }

    void Teardown()
    {
        delete timer_;
        timer_ = nullptr;
        if (sink_) {
            sink_->reset();
            sink_->stop();
            delete sink_;
            sink_ = nullptr;
        }
        io_ = nullptr;
    }

    void OpenSink()
    {
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            io_ = nullptr;
            silent_ = true;
        }
    }

    // Runs on the audio thread: at each tick and when samples arrive after a pause.
    void Feed()
    {
        if (!timer_) return;
        std::unique_lock lock(mutex_);
        const std::int64_t now = NowMs();
        if (resetWanted_) {
            resetWanted_ = false;
            if (sink_ && io_) {
                sink_->reset();
                io_ = nullptr;
            }
            padUntil_ = 0;
        }
        if (!pending_.empty()) {
            lastActive_ = now;
            if (!timer_->isActive()) timer_->start();
        }
        if (silent_) {
            // Real-time pace without a device.
            if (pending_.empty()) {
                lastSilentFeed_ = now;
            } else {
                if (lastSilentFeed_ == 0 || now - lastSilentFeed_ > 100) lastSilentFeed_ = now - 10;
                const std::size_t allowance = static_cast<std::size_t>((now - lastSilentFeed_) * rate_ / 1000);
                const std::size_t n = std::min(allowance, pending_.size());
                if (n > 0) {
                    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                    handed_ += n;
                    lastSilentFeed_ += static_cast<std::int64_t>(n) * 1000 / rate_;
                    heardAt_ = lastSilentFeed_;
                }
            }
        } else {
            if (!io_ && (!pending_.empty() || now < padUntil_)) OpenSink();
            if (io_) {
                std::size_t free = static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bytesFree())) / 2;
                const std::size_t n = std::min(free, pending_.size());
                if (n > 0) {
                    buffer_.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                    const qint64 written = io_->write(reinterpret_cast<const char*>(buffer_.data()), static_cast<qint64>(n * 2));
                    (void)written;
                    handed_ += n;
                    free -= n;
                    const qsizetype queued = std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree());
                    heardAt_ = now + static_cast<std::int64_t>(queued / 2) * 1000 / rate_ + kServerLatencyMs;
                    padUntil_ = heardAt_ + kPaddingMs;
                }
                if (pending_.empty() && free > 0) {
                    // A device that ran dry waits for a full buffer before it plays again:
                    // silence gets what is left through. Otherwise a little silence ahead
                    // keeps it playing.
                    const std::size_t queued =
                        static_cast<std::size_t>(std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree()) / 2);
                    const std::size_t ahead = static_cast<std::size_t>(kPadAheadMs) * static_cast<std::size_t>(rate_) / 1000;
                    std::size_t n = 0;
                    if (now < padUntil_ && sink_->state() == QAudio::IdleState) {
                        n = free;
                    } else if (now - lastActive_ < kIdleCloseMs && queued < ahead) {
                        n = std::min(free, ahead - queued);
                    }
                    if (n > 0) {
                        silence_.assign(n, 0);
                        io_->write(reinterpret_cast<const char*>(silence_.data()), static_cast<qint64>(n * 2));
                    }
                }
            }
            if (silent_ && !io_) heardAt_ = now;
        }
        if (pending_.empty() && now - lastActive_ > kIdleCloseMs) {
            timer_->stop();
            if (sink_ && io_) {
                sink_->stop();
                io_ = nullptr;
            }
        }
    }

    const int rate_;
    std::atomic<bool> silent_;
    QThread thread_;
    QObject context_;
    // Audio thread only.
    QTimer* timer_ = nullptr;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    std::vector<std::int16_t> buffer_;
    std::vector<std::int16_t> silence_;
    std::int64_t padUntil_ = 0;
    std::int64_t lastActive_ = 0;
    std::int64_t lastSilentFeed_ = 0;
    // Shared.
    std::mutex mutex_;
    std::deque<std::int16_t> pending_;
    std::uint64_t gen_ = 0;
    std::int64_t heardAt_ = 0;
    bool resetWanted_ = false;
    std::atomic<std::uint64_t> handed_{0};
};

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
    std::unique_ptr<Player> player;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    bool busy = false;
    bool quit = false;
    std::atomic<std::uint64_t> gen{1};
    std::thread worker;

    ~Impl()
    {
        {
            std::lock_guard lock(mutex);
            quit = true;
            queue.clear();
            ++gen;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        // The voice's owner (the program object, or a test) ends it while the application
        // object still exists, which the sound output needs.
        player.reset();
    }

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
            std::lock_guard lock(g_synthMutex);
            const espeak_VOICE** list = espeak_ListVoices(nullptr);
            for (int i = 0; list && list[i]; ++i) {
                const espeak_VOICE* v = list[i];
                if (!v->identifier || !v->name || !v->languages) continue;
                found.push_back({v->identifier, v->languages + 1, v->name});
            }
        }
        auto rank = [](const Found& f) {
            if (f.language == "fr-fr" || f.language == "fr") return 0;
            if (f.language.rfind("fr", 0) == 0) return 1;
            return 2;
        };
        std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return rank(a) < rank(b); });
        std::set<std::string> used;
        for (const Found& f : found) {
            // "French (France)" is listed as "French": the description keeps one pair of
            // parentheses, so that the dictionary name taken from it is the language's name.
            std::string name = f.name.substr(0, f.name.find(" ("));
            std::string description = "eSpeak NG (" + LanguageTag(f.language) + ", " + name + ")";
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
        if (player->Silent() && !forceSilent && !noticeShown) {
            noticeShown = true;
            UserDialogs().ShowMessage("Aucune sortie son n'est disponible : la lecture se poursuit sans le son.");
        }
    }

    // Milliseconds until Done once synthesis is over and the samples are handed over; -1
    // while that is not known yet.
    std::int64_t MsUntilDone()
    {
        {
            std::lock_guard lock(mutex);
            if (!queue.empty() || busy) return -1;
        }
        return player ? player->MsUntilDrained() : 0;
    }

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
                busy = true;
            }
            Run(item);
            std::lock_guard lock(mutex);
            busy = false;
        }
    }

    struct SynthContext {
        Impl* impl;
        const Item* item;
    };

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
            player->Push(item.samples.data(), item.samples.size(), item.gen, item.volume);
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
        if (path.empty() || path.front() != '/') path = d_->soundFolder + path;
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
        const std::uint32_t elapsed = Messages().TickCount() - start;
        if (elapsed >= static_cast<std::uint32_t>(std::max(ms, 0))) return false;
        // Short slices: the window's messages keep running while the speech is heard. Once
        // everything is handed over, the wait ends right when it has been heard.
        std::uint32_t slice = std::min<std::uint32_t>(20, static_cast<std::uint32_t>(ms) - elapsed);
        const std::int64_t left = d_->MsUntilDone();
        if (left >= 0) slice = std::min<std::uint32_t>(slice, static_cast<std::uint32_t>(std::max<std::int64_t>(1, left)));
        Messages().WaitForMessages(slice);
    }
}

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

void EspeakVoice::UseSilentOutput() { d_->forceSilent = true; }

std::uint64_t EspeakVoice::SamplesHanded() const { return d_->player ? d_->player->Handed() : 0; }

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
        wordGap = static_cast<int>(std::lround((60.0 / wpm - 60.0 / espeakRATE_MINIMUM) * 25.0));
    } else {
        wordsPerMinute = static_cast<int>(std::lround(wpm));
    }
}

int EspeakVoice::PitchOfTag(int pitch) { return 50 + 5 * std::clamp(pitch, -10, 10); }

std::unique_ptr<TSpVoice> CreateSystemVoice() { return std::make_unique<EspeakVoice>(); }

}  // namespace platform
