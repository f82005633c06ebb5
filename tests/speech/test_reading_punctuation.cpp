// The punctuation of children's stories read through the main window with the real French
// voice into the null sink: "...", "!!!", "?!", French quotation marks, a dash between spaces,
// apostrophes, and the ellipsis character of imported text. Cut by "Lecture par phrase" and by
// "Lecture par ponctuation", and left without cuts (word by word), each reading is started by
// one press and reaches the end of the text with every segment given to the voice once; the
// pointer reading over the same words speaks each word once.
#include "desktop/EspeakVoice.h"
#include "platform/Shell.h"
#include "speech/SpeechLayer.h"
#include "view/Editor.h"

#include "MainWindowFixture.h"
#include "SoundSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sound;

// The espeak-ng voice, noting each piece of text it is given (the pitch tags left out).
class PieceVoice : public platform::TSpVoice {
public:
    explicit PieceVoice(std::unique_ptr<platform::EspeakVoice> inner) : inner_(std::move(inner)) {}
    platform::VoiceTokenPtr Voice() override { return inner_->Voice(); }
    void SetVoice(const platform::VoiceTokenPtr& token) override { inner_->SetVoice(token); }
    void SetVolume(int volume) override { inner_->SetVolume(volume); }
    void SetRate(int rate) override { inner_->SetRate(rate); }
    void Speak(const std::u16string& text, int flags) override
    {
        if (!(flags & platform::SVSFPersistXML)) pieces.push_back(text);
        inner_->Speak(text, flags);
    }
    void SpeakFollowed(const std::u16string& text, int flags, platform::SpokenWordHandler onWord) override
    {
        if (!(flags & platform::SVSFPersistXML)) pieces.push_back(text);
        inner_->SpeakFollowed(text, flags, std::move(onWord));
    }
    bool WaitUntilDone(int ms) override { return inner_->WaitUntilDone(ms); }
    void Skip(const std::u16string& type, int count) override { inner_->Skip(type, count); }
    std::vector<platform::VoiceTokenPtr> GetVoices(const std::u16string& r, const std::u16string& o) override
    {
        return inner_->GetVoices(r, o);
    }
    std::vector<std::u16string> pieces;

private:
    std::unique_ptr<platform::EspeakVoice> inner_;
};

// Windows-1252. The first with "..." as typed or pasted, the second with the ellipsis
// character (133) that imported text has.
const std::string kStories[] = {
    "Le loup dit... \xAB Viens ici ! \xBB Non !!! Pourquoi ?! L'\xE9l\xE8ve r\xE9pond - c'est l'heure. Au revoir.\r",
    "Le loup dit\x85 \xAB Viens ici ! \xBB Non !!! Pourquoi ?! L\x92\xE9l\xE8ve r\xE9pond - c\x92est l'heure. Au revoir.\r",
};

struct PunctuationThroughTheWindow : MainWindowFixture {
    void SetUp() override
    {
        ASSERT_FALSE(PulseServer::Sink().empty()) << "no PulseAudio server with a null sink could be started";
        auto espeak = std::make_unique<platform::EspeakVoice>();
        espeak->SetSoundFolder(platform::ProgramFolder() + "../");
        auto noted = std::make_unique<PieceVoice>(std::move(espeak));
        voice = noted.get();
        program.speech.voiceObject = std::move(noted);
        MainWindowFixture::SetUp();
        std::vector<VoiceItem> items;
        program.speech.ListVoices(items);
        ASSERT_FALSE(items.empty());
        program.speech.SelectVoice(items.front().token);
        // No pause after the cuts: the segments' own ends are what is looked at.
        program.workOptions.pauseUnit = 0;
    }

    // What the voice must be given for each step of a reading of the whole text.
    std::vector<std::u16string> Expected() const
    {
        std::vector<std::u16string> pieces;
        for (const ReadingStep& step : window->Editor().ReadingSteps()) {
            pieces.push_back(program.speech.CallsFor(step.spoken, VoiceInput::Markup).back().text);
        }
        return pieces;
    }

    // One press of the reading button, then nothing until the reading ends (at most 60 s).
    void ReadWithOnePress()
    {
        TEditeur& v = view();
        window->BoutBalayage->click();
        QElapsedTimer limit;
        limit.start();
        while ((v.scanning() || v.ReadingInProgress()) && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    PieceVoice* voice = nullptr;
};

}  // namespace

TEST_F(PunctuationThroughTheWindow, EachCutAndWordByWordReadingReachesTheEndGivingEverySegmentOnce)
{
    struct Cutting {
        const char* name;
        QAction* TFqor::*command;  // none: word by word
    };
    const Cutting cuttings[] = {
        {"Lecture par phrase", &TFqor::Coupuresdesphrases1},
        {"Lecture par ponctuation", &TFqor::Coupuresaprschaqueponctuation1},
        {"mot \xE0 mot", nullptr},
    };
    for (const std::string& story : kStories) {
        for (const Cutting& c : cuttings) {
            TEditeur& v = view();
            if (v.workMode() != 0) window->BoutMode->click();
            v.SetText(story);
            if (c.command) (window.get()->*c.command)->trigger();
            if (c.command) ASSERT_FALSE(v.cuts().empty()) << c.name;
            window->BoutMode->click();
            ASSERT_EQ(v.workMode(), 1);
            ASSERT_TRUE(window->BoutBalayage->isVisible());
            const std::vector<std::u16string> expected = Expected();
            ASSERT_GT(expected.size(), 5u) << c.name;
            voice->pieces.clear();
            ReadWithOnePress();
            EXPECT_FALSE(v.scanning()) << c.name << ": the reading reached the end with no press";
            EXPECT_EQ(window->BoutBalayage->text(), QStringLiteral("Lecture vocale")) << c.name;
            EXPECT_EQ(voice->pieces, expected) << c.name << ": every segment given to the voice once, in order";
        }
    }
}

TEST_F(PunctuationThroughTheWindow, PointerReadingOverTheSameWordsSpeaksEachOnce)
{
    program.workOptions.readingMode = 1;
    TEditeur& v = view();
    ClickView(QPoint(5, 5));
    for (const std::string& story : kStories) {
        if (v.workMode() != 0) window->BoutMode->click();
        v.SetText(story);
        window->BoutMode->click();
        ASSERT_EQ(v.workMode(), 1);
        ClickView(QPoint(5, 5));
        // The words of the first line, from the left margin on, the pointer at each word's middle.
        const platform::Rect first = v.CharRect(1);
        const int y = (first.top + first.bottom) / 2;
        QTest::mouseMove(window->EditorHost(), QPoint(2, y));
        std::vector<std::u16string> expected;
        voice->pieces.clear();
        int pos = 1;
        while (pos <= v.Length()) {
            while (pos <= v.Length() && TEditeur::IsBreakChar(v.Ch(pos))) ++pos;
            if (pos > v.Length()) break;
            int end = pos;
            while (end < v.Length() && !TEditeur::IsBreakChar(v.Ch(end + 1))) ++end;
            if (v.CharRect(pos).top != first.top) break;
            const platform::Rect a = v.CharRect(pos), b = v.CharRect(end);
            QTest::mouseMove(window->EditorHost(), QPoint((a.left + b.right) / 2, y));
            expected.push_back(program.speech.CallsFor(v.text().substr(pos - 1, end - pos + 1), VoiceInput::Markup).back().text);
            pos = end + 1;
        }
        ASSERT_GT(expected.size(), 5u);
        EXPECT_EQ(voice->pieces, expected) << "each word of the line spoken once, in order";
        EXPECT_FALSE(program.speech.speaking);
    }
}
