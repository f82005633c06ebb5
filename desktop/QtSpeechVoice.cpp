#include "desktop/QtSpeechVoice.h"

#include "desktop/AudioOutput.h"
#include "desktop/LanguageNames.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QList>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <QString>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

namespace {

// The rate of the sounds played between texts (the beep is written at this rate).
constexpr int kSoundRate = 22050;

// The engine of the desktop's speech service; none when Qt has no plugin for it.
std::optional<QString> ServiceEngine()
{
    const QStringList engines = QTextToSpeech::availableEngines();
#if defined(Q_OS_LINUX)
    if (engines.contains(QStringLiteral("speechd"))) return QStringLiteral("speechd");
    return std::nullopt;
#else
    if (engines.isEmpty()) return std::nullopt;
    return QString();  // the platform's default engine
#endif
}

// The threads asking the service that have not ended yet, abandoned ones included.
std::atomic<int> g_asking{0};

// What the thread that asks the service hands over. The engine is made there and pushed to
// the owner's thread; an owner that stopped waiting leaves it to that thread to delete.
struct Listing {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false;
    QTextToSpeech* engine = nullptr;
    QList<QVoice> voices;
    // Told on the owner's thread once the answer is there; never after abandoned is set.
    QObject* notify = nullptr;
    std::function<void()> onDone;
};

// The base of a service voice's name: its variants ("French (France)+croak") are the same
// voice with another timbre.
QString BaseName(const QString& name)
{
    const qsizetype plus = name.indexOf(QLatin1Char('+'));
    return (plus < 0 ? name : name.left(plus)).trimmed();
}

// The service's French voices, France's first, then the others by name (the service gives
// them in no fixed order); one voice each: a voice's variants and a voice listed twice are
// left out.
QList<QVoice> FrenchVoices(QTextToSpeech& engine)
{
    QList<QVoice> voices;
    if (engine.state() == QTextToSpeech::Error) return voices;
    QList<QLocale> locales;
    for (const QLocale& l : engine.availableLocales()) {
        if (l.language() == QLocale::French) locales.append(l);
    }
    std::sort(locales.begin(), locales.end(), [](const QLocale& a, const QLocale& b) {
        const bool fa = a.territory() == QLocale::France, fb = b.territory() == QLocale::France;
        if (fa != fb) return fa;
        return a.name() < b.name();
    });
    QList<QPair<QString, QLocale>> seen;
    for (const QLocale& l : locales) {
        engine.setLocale(l);
        for (const QVoice& v : engine.availableVoices()) {
            if (v.locale() != l) continue;
            const QPair<QString, QLocale> key{BaseName(v.name()), v.locale()};
            if (seen.contains(key)) continue;
            seen.append(key);
            voices.append(v);
        }
    }
    return voices;
}

// Whether speech-dispatcher still listens where its clients reach it. A service that died
// leaves the engine reporting the text it was saying as still being spoken; its socket then
// refuses connections. Unknown addresses (another kind of service) count as listening.
bool ServiceListens()
{
#if defined(Q_OS_LINUX)
    std::string path;
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    if (!address.isEmpty()) {
        if (!address.startsWith("unix_socket:")) return true;
        path = address.mid(12).toStdString();
    } else {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return true;
        path = runtime.toStdString() + "/speech-dispatcher/speechd.sock";
    }
    sockaddr_un where{};
    if (path.empty() || path.size() >= sizeof where.sun_path) return true;
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    const bool listens = ::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0;
    ::close(fd);
    return listens;
#else
    return true;
#endif
}

void AskService(const std::shared_ptr<Listing>& listing, QThread* home)
{
    QTextToSpeech* engine = nullptr;
    QList<QVoice> voices;
    if (const std::optional<QString> name = ServiceEngine()) {
        engine = new QTextToSpeech(*name);
        voices = FrenchVoices(*engine);
        if (voices.isEmpty()) {
            delete engine;
            engine = nullptr;
        }
    }
    std::lock_guard lock(listing->mutex);
    if (listing->abandoned) {
        delete engine;
    } else {
        if (engine) engine->moveToThread(home);
        listing->engine = engine;
        listing->voices = voices;
        if (listing->notify) QMetaObject::invokeMethod(listing->notify, listing->onDone, Qt::QueuedConnection);
    }
    listing->done = true;
    listing->ready.notify_all();
    --g_asking;
}

// The layer's markup as plain text: the tags left out, the five entities read.
QString PlainText(const QString& markup)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = markup;
    text.remove(tag);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

std::optional<int> PitchOfMarkup(const QString& markup)
{
    static const QRegularExpression pitch(QStringLiteral("<pitch\\s+absmiddle\\s*=\\s*\"([-+]?\\d+)\""));
    const QRegularExpressionMatch m = pitch.match(markup);
    if (!m.hasMatch()) return std::nullopt;
    return std::clamp(m.captured(1).toInt(), -10, 10);
}

}  // namespace

struct QtSpeechVoice::Impl {
    struct Piece {
        bool sound = false;
        QString text;
        std::vector<std::int16_t> samples;
        int voice = -1;  // index into serviceVoices
        int volume = 100;
        int rate = 0;
        int pitch = 0;
    };
    enum class Doing { Nothing, Saying, Playing };

    std::shared_ptr<Listing> listing = std::make_shared<Listing>();
    std::thread asking;
    bool taken = false;
    bool waited = false;
    QTextToSpeech* engine = nullptr;
    QList<QVoice> serviceVoices;
    std::vector<VoiceTokenPtr> tokens;
    QObject context;  // receives the engine's reports

    VoiceTokenPtr current;
    int volume = 100;
    int rate = 0;
    int pitch = 0;
    std::string soundFolder;
    std::unique_ptr<AudioOutput> output;
    std::uint64_t gen = 1;

    std::deque<Piece> queue;
    Doing doing = Doing::Nothing;
    bool begun = false;
    bool ended = false;
    bool dropping = false;
    std::int64_t saidAt = 0;
    std::int64_t settleUntil = 0;
    // The service stopped answering (it reported an error, or its socket refuses): nothing is
    // said until a voice of it is chosen again, which connects afresh.
    bool lost = false;
    std::int64_t probedAt = 0;
    // What the engine was given last.
    int engineVoice = -1;
    double engineVolume = -2, engineRate = -2, enginePitch = -2;

    bool started = false;
    std::vector<std::function<void()>> finders;

    // Asks the service on a thread of its own, once.
    void Start()
    {
        if (started) return;
        started = true;
        listing->notify = &context;
        listing->onDone = [this] { Found(); };
        QThread* home = QThread::currentThread();
        ++g_asking;
        asking = std::thread([l = listing, home] { AskService(l, home); });
    }

    // The owner's thread, once the service has answered.
    void Found()
    {
        Take(false);
        std::vector<std::function<void()>> waiting;
        waiting.swap(finders);
        for (const std::function<void()>& done : waiting) {
            if (done) done();
        }
    }

    ~Impl()
    {
        if (started && !taken) {
            std::unique_lock lock(listing->mutex);
            if (!listing->done) {
                // Nobody waits for a service still listing its voices: the asking thread ends
                // on its own and deletes what it made.
                listing->abandoned = true;
                lock.unlock();
                asking.detach();
            } else {
                listing->abandoned = true;
                engine = listing->engine;
                listing->engine = nullptr;
                lock.unlock();
                asking.join();
            }
        }
        if (engine) {
            if (doing == Doing::Saying) engine->stop();
            delete engine;
        }
        output.reset();
    }

    // Takes the service's answer, when it is there or, the first time that wait is true,
    // once it comes.
    void Take(bool wait)
    {
        if (taken) return;
        if (!started) {
            if (!wait) return;
            Start();
        }
        std::unique_lock lock(listing->mutex);
        const int waitMs = wait && !waited ? kListWaitMs : 0;
        if (wait) waited = true;
        if (!listing->ready.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return listing->done; })) return;
        engine = listing->engine;
        serviceVoices = listing->voices;
        listing->engine = nullptr;
        lock.unlock();
        asking.join();
        taken = true;
        const VoiceAbilities plain{false, false, false};
        std::vector<std::u16string> used, shown;
        for (qsizetype i = 0; i < serviceVoices.size(); ++i) {
            const QVoice& v = serviceVoices[i];
            const std::u16string name = v.name().toStdU16String();
            const std::string locale = v.locale().name().toStdString();
            std::u16string description;
            for (int n = 1; description.empty() || std::find(used.begin(), used.end(), description) != used.end(); ++n) {
                description = Description(name, locale, n);
            }
            used.push_back(description);
            std::u16string shownName;
            for (int n = 1; shownName.empty() || std::find(shown.begin(), shown.end(), shownName) != shown.end(); ++n) {
                shownName = ShownName(name, locale, n);
            }
            shown.push_back(shownName);
            QString tag = QString::fromStdString(locale);
            tag.replace(QLatin1Char('_'), QLatin1Char('-'));
            tokens.push_back(std::make_shared<VoiceToken>("service:" + std::to_string(i), description, plain,
                                                          VoiceNaming{shownName, tag.toStdString(), true}));
        }
        if (engine) {
            QObject::connect(engine, &QTextToSpeech::stateChanged, &context, [this](QTextToSpeech::State s) { OnState(s); });
        }
    }

    int IndexOf(const VoiceTokenPtr& token) const
    {
        const auto it = std::find(tokens.begin(), tokens.end(), token);
        return it == tokens.end() ? -1 : static_cast<int>(it - tokens.begin());
    }

    void OnState(QTextToSpeech::State s)
    {
        if (dropping || doing != Doing::Saying) return;
        if (s == QTextToSpeech::Speaking) begun = true;
        else if (s == QTextToSpeech::Ready && begun) ended = true;
        else if (s == QTextToSpeech::Error) ended = lost = true;
    }

    void EnsureOutput()
    {
        if (output) return;
        output = std::make_unique<AudioOutput>(kSoundRate, AudioOutput::NoDevice());
        output->SetGeneration(gen);
        output->SetWaiter(QThread::currentThread());
    }

    void Apply(const Piece& p)
    {
        if (p.voice != engineVoice) {
            engine->setVoice(serviceVoices[p.voice]);
            engineVoice = p.voice;
        }
        const double v = ServiceVolume(p.volume), r = ServiceRate(p.rate), h = ServicePitch(p.pitch);
        if (v != engineVolume) engine->setVolume(engineVolume = v);
        if (r != engineRate) engine->setRate(engineRate = r);
        if (h != enginePitch) engine->setPitch(enginePitch = h);
    }

    // Starts the next piece when the one before it is over.
    void Pump()
    {
        const std::int64_t now = AudioOutput::SteadyMs();
        if (doing == Doing::Saying && !ended && now - probedAt >= kProbeMs) {
            // A service that died says nothing more: the text counts as ended.
            probedAt = now;
            if (!ServiceListens()) ended = lost = true;
        }
        if (doing == Doing::Saying && !begun && now - saidAt > kStartWaitMs) ended = true;
        if (doing == Doing::Saying && ended) doing = Doing::Nothing;
        if (doing == Doing::Playing && output->Drained()) doing = Doing::Nothing;
        while (doing == Doing::Nothing && !queue.empty()) {
            if (now < settleUntil) return;
            Piece p = std::move(queue.front());
            queue.pop_front();
            if (p.sound) {
                EnsureOutput();
                if (output->Push(p.samples.data(), p.samples.size(), gen, p.volume)) {
                    output->EndOfSound(gen);
                    doing = Doing::Playing;
                }
                continue;
            }
            if (!engine || p.voice < 0 || lost) continue;
            Apply(p);
            // Reports still waiting belong to what was said before.
            dropping = true;
            QCoreApplication::sendPostedEvents(engine, QEvent::MetaCall);
            dropping = false;
            begun = ended = false;
            saidAt = probedAt = now;
            doing = Doing::Saying;
            engine->say(p.text);
        }
    }

    // After the service was lost: a new connection, on which each voice listed before is
    // found again by its name and locale. False while the service still does not answer.
    bool Reconnect()
    {
        if (!lost) return true;
        const std::optional<QString> name = ServiceEngine();
        if (!name || !ServiceListens()) return false;
        auto* fresh = new QTextToSpeech(*name);
        const QList<QVoice> voices = FrenchVoices(*fresh);
        if (voices.isEmpty()) {
            delete fresh;
            return false;
        }
        for (QVoice& old : serviceVoices) {
            for (const QVoice& v : voices) {
                if (v.name() == old.name() && v.locale() == old.locale()) old = v;
            }
        }
        if (engine) {
            engine->disconnect(&context);
            delete engine;
        }
        engine = fresh;
        QObject::connect(engine, &QTextToSpeech::stateChanged, &context, [this](QTextToSpeech::State st) { OnState(st); });
        engineVoice = -1;
        engineVolume = engineRate = enginePitch = -2;
        doing = Doing::Nothing;
        lost = false;
        return true;
    }

    void Queue(Piece p)
    {
        p.voice = IndexOf(current);
        p.volume = volume;
        p.rate = rate;
        queue.push_back(std::move(p));
        Pump();
    }
};

QtSpeechVoice::QtSpeechVoice() : d_(std::make_unique<Impl>()) { d_->soundFolder = ProgramFolder(); }

QtSpeechVoice::~QtSpeechVoice() = default;

VoiceTokenPtr QtSpeechVoice::Voice() { return d_->current; }

void QtSpeechVoice::SetVoice(const VoiceTokenPtr& token)
{
    d_->Take(false);
    if (d_->IndexOf(token) < 0) return;
    // Chosen again after the service was lost: it is asked afresh.
    if (!d_->Reconnect()) return;
    d_->current = token;
}

bool QtSpeechVoice::ServiceLost() { return d_->lost; }

void QtSpeechVoice::SetVolume(int volume) { d_->volume = std::clamp(volume, 0, 100); }

void QtSpeechVoice::SetRate(int rate) { d_->rate = std::clamp(rate, -10, 10); }

void QtSpeechVoice::Speak(const std::u16string& text, int flags)
{
    Impl::Piece piece;
    if (flags & SVSFIsFilename) {
        piece.sound = true;
        piece.samples = LoadSoundFile(text, d_->soundFolder, kSoundRate).samples;
        piece.pitch = d_->pitch;
        d_->Queue(std::move(piece));
        return;
    }
    QString plain = QString::fromStdU16String(text);
    piece.pitch = d_->pitch;
    if (flags & SVSFIsXML) {
        if (const std::optional<int> pitch = PitchOfMarkup(plain)) {
            if (flags & SVSFPersistXML) d_->pitch = *pitch;
            piece.pitch = *pitch;
        }
        plain = PlainText(plain);
    }
    if (plain.trimmed().isEmpty()) return;
    piece.text = plain;
    d_->Queue(std::move(piece));
}

bool QtSpeechVoice::WaitUntilDone(int ms)
{
    const std::uint32_t start = Messages().TickCount();
    for (;;) {
        d_->Pump();
        if (d_->doing == Impl::Doing::Nothing && d_->queue.empty()) return true;
        const std::uint32_t elapsed = Messages().TickCount() - start;
        if (elapsed >= static_cast<std::uint32_t>(std::max(ms, 0))) return false;
        // Short slices: the window's messages, the service's reports among them, keep running.
        Messages().WaitForMessages(std::min<std::uint32_t>(20, static_cast<std::uint32_t>(ms) - elapsed));
    }
}

void QtSpeechVoice::Skip(const std::u16string&, int)
{
    d_->queue.clear();
    ++d_->gen;
    if (d_->doing == Impl::Doing::Saying && d_->engine) {
        d_->engine->stop();
        d_->settleUntil = AudioOutput::SteadyMs() + kSettleMs;
    }
    if (d_->output) d_->output->Clear(d_->gen);
    d_->doing = Impl::Doing::Nothing;
}

std::vector<VoiceTokenPtr> QtSpeechVoice::GetVoices(const std::u16string&, const std::u16string&)
{
    d_->Take(true);
    return d_->tokens;
}

bool QtSpeechVoice::VoicesKnown()
{
    d_->Take(false);
    return d_->taken;
}

std::vector<VoiceTokenPtr> QtSpeechVoice::KnownVoices()
{
    d_->Take(false);
    return d_->tokens;
}

void QtSpeechVoice::FindVoices(std::function<void()> done)
{
    d_->Take(false);
    if (d_->taken) {
        if (done) done();
        return;
    }
    d_->finders.push_back(std::move(done));
    d_->Start();
}

int QtSpeechVoice::ListingsUnderWay() { return g_asking.load(); }

std::u16string QtSpeechVoice::ShownName(const std::u16string& name, const std::string& locale, int n)
{
    // A voice named after its language ("French (France)", as espeak-ng's module names
    // them) is shown under the language's French name, any other under its own.
    const QString base = BaseName(QString::fromStdU16String(name));
    const QLocale l(QString::fromStdString(locale));
    const QString english = QLocale::languageToString(l.language());
    QString shown = base;
    if (base.compare(english, Qt::CaseInsensitive) == 0 || base.startsWith(english + QStringLiteral(" ("), Qt::CaseInsensitive)) {
        const std::u16string french = FrenchLanguageName(locale);
        if (!french.empty()) shown = QString::fromStdU16String(french);
    }
    if (n > 1) shown += QStringLiteral(" %1").arg(n);
    return (shown + QStringLiteral(" (voix du système)")).toStdU16String();
}

void QtSpeechVoice::SetSoundFolder(const std::string& folder)
{
    d_->soundFolder = folder;
    if (!d_->soundFolder.empty() && d_->soundFolder.back() != '/') d_->soundFolder += '/';
}

std::u16string QtSpeechVoice::Description(const std::u16string& name, const std::string& locale, int n)
{
    QString tag = QString::fromStdString(locale);
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString which = n > 1 ? QStringLiteral(" %1").arg(n) : QString();
    return (QString::fromStdU16String(name) + QStringLiteral(" (voix du système") + which + QStringLiteral(", ") + tag + QStringLiteral(")"))
        .toStdU16String();
}

double QtSpeechVoice::ServiceVolume(int volume) { return std::clamp(volume, 0, 100) / 100.0 * kVolumeScale; }

double QtSpeechVoice::ServiceRate(int rate) { return std::clamp(rate, -10, 10) / 10.0; }

double QtSpeechVoice::ServicePitch(int pitch) { return std::clamp(pitch, -10, 10) / 10.0; }

}  // namespace platform
