#include "desktop/EspeakVoice.h"

#include "desktop/AudioOutput.h"
#include "desktop/EspeakFunctions.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "desktop/LanguageNames.h"
#include "platform/MarkupEscape.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "platform/Shell.h"
#include "platform/SpeechMarkup.h"


#include <QString>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace platform {

namespace {

// espeak-ng is one library-wide synthesiser: it is initialised once, and one synthesis
// runs at a time whichever voice object asks for it.
std::mutex g_synthMutex;
int g_sampleRate = 0;
std::string g_lastVoiceId;

// espeak-ng's functions, from the module qor-espeak, loaded once by the first that asks; without
// them (the module cannot be loaded) espeak-ng lists no voice, and the first voice object that
// lists its voices tells the user why, once.
struct LoadedEspeak {
    const EspeakFunctions* table = nullptr;
    std::string error;  // why the module could not be loaded, in French
};

const LoadedEspeak& EspeakModule()
{
    static const LoadedEspeak loaded = [] {
        LoadedEspeak m;
        try {
            m.table = &ModuleTableOf<EspeakFunctions>(kEspeakModule, kEspeakEntry, "la synthèse vocale espeak-ng n'est pas disponible");
        } catch (const PlatformError& e) {
            m.error = e.what();
        }
        return m;
    }();
    return loaded;
}

const EspeakFunctions* Espeak() { return EspeakModule().table; }

std::atomic<bool> g_moduleErrorShown{false};

// Where espeak-ng's data is: enough to list its voices, without loading its phoneme tables.
void FindEspeakData()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const EspeakFunctions* espeak = Espeak()) espeak->InitializePath(nullptr);
    });
}

// espeak-ng's installed voices as it lists them: identifier, first language and name. Reading
// them reads every voice file of its data (some 130), a few milliseconds.
struct InstalledVoice {
    std::string id, language, name;
};

std::vector<InstalledVoice> ReadInstalledVoices()
{
    FindEspeakData();
    std::vector<InstalledVoice> found;
    const EspeakFunctions* espeak = Espeak();
    if (!espeak) return found;
    std::lock_guard lock(g_synthMutex);
    const espeak_VOICE** list = espeak->ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE* v = list[i];
        if (!v->identifier || !v->name || !v->languages) continue;
        found.push_back({v->identifier, v->languages + 1, v->name});
    }
    return found;
}

// The list read ahead (EspeakVoice::ReadVoicesAhead), taken by the first voice object that
// lists its voices; later ones read the list themselves.
std::mutex g_aheadMutex;
std::future<std::vector<InstalledVoice>> g_ahead;

std::vector<InstalledVoice> InstalledVoices()
{
    {
        std::lock_guard lock(g_aheadMutex);
        if (g_ahead.valid()) return g_ahead.get();
    }
    return ReadInstalledVoices();
}

int InitialiseEspeak()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (const EspeakFunctions* espeak = Espeak())
            g_sampleRate = espeak->Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    });
    return g_sampleRate;
}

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
    // A followed text: its number, and for each character of ssml its place in the text.
    std::uint64_t follow = 0;
    std::vector<int> sourceOf;
};

// A word whose first sample is being played, waiting for the caller's thread.
struct Heard {
    std::uint64_t follow = 0;
    std::uint64_t gen = 0;
    SpokenWord word;
};

// The word of an espeak-ng word event, as a place in the text the item was made from.
std::optional<SpokenWord> WordOfEvent(const Item& item, const espeak_EVENT& event)
{
    // Positions count characters of the SSML from 1; 0 stands for no place in it.
    if (event.text_position < 1 || item.sourceOf.empty()) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(event.text_position - 1);
    if (at >= item.sourceOf.size()) return std::nullopt;
    const std::size_t end = at + static_cast<std::size_t>(std::max(event.length, 1));
    SpokenWord word;
    word.position = item.sourceOf[at];
    const int last = end < item.sourceOf.size() ? item.sourceOf[end] : item.sourceOf.back();
    word.length = std::max(1, last - word.position);
    word.sample = static_cast<std::uint64_t>(std::max(event.sample, 0));
    return word;
}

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

// The settings of a voice object that an item is made with.
struct ItemSettings {
    VoiceTokenPtr voice;
    int volume = 100;
    int rate = 0;
    std::string soundFolder;
};

// The item that a Speak call makes: the text as espeak-ng's SSML, or the sound file's
// samples. pitch is the object's persisting pitch, which a persisting pitch tag changes.
// False when there is nothing to synthesise.
bool PrepareItem(const ItemSettings& settings, int& pitch, const std::u16string& text, int flags, Item& item)
{
    item.volume = settings.volume;
    item.rate = settings.rate;
    item.voiceId = settings.voice ? settings.voice->Id() : std::string();
    if (flags & SVSFIsFilename) {
        item.kind = Item::Sound;
        item.samples = LoadSoundFile(text, settings.soundFolder, g_sampleRate).samples;
        return true;
    }
    if (flags & SVSFIsXML) {
        EspeakMarkup markup = TranslateMarkup(text);
        if (markup.pitch && (flags & SVSFPersistXML)) pitch = *markup.pitch;
        item.pitch = markup.pitch && !(flags & SVSFPersistXML) ? *markup.pitch : pitch;
        item.ssml = std::move(markup.ssml);
        item.sourceOf = std::move(markup.sourceOf);
        item.phonemes = markup.hasPhonemes;
    } else {
        item.pitch = pitch;
        std::u16string escaped;
        std::vector<int> textOf;  // for each unit of escaped, its place in text
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const std::size_t before = escaped.size();
            AppendMarkupChar(escaped, c);
            textOf.insert(textOf.end(), escaped.size() - before, static_cast<int>(i));
        }
        textOf.push_back(static_cast<int>(text.size()));
        EspeakMarkup markup = TranslateMarkup(escaped);
        item.ssml = std::move(markup.ssml);
        item.sourceOf = std::move(markup.sourceOf);
        for (int& p : item.sourceOf) p = textOf[static_cast<std::size_t>(std::clamp(p, 0, static_cast<int>(escaped.size())))];
    }
    return item.ssml != "<speak></speak>";
}

// Sets espeak-ng up for an item and synthesises it through callback; the caller holds
// g_synthMutex.
void SynthesizeItem(const Item& item, t_espeak_callback* callback, void* context)
{
    const EspeakFunctions& espeak = *Espeak();
    espeak.SetSynthCallback(callback);
    if (item.voiceId != g_lastVoiceId) {
        if (espeak.SetVoiceByName(item.voiceId.c_str()) == EE_OK) g_lastVoiceId = item.voiceId;
    }
    int wpm = 175, gap = 0;
    EspeakVoice::SpeedOfRate(item.rate, wpm, gap);
    espeak.SetParameter(espeakRATE, wpm, 0);
    espeak.SetParameter(espeakWORDGAP, gap, 0);
    espeak.SetParameter(espeakPITCH, EspeakVoice::PitchOfTag(item.pitch), 0);
    espeak.SetParameter(espeakVOLUME, 100, 0);
    const unsigned flags = espeakCHARS_UTF8 | espeakSSML | (item.phonemes ? espeakPHONEMES : 0);
    espeak.Synth(item.ssml.c_str(), item.ssml.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, context);
}

// A sample at volume 0..100, as the sound output scales what it plays.
std::int16_t AtVolume(std::int16_t sample, int volume) { return static_cast<std::int16_t>(sample * volume / 100); }

}  // namespace

struct EspeakVoice::Impl {
    // The caller's thread.
    bool listed = false;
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
    std::unique_ptr<AudioOutput> player;
    // The handlers of the followed texts not yet heard, by their numbers.
    std::map<std::uint64_t, SpokenWordHandler> followers;
    std::uint64_t lastFollow = 0;

    // Shared with the worker and the output's thread.
    std::deque<Heard> heard;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    bool busy = false;
    bool quit = false;
    std::atomic<std::uint64_t> gen{1};
    std::thread worker;
    EspeakVoice::SampleTap tap;  // set while the worker is idle, read by it

    ~Impl()
    {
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

    // The voices, listed once: the list needs only espeak-ng's data folder, so that choosing
    // a voice at start-up loads nothing of the synthesis.
    void List()
    {
        if (listed) return;
        listed = true;
        FindEspeakData();
        ListInstalledVoices();
        if (!voices.empty()) current = voices.front();
        if (!Espeak() && !g_moduleErrorShown.exchange(true)) UserDialogs().ShowMessage(EspeakModule().error);
    }

    // The synthesis (its phoneme tables, some megabytes) and its worker, at the first speech.
    void Connect()
    {
        if (connected) return;
        List();
        const int rate = InitialiseEspeak();
        if (rate <= 0) throw PlatformError("La synthèse vocale (espeak-ng) n'est pas disponible.");
        connected = true;
        worker = std::thread([this] { Work(); });
    }

    void ListInstalledVoices()
    {
        using Found = InstalledVoice;
        std::vector<Found> found = InstalledVoices();
        auto rank = [](const Found& f) {
            if (f.language == "fr-fr" || f.language == "fr") return 0;
            if (f.language.rfind("fr", 0) == 0) return 1;
            return 2;
        };
        std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return rank(a) < rank(b); });
        std::set<std::string> used;
        std::set<std::u16string> shown;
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
            // Shown under its language's French name; a second voice of the same language adds
            // espeak-ng's own name for it.
            const std::string tag = LanguageTag(f.language);
            std::u16string shownName = FrenchLanguageName(tag);
            if (shownName.empty()) shownName = QString::fromStdString(f.name).toStdU16String();
            if (shown.count(shownName)) shownName += u" \u2013 " + QString::fromStdString(f.name).toStdU16String();
            shown.insert(shownName);
            voices.push_back(std::make_shared<VoiceToken>(f.id, QString::fromStdString(description).toStdU16String(),
                                                          VoiceAbilities{}, VoiceNaming{shownName, tag, false}));
        }
    }

    void EnsurePlayer()
    {
        if (player) return;
        bool silent = forceSilent;
        if (!silent && AudioOutput::NoDevice()) silent = true;
        player = std::make_unique<AudioOutput>(g_sampleRate, silent);
        player->SetGeneration(gen.load());
        player->SetWaiter(QThread::currentThread());
        if (idleMs > 0) player->SetIdleMs(idleMs);
        if (player->Silent() && !forceSilent && !noticeShown) {
            noticeShown = true;
            UserDialogs().ShowMessage("Aucune sortie son n'est disponible : la lecture se poursuit sans le son.");
        }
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
            // The end of the item's sound, also when it made no sample: the output reports
            // it heard once the device has played up to here.
            player->EndOfSound(item.gen);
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
        std::uint64_t firstSample;  // the output's index (AudioOutput::Pushed) of the item's first sample
        int lastPosition = 0;       // the last word event taken, by its place in the SSML
    };

    // The caller's thread: the words whose samples are being played, to their handlers.
    void DeliverHeard()
    {
        for (;;) {
            Heard h;
            {
                std::lock_guard lock(mutex);
                if (heard.empty()) return;
                h = heard.front();
                heard.pop_front();
                if (h.gen != gen.load()) continue;
            }
            const auto it = followers.find(h.follow);
            if (it == followers.end()) continue;
            // The handler may skip the speech (a nested stop) and so end its own follower.
            const SpokenWordHandler handler = it->second;
            if (handler) handler(h.word);
        }
    }

    static void FollowWords(SynthContext& ctx, const espeak_EVENT* events)
    {
        for (const espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
            if (e->type != espeakEVENT_WORD) continue;
            // Words come in the order of the text: an event that goes back to a place already
            // passed is not a new word (espeak-ng may report one again at a clause's end).
            if (e->text_position <= ctx.lastPosition) continue;
            ctx.lastPosition = e->text_position;
            const std::optional<SpokenWord> word = WordOfEvent(*ctx.item, *e);
            if (!word) continue;
            Impl* impl = ctx.impl;
            const Heard h{ctx.item->follow, ctx.item->gen, *word};
            impl->player->AtPlayed(ctx.firstSample + word->sample, ctx.item->gen, [impl, h] {
                {
                    std::lock_guard lock(impl->mutex);
                    impl->heard.push_back(h);
                }
                impl->player->WakeWaiter();
            });
        }
    }

    static int OnSamples(short* wav, int count, espeak_EVENT* events)
    {
        auto* ctx = static_cast<SynthContext*>(events ? events->user_data : nullptr);
        if (!ctx) return 0;
        if (ctx->item->gen != ctx->impl->gen.load()) return 1;
        // The events of a block fall on its own samples: they are placed before the samples are queued.
        if (ctx->item->follow) FollowWords(*ctx, events);
        if (wav && count > 0 && ctx->impl->tap) ctx->impl->tap(ctx->impl->player->Pushed(), wav, static_cast<std::size_t>(count));
        if (wav && count > 0 && !ctx->impl->player->Push(wav, static_cast<std::size_t>(count), ctx->item->gen, ctx->item->volume)) return 1;
        return 0;
    }

    void Run(const Item& item)
    {
        if (item.gen != gen.load()) return;
        if (item.kind == Item::Sound) {
            if (tap && !item.samples.empty()) tap(player->Pushed(), item.samples.data(), item.samples.size());
            (void)player->Push(item.samples.data(), item.samples.size(), item.gen, item.volume);
            return;
        }
        std::lock_guard lock(g_synthMutex);
        SynthContext ctx{this, &item, player->Pushed()};
        SynthesizeItem(item, &Impl::OnSamples, &ctx);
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
    d_->List();
    return d_->current;
}

void EspeakVoice::SetVoice(const VoiceTokenPtr& token)
{
    d_->List();
    if (token) d_->current = token;
}

void EspeakVoice::SetVolume(int volume)
{
    d_->List();
    d_->volume = std::clamp(volume, 0, 100);
}

void EspeakVoice::SetRate(int rate)
{
    d_->List();
    d_->rate = std::clamp(rate, -10, 10);
}

void EspeakVoice::Speak(const std::u16string& text, int flags) { SpeakFollowed(text, flags, nullptr); }

void EspeakVoice::SpeakFollowed(const std::u16string& text, int flags, SpokenWordHandler onWord)
{
    d_->Connect();
    d_->EnsurePlayer();
    Item item;
    if (!PrepareItem({d_->current, d_->volume, d_->rate, d_->soundFolder}, d_->pitch, text, flags, item)) return;
    if (onWord && item.kind == Item::Text) {
        item.follow = ++d_->lastFollow;
        d_->followers[item.follow] = std::move(onWord);
    } else {
        item.sourceOf.clear();
    }
    d_->Queue(std::move(item));
}

bool EspeakVoice::WaitUntilDone(int ms)
{
    d_->List();
    const std::uint32_t start = Messages().TickCount();
    for (;;) {
        d_->DeliverHeard();
        if (!d_->Done() && d_->player && d_->player->Overdue()) {
            // The device has not played the sound within its bound: it counts as heard, and
            // what is left of it is dropped so that synthesis does not wait for room.
            Skip(u"Sentence", 1000);
            return true;
        }
        if (d_->Done()) {
            // Every word was played before the last sample.
            d_->DeliverHeard();
            d_->followers.clear();
            return true;
        }
        const std::uint32_t elapsed = Messages().TickCount() - start;
        if (elapsed >= static_cast<std::uint32_t>(std::max(ms, 0))) return false;
        // Short slices: the window's messages keep running while the speech is heard.
        Messages().WaitForMessages(std::min<std::uint32_t>(20, static_cast<std::uint32_t>(ms) - elapsed));
    }
}

void EspeakVoice::Skip(const std::u16string&, int)
{
    d_->List();
    std::uint64_t gen;
    {
        std::lock_guard lock(d_->mutex);
        gen = ++d_->gen;
        d_->queue.clear();
        d_->heard.clear();
    }
    d_->followers.clear();
    if (d_->player) d_->player->Clear(gen);
}

std::vector<VoiceTokenPtr> EspeakVoice::GetVoices(const std::u16string&, const std::u16string&)
{
    d_->List();
    return d_->voices;
}

void EspeakVoice::SetSoundFolder(const std::string& folder)
{
    d_->soundFolder = folder;
    if (!d_->soundFolder.empty() && d_->soundFolder.back() != '/') d_->soundFolder += '/';
}

void EspeakVoice::UseSilentOutput() { d_->forceSilent = true; }

void EspeakVoice::SetIdleMs(int ms)
{
    d_->idleMs = ms;
    if (d_->player) d_->player->SetIdleMs(ms);
}

std::uint64_t EspeakVoice::SamplesHanded() const { return d_->player ? d_->player->Handed() : 0; }

void EspeakVoice::ReadVoicesAhead()
{
    std::lock_guard lock(g_aheadMutex);
    if (!g_ahead.valid()) g_ahead = std::async(std::launch::async, ReadInstalledVoices);
}

void EspeakVoice::SetSampleTap(SampleTap tap)
{
    std::lock_guard lock(d_->mutex);
    d_->tap = std::move(tap);
}

std::uint64_t EspeakVoice::SamplesQueued() const { return d_->player ? d_->player->Pushed() : 0; }

int EspeakVoice::OutputStarts() const { return d_->player ? d_->player->Starts() : 0; }

int EspeakVoice::OutputPauses() const { return d_->player ? d_->player->Pauses() : 0; }

int EspeakVoice::OutputBufferBytes() const { return d_->player ? d_->player->BufferBytes() : 0; }

std::int64_t EspeakVoice::LastHeardMs() const { return d_->player ? d_->player->LastHeardMs() : 0; }

std::size_t EspeakVoice::QueueHighWaterBytes() const { return d_->player ? d_->player->HighWaterBytes() : 0; }

std::size_t EspeakVoice::QueueCapacityBytes()
{
    d_->Connect();
    return static_cast<std::size_t>(g_sampleRate) * AudioOutput::kAheadMs / 1000 * 2;
}

std::int64_t EspeakVoice::SteadyMs() { return AudioOutput::SteadyMs(); }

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

struct SpeechCapture::Impl {
    ItemSettings settings;
    int pitch = 0;
    std::atomic<bool> cancelled{false};

    struct Context {
        Impl* impl;
        const Item* item;
        std::vector<std::int16_t>* out;
    };

    static int OnSamples(short* wav, int count, espeak_EVENT* events)
    {
        auto* ctx = static_cast<Context*>(events ? events->user_data : nullptr);
        if (!ctx) return 0;
        if (ctx->impl->cancelled.load()) return 1;
        for (int i = 0; wav && i < count; ++i) ctx->out->push_back(AtVolume(wav[i], ctx->item->volume));
        return 0;
    }
};

SpeechCapture::SpeechCapture(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

SpeechCapture::~SpeechCapture() = default;

bool SpeechCapture::Synthesize(const std::u16string& text, int flags, std::vector<std::int16_t>& out)
{
    if (d_->cancelled.load()) return false;
    Item item;
    if (!PrepareItem(d_->settings, d_->pitch, text, flags, item)) return true;
    if (item.kind == Item::Sound) {
        for (const std::int16_t sample : item.samples) out.push_back(AtVolume(sample, item.volume));
        return !d_->cancelled.load();
    }
    {
        std::lock_guard lock(g_synthMutex);
        Impl::Context ctx{d_.get(), &item, &out};
        SynthesizeItem(item, &Impl::OnSamples, &ctx);
    }
    return !d_->cancelled.load();
}

void SpeechCapture::Cancel() { d_->cancelled = true; }

bool SpeechCapture::Cancelled() const { return d_->cancelled.load(); }

int SpeechCapture::SampleRate() const { return g_sampleRate; }

std::unique_ptr<SpeechCapture> EspeakVoice::Capture()
{
    d_->Connect();
    auto impl = std::make_unique<SpeechCapture::Impl>();
    impl->settings = {d_->current, d_->volume, d_->rate, d_->soundFolder};
    impl->pitch = d_->pitch;
    return std::unique_ptr<SpeechCapture>(new SpeechCapture(std::move(impl)));
}

}  // namespace platform
