// The voices of the desktop's speech service end to end: speech-dispatcher with its espeak-ng
// module, started for this program in its runtime folder, speaking into the null sink of a
// PulseAudio server of the program's own (support/SoundCheck.h). Its French voices come after
// espeak-ng's own under French names of their own, one for each voice; a sentence is heard and
// Speak returns once it has been; a stop ends it; the beep is played between two pieces;
// volume and rate reach the service, and its voice is as loud as espeak-ng's at the same
// volume; the speech options dialog offers the voices; without a service there are simply
// none; a service that never answers holds up neither the start nor the end; and a service
// that dies in the middle of a reading gives way to espeak-ng's voice of the same locale with
// one notice, and is heard again once chosen again.
//
// With QOR_SCREENSHOT set to a file name, the dialog's open voice list is saved there, and the
// dialog with its list closed beside it, "-closed" added to the name
// (tools/screenshot-speech-dialog.sh runs it under Xvfb).
#include "desktop/AudioOutput.h"
#include "desktop/EspeakVoice.h"
#include "desktop/QtSpeechVoice.h"
#include "platform/Shell.h"
#include "platform/VoiceSet.h"
#include "platform/Win1252.h"
#include "app/SpeechDialog.h"
#include "speech/SpeechLayer.h"
#include "speech/SavedSpeechSettings.h"
#include "view/Editor.h"

#include "ProgramSet.h"
#include "SoundSink.h"
#include "TestHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace sound;

// A sound server of this program's own: the espeak-ng voice's tests record the sink that the
// test command provides at the same time.
const auto* const g_pulse = ::testing::AddGlobalTestEnvironment(new PulseServer(true));

// speech-dispatcher for this program, in the runtime folder of its sound server: started here
// unless one already answers there, and stopped at the end.
class SpeechDispatcher : public ::testing::Environment {
public:
    void SetUp() override
    {
        self_ = this;
        if (!std::getenv("QOR_SETTINGS_FILE")) {
            // The dialog's test reads the speech settings: never the user's own file.
            setenv("QOR_SETTINGS_FILE", (settings_.path() + "/qor.ini").toLocal8Bit().constData(), 1);
        }
        const QString program = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (program.isEmpty()) return;
        installed_ = true;
        const QString socket = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/speech-dispatcher/speechd.sock";
        if (!QFileInfo::exists(socket)) {
            server_.setProgram(program);
            server_.setArguments({"-s", "-t", "0"});
            server_.setStandardOutputFile(QProcess::nullDevice());
            server_.setStandardErrorFile(QProcess::nullDevice());
            server_.start();
            server_.waitForStarted(5000);
            for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i) QThread::msleep(25);
        }
        running_ = QFileInfo::exists(socket);
    }
    void TearDown() override
    {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) server_.kill();
    }
    static bool Installed() { return installed_; }
    static bool Running() { return running_; }
    // The server this program started: ended at once (as a crash ends it), or started again.
    static bool Started() { return self_ && self_->server_.state() == QProcess::Running; }
    static void Kill()
    {
        self_->server_.kill();
        self_->server_.waitForFinished(3000);
    }
    static bool StartAgain()
    {
        const QString socket = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/speech-dispatcher/speechd.sock";
        QFile::remove(socket);
        self_->server_.start();
        self_->server_.waitForStarted(5000);
        for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i) QThread::msleep(25);
        return QFileInfo::exists(socket);
    }

private:
    QTemporaryDir settings_;
    QProcess server_;
    static inline SpeechDispatcher* self_ = nullptr;
    static inline bool installed_ = false;
    static inline bool running_ = false;
};

const auto* const g_dispatcher = ::testing::AddGlobalTestEnvironment(new SpeechDispatcher);

const std::u16string kFrance = u"French (France) (voix du syst\u00E8me, fr-FR)";

// One speech object for the whole program: the service takes seconds to list its voices.
class ServiceVoices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!SpeechDispatcher::Installed() || !SpeechDispatcher::Running()) return;
        // As the program makes it, with the beep that the build writes beside the program.
        const std::string beepFolder = platform::ProgramFolder() + "../";
        auto espeak = std::make_unique<platform::EspeakVoice>();
        espeak->SetSoundFolder(beepFolder);
        auto service = std::make_unique<platform::QtSpeechVoice>();
        service->SetSoundFolder(beepFolder);
        std::vector<std::unique_ptr<platform::TSpVoice>> parts;
        parts.push_back(std::move(espeak));
        parts.push_back(std::move(service));
        set_ = new platform::VoiceSet(std::move(parts));
        set_->SetNotice([](const std::string& m) { notices.push_back(m); });
        all = set_->GetVoices(u"", u"");
    }
    static void TearDownTestSuite()
    {
        delete set_;
        set_ = nullptr;
        all.clear();
    }

    void SetUp() override
    {
        if (!SpeechDispatcher::Installed()) GTEST_SKIP() << "speech-dispatcher is not installed (tools/packages.txt installs it)";
        ASSERT_TRUE(SpeechDispatcher::Running()) << "speech-dispatcher could not be started";
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        ASSERT_TRUE(set_);
        speech.voiceObject.reset(new Borrowed(*set_));
    }

    // The layer speaking with the service's voice of France.
    void UseFrance()
    {
        const auto it = std::find_if(all.begin(), all.end(), [](const auto& t) { return t->GetDescription(0) == kFrance; });
        ASSERT_NE(it, all.end());
        speech.SelectVoice(*it);
        ASSERT_EQ(speech.voiceObject->Voice(), *it);
    }

    // The layer owns its speech object; the tests lend it the shared one.
    class Borrowed final : public platform::TSpVoice {
    public:
        explicit Borrowed(platform::TSpVoice& v) : v_(v) {}
        platform::VoiceTokenPtr Voice() override { return v_.Voice(); }
        void SetVoice(const platform::VoiceTokenPtr& t) override { v_.SetVoice(t); }
        void SetVolume(int volume) override { v_.SetVolume(volume); }
        void SetRate(int rate) override { v_.SetRate(rate); }
        void Speak(const std::u16string& text, int flags) override { v_.Speak(text, flags); }
        bool WaitUntilDone(int ms) override { return v_.WaitUntilDone(ms); }
        void Skip(const std::u16string& type, int count) override { v_.Skip(type, count); }
        std::vector<platform::VoiceTokenPtr> GetVoices(const std::u16string& r, const std::u16string& o) override { return v_.GetVoices(r, o); }
        bool VoicesKnown() override { return v_.VoicesKnown(); }
        std::vector<platform::VoiceTokenPtr> KnownVoices() override { return v_.KnownVoices(); }

    private:
        platform::TSpVoice& v_;
    };

    std::string programFolder;
    SpeechLayer speech{programFolder};
    static inline platform::VoiceSet* set_ = nullptr;
    static inline std::vector<std::string> notices;
    static inline std::vector<platform::VoiceTokenPtr> all;
};

struct Heard {
    double returnedAfter = 0;  // seconds from Speak to its return
    Span span;                 // the loud part of the recording
    int peak = 0;
};

Heard SpeakHeard(SpeechLayer& speech, const std::string& text)
{
    Recorder recorder;
    EXPECT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    speech.Speak(text);
    Heard h;
    h.returnedAfter = clock.elapsed() / 1000.0;
    QThread::msleep(300);
    const std::vector<std::int16_t> rec = recorder.Stop();
    h.span = LoudSpan(rec);
    h.peak = Peak(rec);
    return h;
}

// The level of speech in dB (full scale 0 dB): the energy of the 20 ms frames that hold
// speech, silences between words left out.
double SpeechLevelDb(const std::vector<std::int16_t>& rec)
{
    constexpr std::size_t frame = kRate / 50;
    double energy = 0;
    std::size_t frames = 0;
    for (std::size_t at = 0; at + frame <= rec.size(); at += frame) {
        double e = 0;
        for (std::size_t i = at; i < at + frame; ++i) e += static_cast<double>(rec[i]) * rec[i];
        e /= frame;
        if (std::sqrt(e) < 150) continue;
        energy += e;
        ++frames;
    }
    if (frames == 0) return -200;
    return 10 * std::log10(energy / frames / (32768.0 * 32768.0));
}

}  // namespace

TEST(ServiceVoiceNames, DistinctFromEspeakNgsAndNamingTheirDictionary)
{
    EXPECT_EQ(platform::QtSpeechVoice::Description(u"French (France)", "fr_FR"), kFrance);
    EXPECT_EQ(platform::QtSpeechVoice::Description(u"Anna", "fr_BE", 2), u"Anna (voix du syst\u00E8me 2, fr-BE)");
    // One dictionary for the service's voices of a locale, whatever parentheses their names hold.
    EXPECT_EQ(DictionaryFileName(platform::Utf8ToWin1252("French (France)+Adam (voix du syst\xC3\xA8me, fr-FR)")), "dico-fr-FR.txt");
    EXPECT_EQ(DictionaryFileName(platform::Utf8ToWin1252("Anna (voix du syst\xC3\xA8me 2, fr-BE)")), "dico-fr-BE.txt");
}

TEST_F(ServiceVoices, ListedAfterEspeakNgsOwnUnderNamesOfTheirOwn)
{
    std::size_t firstService = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i]->Abilities().markup) {
            firstService = i;
            break;
        }
    }
    ASSERT_GT(firstService, 0u) << "espeak-ng's own voices first";
    ASSERT_LT(firstService, all.size()) << "no voice of the speech service";
    EXPECT_EQ(all[firstService]->GetDescription(0), kFrance) << "France's default voice first";
    std::set<std::u16string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::u16string d = all[i]->GetDescription(0);
        EXPECT_TRUE(names.insert(d).second) << "listed twice: " << QString::fromStdU16String(d).toStdString();
        const bool service = i >= firstService;
        EXPECT_EQ(d.find(u" (voix du syst\u00E8me") != std::u16string::npos, service) << QString::fromStdU16String(d).toStdString();
        EXPECT_EQ(d.rfind(u"eSpeak NG (", 0) == 0, !service) << QString::fromStdU16String(d).toStdString();
        EXPECT_EQ(all[i]->Abilities().markup, !service);
        EXPECT_EQ(all[i]->Abilities().wordEvents, !service);
        EXPECT_EQ(all[i]->Abilities().soundFiles, !service);
    }
    // One voice each: the module's variants of a voice ("+croak") are left out, and so are
    // other languages. Each is shown under its language's French name.
    std::vector<std::u16string> shown;
    for (std::size_t i = firstService; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->GetDescription(0).find(u'+'), std::u16string::npos) << QString::fromStdU16String(all[i]->GetDescription(0)).toStdString();
        EXPECT_TRUE(all[i]->System());
        shown.push_back(all[i]->Name());
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Fran\u00E7ais (France) (voix du syst\u00E8me)",
                                                  u"Fran\u00E7ais (Belgique) (voix du syst\u00E8me)",
                                                  u"Fran\u00E7ais (Suisse) (voix du syst\u00E8me)"}));
    EXPECT_TRUE(names.count(u"French (Belgium) (voix du syst\u00E8me, fr-BE)"));
    EXPECT_FALSE(names.count(u"English (Great Britain) (voix du syst\u00E8me, en-GB)"));
}

TEST_F(ServiceVoices, ASentenceIsHeardAndSpeakReturnsOnceItHasBeen)
{
    UseFrance();
    // The window's messages keep running while the sentence is heard.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    const Heard h = SpeakHeard(speech, "Bonjour les enfants");
    tick.stop();
    EXPECT_GT(ticks, static_cast<int>(h.span.Seconds() * 50));
    ASSERT_GE(h.span.first, 0) << "no sound on the sink";
    EXPECT_GT(h.span.Seconds(), 0.5);
    EXPECT_GE(h.returnedAfter, h.span.Seconds());
    EXPECT_LT(h.returnedAfter, h.span.Seconds() + 1.5) << "not long after it has been heard";
    EXPECT_FALSE(speech.speaking);
}

TEST_F(ServiceVoices, StopEndsTheSpeechAndTheNextOneIsHeardWhole)
{
    UseFrance();
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    long stoppedAtSample = -1;
    QTimer::singleShot(1500, [&] {
        stoppedAt = clock.elapsed();
        stoppedAtSample = recorder.SamplesSoFar();
        speech.StopSpeaking();
    });
    speech.Speak("Il \xE9tait une fois, dans un pays lointain, une petite fille qui aimait lire des histoires "
                 "\xE0 haute voix tous les soirs avant de dormir.");
    const qint64 returnedAt = clock.elapsed();
    ASSERT_GE(stoppedAt, 0) << "the text ended before the stop";
    EXPECT_LE(returnedAt - stoppedAt, 150);
    EXPECT_FALSE(speech.speaking);
    QThread::msleep(600);
    const long quietFrom = recorder.SamplesSoFar();
    const Heard next = SpeakHeard(speech, "Bonjour les enfants");
    const std::vector<std::int16_t> rec = recorder.Stop();
    ASSERT_GE(LoudSpan(rec, 300, 0, stoppedAtSample).first, 0) << "nothing heard before the stop";
    EXPECT_LT(LoudSpan(rec, 300, stoppedAtSample + kRate / 2, quietFrom).first, 0) << "still speaking half a second after the stop";
    EXPECT_GT(next.span.Seconds(), 0.5) << "the next speech is heard";
    EXPECT_GE(next.returnedAfter, next.span.Seconds()) << "and waited for to its end";
}

TEST_F(ServiceVoices, TheBeepIsPlayedBetweenThePieces)
{
    UseFrance();
    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    speech.Speak("Un*deux");
    QThread::msleep(300);
    const BeepFrames beep = FindBeep(recorder.Stop());
    ASSERT_GE(beep.first, 0) << "no beep heard";
    EXPECT_GE(beep.last - beep.first + 1, 5);  // at least 100 of its 150 ms
    EXPECT_GE(beep.speechBefore, 5) << "\"un\" before the beep";
    EXPECT_GE(beep.speechAfter, 5) << "\"deux\" after the beep";
}

TEST_F(ServiceVoices, VolumeAndRateReachTheService)
{
    UseFrance();
    const Heard normal = SpeakHeard(speech, "Bonjour les enfants");
    speech.positions = [] { return SpeechPositions{255, 255, 127}; };
    speech.ApplyVolumeAndRate();
    const Heard fast = SpeakHeard(speech, "Bonjour les enfants");
    speech.positions = [] { return SpeechPositions{64, 127, 127}; };
    speech.ApplyVolumeAndRate();
    const Heard quiet = SpeakHeard(speech, "Bonjour les enfants");
    speech.positions = nullptr;
    speech.ApplyVolumeAndRate();
    ASSERT_GT(normal.span.Seconds(), 0.5);
    EXPECT_LT(fast.span.Seconds(), normal.span.Seconds() * 0.7) << "the fastest rate";
    EXPECT_LT(quiet.peak, normal.peak * 0.7) << "a quarter of the volume";
    EXPECT_GT(quiet.returnedAfter, normal.span.Seconds() * 0.7) << "spoken all the same";
}

TEST_F(ServiceVoices, TheSystemVoiceIsAsLoudAsEspeakNgsAtTheSameVolume)
{
    const auto espeakFrance = std::find_if(all.begin(), all.end(), [](const auto& t) {
        return !t->System() && t->Language() == "fr-FR";
    });
    ASSERT_NE(espeakFrance, all.end());
    const std::string text = "Il \xE9tait une fois une petite fille qui aimait lire des histoires.";
    struct Level {
        int position;
        double espeak = 0, service = 0;
    };
    std::vector<Level> levels = {{255}, {128}};
    for (Level& l : levels) {
        speech.positions = [p = l.position] { return SpeechPositions{p, 127, 127}; };
        speech.SelectVoice(*espeakFrance);
        Recorder a;
        ASSERT_TRUE(a.Started());
        speech.Speak(text);
        QThread::msleep(300);
        l.espeak = SpeechLevelDb(a.Stop());
        UseFrance();
        Recorder b;
        ASSERT_TRUE(b.Started());
        speech.Speak(text);
        QThread::msleep(300);
        l.service = SpeechLevelDb(b.Stop());
        std::printf("volume bar %d: espeak-ng %.1f dB, system voice %.1f dB\n", l.position, l.espeak, l.service);
        EXPECT_GT(l.espeak, -60) << "espeak-ng heard at bar " << l.position;
        EXPECT_NEAR(l.service, l.espeak, 2.0) << "volume bar " << l.position;
    }
    speech.positions = nullptr;
    speech.ApplyVolumeAndRate();
    // Half the bar is quieter for both, by as much.
    EXPECT_LT(levels[1].espeak, levels[0].espeak - 3);
    EXPECT_LT(levels[1].service, levels[0].service - 3);
}

TEST_F(ServiceVoices, TheSpeechDialogOffersThem)
{
    TDlgOptionSpEng dialog(nullptr, speech);
    // Shown, the dialog lists the French voices, espeak-ng's, then the service's.
    dialog.show();
    QStringList shown;
    for (int i = 0; i < dialog.ComboBox1->count(); ++i) shown << dialog.ComboBox1->itemText(i);
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("Français (France)"), QString::fromUtf8("Français (Belgique)"),
                                  QString::fromUtf8("Français (Suisse)"), QString::fromUtf8("Français (France) (voix du système)"),
                                  QString::fromUtf8("Français (Belgique) (voix du système)"),
                                  QString::fromUtf8("Français (Suisse) (voix du système)")}));
    dialog.ChBToutesLangues->setChecked(true);
    EXPECT_EQ(dialog.ComboBox1->count(), static_cast<int>(all.size())) << "every voice, each once";
    const int france = dialog.ComboBox1->findText(QString::fromUtf8("Français (France) (voix du système)"));
    ASSERT_GT(france, 0);
    dialog.ComboBox1->setCurrentIndex(france);
    dialog.ComboBox1Change();
    ASSERT_TRUE(speech.voiceObject->Voice());
    EXPECT_EQ(speech.voiceObject->Voice()->GetDescription(0), kFrance);
    dialog.ChBToutesLangues->setChecked(false);

    if (const char* path = std::getenv("QOR_SCREENSHOT")) {
        // The dialog alone first, its list closed, beside the picture named after it.
        QString closed = QString::fromLocal8Bit(path);
        closed.insert(closed.endsWith(QStringLiteral(".png")) ? closed.size() - 4 : closed.size(), QStringLiteral("-closed"));
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        EXPECT_TRUE(dialog.grab().save(closed)) << closed.toStdString();
        // A short list dropped below the box, so that the dialog stays in the picture.
        dialog.ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        dialog.ComboBox1->setMaxVisibleItems(9);
        dialog.ComboBox1->view()->setMinimumWidth(dialog.ComboBox1->view()->sizeHintForColumn(0) + 24);
        dialog.ComboBox1->showPopup();
        dialog.ComboBox1->view()->scrollTo(dialog.ComboBox1->model()->index(france, 0), QAbstractItemView::PositionAtCenter);
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path))) << path;
        dialog.ComboBox1->hidePopup();
    }
    dialog.hide();
}

TEST(NoSpeechService, NoVoicesAndNoError)
{
    // A service address where nothing answers: nothing is started in its place either.
    const QByteArray before = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/qor-no-speech-service");
    {
        platform::QtSpeechVoice service;
        EXPECT_TRUE(service.GetVoices(u"", u"").empty());
        EXPECT_TRUE(service.VoicesKnown());
        EXPECT_FALSE(service.Voice());
        service.Speak(u"Bonjour", platform::SVSFlagsAsync);
        EXPECT_TRUE(service.WaitUntilDone(100));
        service.Skip(u"Sentence", 1000);
    }
    if (before.isNull()) qunsetenv("SPEECHD_ADDRESS");
    else qputenv("SPEECHD_ADDRESS", before);
}

TEST(SilentSpeechService, NeitherStartUpNorTheEndWaitForItsVoices)
{
    // A service that takes the connection and never answers, as one busy listing thousands of
    // voices seems to its clients.
    QTemporaryDir folder;
    QLocalServer server;
    const QString socket = folder.path() + QStringLiteral("/speechd.sock");
    ASSERT_TRUE(server.listen(socket));
    const QByteArray before = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toLocal8Bit());
    SaveSpeechSettings("Fran\xE7" "ais (France) (voix du syst\xE8me)", 255, 127, 127, 50);
    ASSERT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 0);
    {
        std::vector<std::unique_ptr<platform::TSpVoice>> parts;
        parts.push_back(std::make_unique<platform::EspeakVoice>());
        parts.push_back(std::make_unique<platform::QtSpeechVoice>());
        std::string programFolder;
        SpeechLayer speech{programFolder};
        speech.voiceObject = std::make_unique<platform::VoiceSet>(std::move(parts));
        TDlgOptionSpEng dialog(nullptr, speech);
        // Made at start-up: the saved voice stands selected, nothing is asked yet, and
        // espeak-ng's French voice speaks meanwhile.
        EXPECT_EQ(dialog.ComboBox1->currentText().toStdString(), "Français (France) (voix du système)");
        EXPECT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 0);
        EXPECT_FALSE(server.hasPendingConnections());
        ASSERT_TRUE(speech.voiceObject->Voice());
        EXPECT_FALSE(speech.voiceObject->Voice()->System());
        EXPECT_EQ(speech.voiceObject->Voice()->Language(), "fr-FR");

        // After the first paint the service is asked, in the background.
        dialog.StartLateListing();
        ASSERT_TRUE(server.waitForNewConnection(10000)) << "the service was not asked";
        EXPECT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 1);
        EXPECT_EQ(dialog.ComboBox1->currentText().toStdString(), "Français (France) (voix du système)");
        // Shown while the service is silent: it opens with the voices known, asks no more.
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.ComboBox1->currentText().toStdString(), "Français (France) (voix du système)");
        EXPECT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 1);
        dialog.hide();
    }
    // The speech object has ended while the service still has not answered: its end did not
    // wait for the answer, which never comes.
    EXPECT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 1);
    // The service goes away; the thread that asked it ends on its own.
    while (QLocalSocket* peer = server.nextPendingConnection()) peer->abort();
    for (int i = 0; i < 500 && platform::QtSpeechVoice::ListingsUnderWay() > 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(platform::QtSpeechVoice::ListingsUnderWay(), 0);
    server.close();
    if (before.isNull()) qunsetenv("SPEECHD_ADDRESS");
    else qputenv("SPEECHD_ADDRESS", before);
}

namespace {

// The layer as the reading view calls it, noting each text and how long its speech took.
class TimedSpeech : public SpeechOutput {
public:
    explicit TimedSpeech(SpeechOutput& inner) : inner_(inner) {}
    bool Speaking() const override { return inner_.Speaking(); }
    void Speak(const std::string& text) override
    {
        QElapsedTimer clock;
        clock.start();
        inner_.Speak(text);
        texts.push_back(text);
        ends.push_back(platform::AudioOutput::SteadyMs());
        took.push_back(clock.elapsed());
    }
    void StopSpeaking() override { inner_.StopSpeaking(); }
    std::vector<std::string> texts;
    std::vector<std::int64_t> ends;
    std::vector<qint64> took;

private:
    SpeechOutput& inner_;
};

}  // namespace

TEST_F(ServiceVoices, AServiceThatDiesInTheMiddleOfAReadingGivesWayToEspeakNgOnceAndComesBackWhenChosenAgain)
{
    if (!SpeechDispatcher::Started()) GTEST_SKIP() << "the speech service was not started by this program";
    UseFrance();
    notices.clear();
    ProgramSet program;
    program.speech.voiceObject.reset(new Borrowed(*set_));
    program.speech.SelectVoice(speech.voiceObject->Voice());
    TimedSpeech timed(program.speech);
    TestHost host;
    TEditeur view(host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, timed});
    host.view = &view;
    const std::vector<std::string> segments = {"Le chat dort sur le vieux canap\xE9.", " Le chien court dans le grand jardin.",
                                               " Maman lit une histoire.", " Le loup chante.\r"};
    std::string text;
    for (const std::string& seg : segments) text += seg;
    view.SetText(text);
    int at = 1;
    for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
        at += static_cast<int>(segments[k].size());
        view.SetCaret(at);
        view.SetCutAtCaret(true);
        view.SetCutPauseAtCaret(0);
    }
    view.SetWorkMode(1);
    // The service dies while the first segment is being said.
    std::int64_t killedAt = -1;
    QTimer::singleShot(800, [&] {
        SpeechDispatcher::Kill();
        killedAt = platform::AudioOutput::SteadyMs();
    });
    view.StartStopReading();
    QElapsedTimer limit;
    limit.start();
    while ((view.scanning() || view.ReadingInProgress()) && limit.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GE(killedAt, 0);
    EXPECT_FALSE(view.scanning()) << "the reading reached the end of the text";
    EXPECT_EQ(timed.texts, segments) << "every segment given to the voice once";
    EXPECT_EQ(notices, std::vector<std::string>{"La voix du syst\xC3\xA8me ne r\xC3\xA9pond plus : QOR lit avec eSpeak NG."});
    ASSERT_TRUE(speech.voiceObject->Voice());
    EXPECT_EQ(speech.voiceObject->Voice()->GetDescription(0).rfind(u"eSpeak NG (fr-FR,", 0), 0u) << "espeak-ng's voice of France";
    ASSERT_FALSE(timed.ends.empty());
    EXPECT_LT(timed.ends.front() - killedAt, 1000) << "the segment being said when the service died ended soon after";
    for (std::size_t k = 0; k < timed.took.size(); ++k) EXPECT_LT(timed.took[k], 4000) << "segment " << k;

    // Back, the service's voice is chosen again and heard.
    ASSERT_TRUE(SpeechDispatcher::StartAgain());
    UseFrance();
    const Heard h = SpeakHeard(speech, "Bonjour les enfants");
    EXPECT_GT(h.span.Seconds(), 0.5) << "the service's voice is heard again";
    EXPECT_EQ(notices.size(), 1u) << "one notice for one loss";
}
