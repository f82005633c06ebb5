// "Exporter la lecture en fichier son": the reading of the whole text synthesised with the
// real French espeak-ng voice into WAV, FLAC and Ogg Vorbis files, read back with libsndfile.
// espeak-ng carries its phase from one synthesis to the next, so the same text never gives
// the same samples twice: the samples a file must hold are the synthesiser's output during
// the export itself (watched call by call), then the cuts' pauses in silence, and the calls
// must be those the speech layer makes for the segments written out by hand here. The
// lengths are checked against a synthesis of those segments of its own.
#include "app/SoundExport.h"
#include "app/MainWindow.h"
#include "platform/Errors.h"
#include "desktop/EspeakVoice.h"
#include "platform/RecordingVoice.h"
#include "platform/Shell.h"
#include "desktop/SoundFile.h"
#include "platform/VoiceSet.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "MainWindowFixture.h"
#include "platform/Settings.h"
#include "ProgramSet.h"
#include "ScriptedDialogs.h"
#include "TestHost.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct SoundRead {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    int major = 0;
    std::vector<std::int16_t> samples;
};

SoundRead ReadSound(const std::string& path)
{
    SoundRead out;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return out;
    out.opened = true;
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.major = info.format & SF_FORMAT_TYPEMASK;
    out.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    out.samples.resize(static_cast<std::size_t>(sf_readf_short(f, out.samples.data(), info.frames) * info.channels));
    sf_close(f);
    return out;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the first difference is, for a message short enough to read.
std::string FirstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return "sample " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
    return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

// The text of the segments one after the other, each closed by a cut of the given pause units
// but the last; word by word (no cut) when pauses is empty and there are several segments.
struct Document {
    std::vector<std::string> segments;
    std::vector<int> pauses;
    int pauseUnit = 1;
    // Vocalisation changes: the position of a word and its spoken form.
    std::vector<std::pair<int, std::string>> changes;
    bool cut = true;
};

// A segment of the expected reading: what is spoken, then the pause in milliseconds.
struct Heard {
    std::string text;
    int pauseMs = 0;
};

// The length of a reading made of these segments: a synthesis of each of its own, then
// the pauses.
struct Lengths {
    std::size_t speech = 0;
    std::size_t pauses = 0;
};

// What the synthesiser handed back during an export, step by step.
struct Watched {
    std::vector<std::vector<SpeechCall>> calls;
    std::vector<std::vector<std::int16_t>> samples;

    ExportWatch Watch()
    {
        return [this](std::size_t step, const SpeechCall& call, const std::vector<std::int16_t>& out) {
            if (calls.size() <= step) {
                calls.resize(step + 1);
                samples.resize(step + 1);
            }
            calls[step].push_back(call);
            samples[step].insert(samples[step].end(), out.begin(), out.end());
        };
    }
};

double Rms(const std::vector<std::int16_t>& s)
{
    double sum = 0;
    for (const std::int16_t x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Sign changes per sample over the louder part: a higher voice changes sign more often.
double Crossings(const std::vector<std::int16_t>& s)
{
    int n = 0;
    int counted = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (std::abs(s[i]) < 200 && std::abs(s[i - 1]) < 200) continue;
        ++counted;
        if ((s[i] < 0) != (s[i - 1] < 0)) ++n;
    }
    return counted ? static_cast<double>(n) / counted : 0;
}

void UseFirstVoice(SpeechLayer& speech)
{
    std::vector<VoiceItem> items;
    speech.ListVoices(items);
    ASSERT_FALSE(items.empty());
    speech.SelectVoice(items.front().token);
}

std::unique_ptr<platform::EspeakVoice> FrenchVoice()
{
    auto v = std::make_unique<platform::EspeakVoice>();
    // bip.wav is made by the build beside the test programs' folder.
    v->SetSoundFolder(platform::ProgramFolder() + "../");
    return v;
}

struct SoundExportTest : ::testing::Test {
    void SetUp() override
    {
        auto v = FrenchVoice();
        voice = v.get();
        program.speech.voiceObject = std::move(v);
        UseFirstVoice(program.speech);
        host.view = &view;
        ASSERT_TRUE(folder.isValid());
    }
    std::string Path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }
    void Given(const Document& d)
    {
        view.SetWorkMode(0);
        std::string text;
        for (const std::string& s : d.segments) text += s;
        view.SetText(text);
        for (const auto& [pos, spoken] : d.changes) {
            view.SetSelStart(pos);
            view.EditVocalChange([&](const platform::Rect&, const std::string&) { return std::optional<std::string>(spoken); });
        }
        int pos = 1;
        for (std::size_t k = 0; d.cut && k + 1 < d.segments.size(); ++k) {
            pos += static_cast<int>(d.segments[k].size());
            view.SetCaret(pos);
            view.SetCutAtCaret(true);
            view.SetCutPauseAtCaret(d.pauses[k]);
        }
        program.workOptions.pauseUnit = d.pauseUnit;
    }
    // Each segment synthesised on its own as the speech layer hands it over, then its pause.
    Lengths Fresh(const std::vector<Heard>& heard)
    {
        Lengths out;
        const std::unique_ptr<platform::SpeechCapture> capture = voice->Capture();
        for (const Heard& h : heard) {
            std::vector<std::int16_t> samples;
            for (const SpeechCall& call : program.speech.CallsFor(h.text, VoiceInput::Markup))
                EXPECT_TRUE(capture->Synthesize(call.text, call.flags, samples));
            out.speech += samples.size();
            out.pauses += PauseSamples(h.pauseMs);
        }
        return out;
    }
    std::size_t PauseSamples(int ms) const
    {
        return static_cast<std::size_t>(ms) * static_cast<std::size_t>(voice->SampleRate()) / 1000;
    }

    ScriptedDialogs dialogs;
    ProgramSet program;
    TestHost host;
    TEditeur view{host, program.Services()};
    platform::EspeakVoice* voice = nullptr;
    QTemporaryDir folder;
};

TEST_F(SoundExportTest, EachFormatHoldsTheSegmentsSpeechAndTheCutsPauses)
{
    const Document cut{{"Le chat dort.", " Regarde * le chien.", " Maman lit.\r"}, {3, 5}, 2};
    const std::vector<Heard> cutHeard = {{"Le chat dort.", 600}, {" Regarde * le chien.", 1000}, {" Maman lit.\r", 0}};
    // "Le chat dort.\r": "chat" is 4..7; without cuts the words are read one by one.
    const Document words{{"Le chat dort.\r"}, {}, 1, {{4, "matou"}}, false};
    const std::vector<Heard> wordsHeard = {{"Le", 0}, {"matou", 0}, {"dort.", 0}};
    struct Case {
        const char* what;
        const char* name;
        int major;
        bool lossless;  // the samples themselves are compared
        const Document* document;
        const std::vector<Heard>* heard;
    };
    const std::vector<Case> cases = {
        {"WAV: cuts, pauses and a beep, sample for sample", "lecture.wav", SF_FORMAT_WAV, true, &cut, &cutHeard},
        {"FLAC: the same, sample for sample", "lecture.flac", SF_FORMAT_FLAC, true, &cut, &cutHeard},
        {"Ogg Vorbis: the same length", "lecture.ogg", SF_FORMAT_OGG, false, &cut, &cutHeard},
        {"WAV, word by word: the vocalisation change is spoken for its word", "mots.WAV", SF_FORMAT_WAV, true, &words,
         &wordsHeard},
        {"Ogg Vorbis under its other extension, word by word", "mots.oga", SF_FORMAT_OGG, false, &words, &wordsHeard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Given(*c.document);
        const Lengths fresh = Fresh(*c.heard);
        // Something was said: a reading of nothing would match an empty file.
        ASSERT_GT(fresh.speech, static_cast<std::size_t>(voice->SampleRate()) / 2);

        const std::string path = Path(c.name);
        Watched watched;
        ASSERT_TRUE(ExportReading(view, program.speech, path, watched.Watch()));

        // The segments: the speech layer's calls for each, in order.
        ASSERT_EQ(watched.calls.size(), c.heard->size());
        std::vector<std::int16_t> expected;
        for (std::size_t i = 0; i < c.heard->size(); ++i) {
            EXPECT_EQ(watched.calls[i], program.speech.CallsFor((*c.heard)[i].text, VoiceInput::Markup)) << "segment " << i;
            expected.insert(expected.end(), watched.samples[i].begin(), watched.samples[i].end());
            expected.insert(expected.end(), PauseSamples((*c.heard)[i].pauseMs), 0);
        }

        const SoundRead read = ReadSound(path);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(read.major, c.major);
        EXPECT_EQ(read.channels, 1);
        EXPECT_EQ(read.rate, voice->SampleRate());
        const double length = static_cast<double>(read.samples.size());
        const double wanted = static_cast<double>(fresh.speech + fresh.pauses);
        EXPECT_NEAR(length, wanted, wanted * 0.01) << "samples read " << read.samples.size();
        if (c.lossless) EXPECT_TRUE(read.samples == expected) << FirstDifference(read.samples, expected);
        // The file alone: no temporary file is left beside it.
        EXPECT_EQ(Entries(folder.path().toStdString()), std::vector<std::string>{c.name});
        ASSERT_EQ(dialogs.progress.size(), 1u);
        EXPECT_TRUE(dialogs.progress[0]->closed);
        const int steps = static_cast<int>(c.heard->size());
        EXPECT_EQ(dialogs.progress[0]->steps.back(), std::make_pair(steps, steps));
        dialogs.progress.clear();
        fs::remove(path);
    }
}

TEST_F(SoundExportTest, TheSpeechSettingsOfTheVoiceShapeTheExport)
{
    Given({{"Le petit chat boit son lait.\r"}, {}, 1});
    SpeechPositions positions;
    program.speech.positions = [&] { return positions; };
    const auto exported = [&](const char* name) {
        program.speech.ApplyVolumeAndRate();
        const std::string path = Path(name);
        EXPECT_TRUE(ExportReading(view, program.speech, path));
        return ReadSound(path).samples;
    };
    const std::vector<std::int16_t> plain = exported("plain.wav");
    ASSERT_FALSE(plain.empty());

    struct Case {
        const char* what;
        SpeechPositions positions;
        std::function<void(const std::vector<std::int16_t>&)> check;
    };
    const std::vector<Case> cases = {
        {"volume bar at half: half as loud", {128, 127, 127},
         [&](const std::vector<std::int16_t>& s) { EXPECT_NEAR(Rms(s) / Rms(plain), 0.5, 0.05); }},
        {"speed bar at its end (rate 10): three times as fast", {255, 255, 127},
         [&](const std::vector<std::int16_t>& s) { EXPECT_LT(s.size(), plain.size() * 6 / 10); }},
        {"pitch bar at its end (the pitch tag's 10): a higher voice, as long", {255, 127, 255},
         [&](const std::vector<std::int16_t>& s) {
             EXPECT_GT(Crossings(s), Crossings(plain) * 1.1);
             EXPECT_NEAR(static_cast<double>(s.size()), static_cast<double>(plain.size()), plain.size() * 0.1);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        positions = c.positions;
        c.check(exported(("set" + std::to_string(++n) + ".wav").c_str()));
    }
}

TEST_F(SoundExportTest, TheSpeechOfTheExportIsWhatTheScanLoopPlays)
{
    voice->UseSilentOutput();
    Given({{"Le chat dort.", " Maman lit * le journal.\r"}, {2}, 1});
    view.SetWorkMode(1);
    const std::string path = Path("lecture.wav");
    ASSERT_TRUE(ExportReading(view, program.speech, path));
    const double exportedSpeech = static_cast<double>(ReadSound(path).samples.size() - PauseSamples(200));

    // The reading itself, heard at real-time pace through the silent output: the same
    // speech, but for the few samples that the synthesiser's phase moves.
    view.StartStopReading();
    ASSERT_FALSE(view.scanning());
    EXPECT_NEAR(static_cast<double>(voice->SamplesHanded()), exportedSpeech, exportedSpeech * 0.01);
}

TEST_F(SoundExportTest, ACancelLeavesNoFileAndThePreviousOneAsItWas)
{
    Document longText;
    for (int i = 0; i < 120; ++i) longText.segments.push_back("Le chat dort sur le lit. ");
    longText.segments.push_back("Fin.\r");
    longText.pauses.assign(longText.segments.size() - 1, 1);
    Given(longText);
    const std::string path = Path("lecture.flac");
    { std::ofstream(path, std::ios::binary) << "le son d'avant"; }
    dialogs.cancelAtStep = 2;

    EXPECT_FALSE(ExportReading(view, program.speech, path));
    EXPECT_EQ(ReadAll(path), "le son d'avant");
    EXPECT_EQ(Entries(folder.path().toStdString()), std::vector<std::string>{"lecture.flac"});
    ASSERT_EQ(dialogs.progress.size(), 1u);
    EXPECT_TRUE(dialogs.progress[0]->closed);
    // The synthesis stopped at the cancel, long before the text's end.
    const auto [done, total] = dialogs.progress[0]->steps.back();
    EXPECT_EQ(total, 121);
    EXPECT_LT(done, total / 2);
}

TEST_F(SoundExportTest, ASoundFileThatCannotBeReadStopsTheExportWithItsErrorAndNoFile)
{
    // The beep of each "*" is looked for where there is none.
    voice->SetSoundFolder(Path("nulle-part") + "/");
    Given({{"Regarde * le chat.\r"}, {}, 1});
    const std::string path = Path("lecture.wav");
    try {
        ExportReading(view, program.speech, path);
        ADD_FAILURE() << "no error";
    } catch (const platform::FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Impossible d'ouvrir le fichier \"", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("bip.wav"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Entries(folder.path().toStdString()).empty());
    ASSERT_EQ(dialogs.progress.size(), 1u);
    EXPECT_TRUE(dialogs.progress[0]->closed);
}

// --- Through the main window -------------------------------------------------------------

struct SoundExportWindowTest : MainWindowFixture {
    void SetUp() override
    {
        std::vector<std::unique_ptr<platform::TSpVoice>> parts;
        parts.push_back(FrenchVoice());
        auto service = std::make_unique<platform::RecordingVoice>();
        // A voice of the desktop's speech service: plain text, no sound file.
        serviceVoice = std::make_shared<platform::VoiceToken>("service", u"Voix du service",
                                                              platform::VoiceAbilities{false, false, false});
        service->voices = {serviceVoice};
        parts.push_back(std::move(service));
        program.speech.voiceObject = std::make_unique<platform::VoiceSet>(std::move(parts));
        MainWindowFixture::SetUp();
        UseFirstVoice(program.speech);
        ASSERT_TRUE(folder.isValid());
    }
    std::string Path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    ScriptedDialogs dialogs;
    platform::VoiceTokenPtr serviceVoice;
    QTemporaryDir folder;
};

TEST_F(SoundExportWindowTest, TheCommandNeedsTextAndAnEspeakVoiceAndSaysWhyOtherwise)
{
    QAction* command = window->Exporterlalecture1;
    window->RefreshControls();
    EXPECT_FALSE(command->isEnabled()) << "no text";

    view().SetText("Le chat dort.\r");
    window->RefreshControls();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(command->toolTip().isEmpty() || command->toolTip() == QString(command->text()).remove(QLatin1Char('&')));

    program.speech.SelectVoice(serviceVoice);
    window->RefreshControls();
    EXPECT_FALSE(command->isEnabled()) << "a voice of the speech service";
    EXPECT_EQ(command->toolTip().toStdString(), kSoundExportHint);

    UseFirstVoice(program.speech);
    window->RefreshControls();
    EXPECT_TRUE(command->isEnabled());
}

TEST_F(SoundExportWindowTest, TheSaveDialogOffersTheFormatsUnderTheDocumentsNameAndAsksBeforeReplacing)
{
    view().SetText("Le chat dort.\r");
    window->SetCurrentFileName(Path("histoire.qor"));
    window->RefreshControls();
    const std::string path = Path("histoire.wav");
    { std::ofstream(path, std::ios::binary) << "ancien"; }

    dialogs.savePaths.push_back(path);
    dialogs.answers.push_back(platform::ModalResult::No);
    window->Exporterlalecture1->trigger();
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "Son WAV (*.wav)|*.wav|Son FLAC (*.flac)|*.flac|Son Ogg Vorbis (*.ogg)|*.ogg");
    EXPECT_EQ(dialogs.saveDialogs[0].defaultExt, ".wav");
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, "histoire.wav");
    EXPECT_EQ(dialogs.saveDialogs[0].folder, folder.path().toStdString() + "/") << "beside the document";
    ASSERT_EQ(dialogs.yesNoConfirmations.size(), 1u);
    EXPECT_EQ(dialogs.yesNoConfirmations[0], "le fichier " + path + "\rexiste déjà voulez-vous le remplacer ?");
    EXPECT_EQ(ReadAll(path), "ancien");
    EXPECT_TRUE(dialogs.progress.empty());

    dialogs.savePaths.push_back(path);
    dialogs.answers.push_back(platform::ModalResult::Yes);
    window->Exporterlalecture1->trigger();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const SoundRead read = ReadSound(path);
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.major, SF_FORMAT_WAV);
    EXPECT_GT(read.samples.size(), static_cast<std::size_t>(read.rate) / 2);
}

TEST_F(SoundExportWindowTest, ADocumentWithoutAFileIsExportedWhereTheLastExportWent)
{
    // Settings of the test's own, given back however the test ends.
    QTemporaryDir settings;
    platform::SettingsStore store(settings.filePath(QStringLiteral("qor.ini")).toStdString());
    platform::SetUserSettings(&store);
    const std::unique_ptr<void, void (*)(void*)> restore(&store, [](void*) { platform::SetUserSettings(nullptr); });
    view().SetText("Le chat dort.\r");
    window->RefreshControls();
    ASSERT_EQ(window->CurrentFileName(), "sansnom.qor");
    window->Exporterlalecture1->trigger();  // cancelled
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, "sansnom.wav");
    EXPECT_EQ(dialogs.saveDialogs[0].folder, platform::DocumentsFolder()) << "the first time: the documents";

    dialogs.savePaths.push_back(Path("lecture.wav"));
    window->Exporterlalecture1->trigger();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    window->Exporterlalecture1->trigger();
    ASSERT_EQ(dialogs.saveDialogs.size(), 3u);
    EXPECT_EQ(dialogs.saveDialogs[2].folder, folder.path().toStdString() + "/");
}

TEST_F(SoundExportWindowTest, ANameOfNoSoundFormatAMissingFolderOrNothingToHearIsRefusedInFrench)
{
    view().SetText("Le chat dort.\r");
    window->RefreshControls();
    struct Case {
        const char* what;
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an extension of no sound format", Path("lecture.mp3"),
         "Le nom \"" + Path("lecture.mp3") +
             "\" n'est pas celui d'un fichier son : choisissez un nom finissant par .wav, .flac ou .ogg."},
        {"a name without extension", Path("lecture"),
         "Le nom \"" + Path("lecture") + "\" n'est pas celui d'un fichier son : choisissez un nom finissant par .wav, .flac ou .ogg."},
        {"a text with nothing to hear", Path("vide.flac"), platform::kNothingToHear},
        {"a folder that does not exist", Path("absent/lecture.wav"),
         "Impossible de créer le fichier \"" + Path("absent/lecture.wav") + "\". " + platform::SystemErrorText(ENOTDIR)},
    };
    for (const Case& c : cases) {
        // Spaces and a hyphen only: the command is offered, and the reading says nothing.
        view().SetText(c.message == platform::kNothingToHear ? " - \r" : "Le chat dort.\r");
        window->RefreshControls();
        dialogs.errors.clear();
        dialogs.progress.clear();
        dialogs.savePaths.push_back(c.path);
        window->Exporterlalecture1->trigger();
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.errors[0], c.message) << c.what;
        // A name or a folder is refused before any synthesis.
        if (c.message != platform::kNothingToHear) EXPECT_TRUE(dialogs.progress.empty()) << c.what;
    }
    EXPECT_TRUE(Entries(folder.path().toStdString()).empty());
}

TEST_F(SoundExportWindowTest, AFolderThatRefusesFilesGivesTheFrenchErrorAndNoFile)
{
    view().SetText("Le chat dort.\r");
    window->RefreshControls();
    const std::string locked = Path("classe");
    fs::create_directory(locked);
    // The immutable attribute refuses new entries to root too.
    const int fd = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    const bool immutable = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable && ::geteuid() != 0) ::chmod(locked.c_str(), 0555);
    const auto unlock = [&] {
        if (immutable) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
        ::chmod(locked.c_str(), 0755);
    };
    if (!immutable && ::geteuid() == 0) {
        unlock();
        GTEST_SKIP() << "this file system cannot refuse new files to root";
    }
    const std::string path = locked + "/lecture.flac";
    dialogs.savePaths.push_back(path);
    window->Exporterlalecture1->trigger();
    const std::vector<std::string> left = Entries(locked);
    unlock();

    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + path + "\". ", 0), 0u) << dialogs.errors[0];
    EXPECT_GT(dialogs.errors[0].size(), ("Impossible de créer le fichier \"" + path + "\". ").size()) << "the reason";
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(dialogs.progress.empty());
}

}  // namespace
