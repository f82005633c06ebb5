// Following the spoken word with the real French voice: the places espeak-ng's word events
// report, led back through the markup and the dictionary to the words of the text; and,
// heard through the null sink, each word marked by the view within 50 ms of the moment its
// first sample is played, taken from the word events' sample positions and the recording.
#include "desktop/EspeakVoice.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/Voice.h"
#include "platform/Win1252.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "platform/Settings.h"
#include "speech/SavedSpeechSettings.h"
#include "app/WorkOptionsDialog.h"

#include "MainWindowFixture.h"
#include "Modal.h"
#include "ProgramSet.h"
#include "SoundSink.h"
#include "TestHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sound;

// The espeak-ng voice, with a note of every word it reports, taken after the word's handler
// (the speech layer, and through it the view) has run: the moment, the word's first sample
// among the samples of its text, and which followed text it belongs to.
class NotedVoice : public platform::TSpVoice {
public:
    struct Note {
        qint64 ms = 0;
        std::uint64_t sample = 0;
        int text = 0;  // 1 for the first text spoken with SpeakFollowed
        std::string marked;  // what observe saw right after the handler
    };

    explicit NotedVoice(std::unique_ptr<platform::EspeakVoice> inner) : inner_(std::move(inner)) {}

    platform::VoiceTokenPtr Voice() override { return inner_->Voice(); }
    void SetVoice(const platform::VoiceTokenPtr& token) override { inner_->SetVoice(token); }
    void SetVolume(int volume) override { inner_->SetVolume(volume); }
    void SetRate(int rate) override { inner_->SetRate(rate); }
    void Speak(const std::u16string& text, int flags) override { inner_->Speak(text, flags); }
    void SpeakFollowed(const std::u16string& text, int flags, platform::SpokenWordHandler onWord) override
    {
        const int n = ++texts_;
        inner_->SpeakFollowed(text, flags, [this, n, onWord](const platform::SpokenWord& w) {
            onWord(w);
            notes.push_back({clock ? clock() : 0, w.sample, n, observe ? observe() : std::string()});
        });
    }
    bool WaitUntilDone(int ms) override { return inner_->WaitUntilDone(ms); }
    void Skip(const std::u16string& type, int count) override { inner_->Skip(type, count); }
    std::vector<platform::VoiceTokenPtr> GetVoices(const std::u16string& r, const std::u16string& o) override
    {
        return inner_->GetVoices(r, o);
    }

    platform::EspeakVoice& Inner() { return *inner_; }
    std::function<qint64()> clock;
    std::function<std::string()> observe;
    std::vector<Note> notes;

private:
    std::unique_ptr<platform::EspeakVoice> inner_;
    int texts_ = 0;
};

struct FollowedWords : ::testing::Test {
    void SetUp() override
    {
        auto espeak = std::make_unique<platform::EspeakVoice>();
        espeak->SetSoundFolder(platform::ProgramFolder() + "../");
        auto noted = std::make_unique<NotedVoice>(std::move(espeak));
        voice = noted.get();
        program.speech.voiceObject = std::move(noted);
        std::vector<VoiceItem> items;
        program.speech.ListVoices(items);
        ASSERT_FALSE(items.empty());
        program.speech.SelectVoice(items.front().token);
        host.view = &view;
    }

    // What the layer reports of a text, as the words of the text at the reported places,
    // a word reported twice in a row (a spelled word, letter by letter) kept once.
    std::vector<std::string> Reported(const std::string& text)
    {
        std::vector<std::string> words;
        int last = -1;
        program.speech.SpeakFollowed(text, [&](int first, int) {
            if (first == last) return;
            last = first;
            std::size_t end = static_cast<std::size_t>(first);
            while (end < text.size() && text[end] != ' ' && text[end] != '*') ++end;
            words.push_back(text.substr(static_cast<std::size_t>(first), end - static_cast<std::size_t>(first)));
        });
        return words;
    }

    ProgramSet program;
    NotedVoice* voice = nullptr;
    TestHost host;
    TEditeur view{host, program.Services()};
};

TEST_F(FollowedWords, ThePlacesOfTheWordEventsLeadBackToTheWordsOfTheText)
{
    // No sound device needed: the silent output plays at the sound's own pace.
    voice->Inner().UseSilentOutput();
    const std::string eleve = platform::Utf8ToWin1252("Élève été à Noël");
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> dictionary;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"plain words", "Bonjour les enfants", {}, {"Bonjour", "les", "enfants"}},
        {"accented Windows-1252 letters, two bytes each in UTF-8",
         eleve, {}, {platform::Utf8ToWin1252("Élève"), platform::Utf8ToWin1252("été"), platform::Utf8ToWin1252("à"),
                     platform::Utf8ToWin1252("Noël")}},
        {"a word spoken as its dictionary value is reported as the word", "Mme Dupont lit", {"Mme= madame Lavande"},
         {"Mme", "Dupont", "lit"}},
        {"a spelled word", "la SNCF roule", {"SNCF@SNCF"}, {"la", "SNCF", "roule"}},
        {"a phonetic entry", "un bonbon rond", {"bonbon$bo[un]bo[un]"}, {"un", "bonbon", "rond"}},
        {"the pieces on either side of a beep", "deux chats*trois chiens", {}, {"deux", "chats", "trois", "chiens"}},
        {"characters that the markup escapes shift nothing after them", "le chat & la souris", {},
         {"le", "chat", "&", "la", "souris"}},
    };
    for (const Case& c : cases) {
        program.speech.dictionary.emplace(c.dictionary);
        EXPECT_EQ(Reported(c.text), c.words) << c.what;
    }
}

TEST_F(FollowedWords, NoWordIsReportedAfterAStopAndPlainSpeakReportsNone)
{
    voice->Inner().UseSilentOutput();
    std::vector<int> reported;
    QTimer::singleShot(400, [this] { program.speech.StopSpeaking(); });
    program.speech.SpeakFollowed("Le petit chat dort sur le tapis de la cuisine", [&](int first, int) { reported.push_back(first); });
    const std::size_t atStop = reported.size();
    EXPECT_GE(atStop, 1u) << "the first words were heard before the stop";
    EXPECT_LT(atStop, 8u) << "the speech was cut";
    // The speech after it is a plain one: the stopped text's words never come.
    program.speech.Speak("Bonjour les enfants");
    EXPECT_EQ(reported.size(), atStop);
    EXPECT_EQ(voice->notes.size(), atStop);
}

TEST_F(FollowedWords, EachWordIsMarkedWithin50msOfTheMomentItsFirstSampleIsPlayed)
{
    ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
    // Two segments of plain words, none beginning with a plosive (its closure would be silence
    // taken for the segment's start).
    const std::vector<std::string> segments = {"Le matin, Marie lit un livre rouge.", " Son ami Louis arrive avec une orange.\r"};
    std::string text;
    for (const std::string& s : segments) text += s;
    view.SetText(text);
    view.SetCaret(static_cast<int>(segments[0].size()) + 1);
    view.SetCutAtCaret(true);
    view.SetCutPauseAtCaret(3);
    view.SetWorkMode(1);
    view.SetFollowSpokenWord(true);
    program.workOptions.pauseUnit = 1;

    Recorder recorder;
    ASSERT_TRUE(recorder.Started());
    QThread::msleep(200);
    RecordingClock clock(recorder);
    voice->clock = [&] { return clock.Now(); };
    // The view's spoken word at each note, and where each step began on the recording (a
    // step's end is between one segment's sound and the next).
    voice->observe = [&] {
        if (view.spokenFirst() <= 0) return std::string();
        return view.text().substr(static_cast<std::size_t>(view.spokenFirst() - 1),
                                  static_cast<std::size_t>(view.spokenLast() - view.spokenFirst() + 1));
    };
    std::vector<long> stepStarts;
    view.SetOnReadingStateChanged([&](TEditeur& v) {
        if (v.scanning()) stepStarts.push_back(recorder.SamplesSoFar());
    });
    QTimer::singleShot(100, [&] {
        stepStarts.push_back(recorder.SamplesSoFar());
        view.StartStopReading();
    });
    QElapsedTimer limit;
    limit.start();
    while ((view.scanning() || view.ReadingInProgress() || limit.elapsed() < 200) && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(200);
    clock.Stop();
    const std::vector<std::int16_t> rec = recorder.Stop();
    ASSERT_FALSE(view.scanning()) << "the reading reached the end";
    EXPECT_EQ(view.spokenFirst(), 0) << "no word stays marked after the speech";
    // The press, then one state change after each segment; the first is the start's own.
    ASSERT_EQ(stepStarts.size(), segments.size() + 2);
    stepStarts.erase(stepStarts.begin() + 1);
    stepStarts.back() = static_cast<long>(rec.size());

    // The words as the view saw them: each one of the segment's own, in order.
    const std::vector<std::vector<std::string>> words = {{"Le", "matin,", "Marie", "lit", "un", "livre", "rouge."},
                                                         {"Son", "ami", "Louis", "arrive", "avec", "une", "orange."}};
    ASSERT_FALSE(voice->notes.empty());
    std::vector<std::vector<std::string>> seen(segments.size());
    std::vector<std::vector<NotedVoice::Note>> notes(segments.size());
    for (std::size_t k = 0; k < voice->notes.size(); ++k) {
        const NotedVoice::Note& n = voice->notes[k];
        ASSERT_GE(n.text, 1);
        ASSERT_LE(n.text, static_cast<int>(segments.size()));
        seen[static_cast<std::size_t>(n.text - 1)].push_back(n.marked);
        notes[static_cast<std::size_t>(n.text - 1)].push_back(n);
    }
    double earliest = 1e9, latest = -1e9;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        EXPECT_EQ(seen[s], words[s]) << "segment " << s;
        // Where the segment's first sample is on the recording: its first loud sample less
        // the silence espeak-ng puts before the first sound of the same markup.
        const long lead = LoudSpan(ReferenceSynthesis(segments[s], true)).first;
        const Span loud = LoudSpan(rec, 300, stepStarts[s], stepStarts[s + 1]);
        ASSERT_GE(loud.first, 0) << "segment " << s << " was not heard";
        const long origin = loud.first - lead;
        for (std::size_t k = 0; k < notes[s].size(); ++k) {
            const long played = origin + static_cast<long>(notes[s][k].sample);
            const long markedAt = clock.IndexAt(notes[s][k].ms);
            const double lateMs = (markedAt - played) * 1000.0 / kRate;
            earliest = std::min(earliest, lateMs);
            latest = std::max(latest, lateMs);
            // The recording may lead the clock by up to one block of the null sink (20 ms).
            EXPECT_LE(std::abs(lateMs), 50.0) << "segment " << s << ", word " << k << " \"" << seen[s][k] << "\"";
        }
    }
    std::printf("[ figures  ] %zu words followed, marked from %.1f to %.1f ms after their first sample's playing\n",
                voice->notes.size(), earliest, latest);
}

// The whole road through the main window: the option chosen in "Paramètres du mode travail",
// kept in the user's settings, and a reading of the real voice in which the word being heard
// shows in the darker scan colour on the screen. With QOR_SCREENSHOT set to a file name the
// window is saved there at that moment (tools/screenshot-follow.sh runs this under Xvfb).
struct FollowedThroughTheWindow : MainWindowFixture {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        platform::SetUserSettings(&store);
        program.speech.voiceObject = platform::CreateSystemVoice();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        platform::SetUserSettings(nullptr);
    }
    // How many pixels of the rectangle (view coordinates) have exactly the colour c.
    static int PixelsOf(const QImage& image, const platform::Rect& r, platform::Color c)
    {
        const QRgb wanted = qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return n;
    }

    QTemporaryDir dir;
    platform::SettingsStore store{dir.path().toStdString() + "/qor.ini"};
};

TEST_F(FollowedThroughTheWindow, TheOptionChosenInTheDialogShowsTheWordBeingHeardOnTheScreen)
{
    TEditeur& v = view();
    ClickView(QPoint(5, 5));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Le matin, Marie lit un livre rouge. Son ami Louis arrive."));
    window->Coupuresdesphrases1->trigger();
    ASSERT_EQ(v.cuts().size(), 1u);
    window->BoutMode->click();
    ASSERT_EQ(v.workMode(), 1);
    ASSERT_FALSE(v.followSpokenWord()) << "off by default";
    WhileModal([&] { window->OptionsModetravail1->trigger(); }, [](QDialog& d) {
        auto& options = dynamic_cast<Tdlgoptions&>(d);
        ASSERT_TRUE(options.ChBSuivreMot->isEnabled()) << "espeak-ng's voice reports its words";
        EXPECT_FALSE(options.ChBSuivreMot->isChecked());
        options.ChBSuivreMot->click();
        options.BoutOk->click();
    });
    ASSERT_TRUE(v.followSpokenWord());
    EXPECT_TRUE(LoadFollowSpokenWord()) << "kept for the next run";

    // Once "livre" is being heard, the screen as the pupil sees it.
    const int livre = static_cast<int>(v.text().find("livre")) + 1;
    QImage shown;
    platform::Rect word, rest;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shown.isNull() || v.spokenFirst() != livre) return;
        shown = window->EditorHost()->grab().toImage();
        word = v.RangeRect(v.spokenFirst(), v.spokenLast());
        rest = v.RangeRect(1, 2);  // "Le", heard before
        if (const char* path = std::getenv("QOR_SCREENSHOT")) window->grab().save(QString::fromLocal8Bit(path));
    });
    poll.start(5);
    Recorder recorder;  // a listener on the sink, as a sound card is
    window->BoutBalayage->click();
    QElapsedTimer limit;
    limit.start();
    while ((v.scanning() || v.ReadingInProgress()) && limit.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    poll.stop();
    ASSERT_FALSE(shown.isNull()) << "\"livre\" was never marked";
    const double scale = shown.devicePixelRatio();
    auto scaled = [scale](platform::Rect r) {
        return platform::Rect{static_cast<int>(r.left * scale), static_cast<int>(r.top * scale), static_cast<int>(r.right * scale),
                              static_cast<int>(r.bottom * scale)};
    };
    const platform::Color scan = program.workOptions.scanColor;
    const platform::Color darker = v.SpokenWordColor();
    const int area = (word.right - word.left) * (word.bottom - word.top);
    EXPECT_GT(PixelsOf(shown, scaled(word), darker), area / 3) << "the word being heard in the darker scan colour";
    EXPECT_EQ(PixelsOf(shown, scaled(word), scan), 0);
    EXPECT_GT(PixelsOf(shown, scaled(rest), scan), (rest.right - rest.left) * (rest.bottom - rest.top) / 3)
        << "the rest of the segment in the scan colour";
    // The edges of black glyphs on the scan colour may blend into the darker colour now and then.
    EXPECT_LT(PixelsOf(shown, scaled(rest), darker), (rest.right - rest.left) * (rest.bottom - rest.top) / 50);
}

}  // namespace

TEST(FollowedWordsOnAFreshSink, TheFirstWordIsMarkedWhenItIsHeardOnASoundServerThatNothingHasPlayedOn)
{
    // The test above, again in a process of its own with a sound server of its own, started
    // for it: the first word of the reading is the first sound the server ever plays.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QOR_PULSE_SINK"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FollowedWords.EachWordIsMarkedWithin50msOfTheMomentItsFirstSampleIsPlayed")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("[ figures  ]"))) std::printf("%s (fresh sound server)\n", qPrintable(line.mid(13)));
}
