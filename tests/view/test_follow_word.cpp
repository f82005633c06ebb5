// "Suivre le mot lu" in the view: the word being heard drawn in the darker scan colour and the
// rest of its segment in the scan colour; and the reading engine marking each word when the
// speech reports it, on a clock that only moves when the program waits, the mark gone once
// the speech is over; nothing different from a plain reading when the option is off.
#include "FakePump.h"
#include "LayoutFixture.h"
#include "ScriptedSpeech.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::BrushStyle;
using platform::Rect;
using Op = platform::FixedCanvas::Op;
using Kind = platform::FixedCanvas::OpKind;

// --- Painting ---------------------------------------------------------------------------------

struct FollowPaint : LayoutFixture {
    // The text runs drawn on the line whose top is top, with the colour of their background
    // (0 for a clear one).
    std::vector<std::pair<std::string, platform::Color>> Line(int top)
    {
        host.canvas.ops.clear();
        view.PaintView();
        std::vector<std::pair<std::string, platform::Color>> runs;
        for (const Op& op : host.canvas.ops) {
            if (op.kind == Kind::Text && op.rect.top == top)
                runs.emplace_back(op.text, op.brush.style == BrushStyle::Solid ? op.brush.color : 0);
        }
        return runs;
    }
    void Reading(int first, int last)
    {
        PlaceReadingField(view, &ReadingState::workMode, 1);
        PlaceSelectionField(view, &Selection::caret, 0);
        PlaceReadingField(view, &ReadingState::scanning, true);
        PlaceReadingField(view, &ReadingState::segFirst, first);
        PlaceReadingField(view, &ReadingState::segLast, last);
    }
};

TEST_F(FollowPaint, TheSpokenWordIsDrawnInTheDarkerScanColourAndTheRestOfTheSegmentInTheScanColour)
{
    // Eight characters to a line: "le chat " on line 1, "dort " on line 2, "bien" on line 3.
    Doc("le chat dort bien\r");
    Reading(1, 12);
    WorkOptions& options = program.workOptions;
    const platform::Color scan = options.scanColor;
    const platform::Color spoken = view.SpokenWordColor();
    ASSERT_NE(spoken, scan);
    struct Case {
        const char* what;
        bool follow;
        int first, last;  // the spoken word
        std::vector<std::pair<std::string, platform::Color>> line1, line2;
    };
    const std::vector<Case> cases = {
        {"no word heard yet: the whole segment in the scan colour", true, 0, 0, {{"le chat ", scan}},
         {{"dort", scan}, {" ", 0}}},
        {"the first word", true, 1, 2, {{"le", spoken}, {" chat ", scan}}, {{"dort", scan}, {" ", 0}}},
        {"a word in the middle of its line", true, 4, 7, {{"le ", scan}, {"chat", spoken}, {" ", scan}},
         {{"dort", scan}, {" ", 0}}},
        {"the segment's last word, on the next line", true, 9, 12, {{"le chat ", scan}}, {{"dort", spoken}, {" ", 0}}},
    };
    for (const Case& c : cases) {
        view.SetFollowSpokenWord(c.follow);
        PlaceReadingField(view, &ReadingState::spokenFirst, c.first);
        PlaceReadingField(view, &ReadingState::spokenLast, c.last);
        EXPECT_EQ(Line(20), c.line1) << c.what;
        EXPECT_EQ(Line(40), c.line2) << c.what;
    }

    // The mark belongs to the segment being read: outside a scan, or beyond the segment, none.
    PlaceReadingField(view, &ReadingState::spokenFirst, 14);
    PlaceReadingField(view, &ReadingState::spokenLast, 17);
    EXPECT_EQ(Line(40), (std::vector<std::pair<std::string, platform::Color>>{{"dort", scan}, {" ", 0}}))
        << "a word outside the segment";
    PlaceReadingField(view, &ReadingState::spokenFirst, 4);
    PlaceReadingField(view, &ReadingState::spokenLast, 7);
    PlaceReadingField(view, &ReadingState::scanning, false);
    EXPECT_EQ(Line(20), (std::vector<std::pair<std::string, platform::Color>>{{"le chat ", 0}})) << "no scan";
    PlaceReadingField(view, &ReadingState::scanning, true);
    // A stop point wins over both, as over the scan colour.
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{4, 7}});
    EXPECT_EQ(Line(20)[1], (std::pair<std::string, platform::Color>{"chat", options.suspendColor}));
}

TEST_F(FollowPaint, TheSpokenWordColourIsTheScanColourDarkened)
{
    struct Case {
        const char* what;
        platform::Color scan;
        platform::Color spoken;
    };
    const std::vector<Case> cases = {
        {"aqua, the default", platform::MakeColor(0, 255, 255), platform::MakeColor(0, 153, 153)},
        {"yellow", platform::MakeColor(255, 255, 0), platform::MakeColor(153, 153, 0)},
        {"a mixed colour keeps its hue", platform::MakeColor(200, 100, 50), platform::MakeColor(120, 60, 30)},
        {"a system colour is taken as the colour it stands for", platform::clWhite, platform::MakeColor(153, 153, 153)},
    };
    for (const Case& c : cases) {
        program.workOptions.scanColor = c.scan;
        EXPECT_EQ(view.SpokenWordColor(), c.spoken) << c.what;
    }
}

// --- Reading ----------------------------------------------------------------------------------

struct Mark {
    std::uint32_t tick;
    std::string word;
    bool operator==(const Mark&) const = default;
};

void PrintTo(const Mark& m, std::ostream* os) { *os << m.tick << " \"" << m.word << "\""; }

// A test host that tells when the view asks for a repaint.
struct WatchingHost : TestHost {
    void InvalidateRect(const Rect& r) override
    {
        TestHost::InvalidateRect(r);
        if (onRepaint) onRepaint();
    }
    std::function<void()> onRepaint;
};

struct FollowReading : ::testing::Test {
    FollowReading()
    {
        host.view = &view;
        pump.step = 10;
        pump.onMessages = [this] {
            for (auto& [tick, f] : schedule) {
                if (f && pump.tick >= tick) std::exchange(f, nullptr)();
            }
        };
        // Each change of the spoken word, noted when the view repaints for it.
        host.onRepaint = [this] {
            const std::string word = view.spokenFirst() > 0 ? view.text().substr(static_cast<std::size_t>(view.spokenFirst() - 1),
                                                                                 static_cast<std::size_t>(view.spokenLast() - view.spokenFirst() + 1))
                                                          : std::string();
            // The segment's own repaint before its first word is not a change of word.
            if (marks.empty() ? !word.empty() : marks.back().word != word) marks.push_back({pump.tick, word});
        };
    }
    // Two segments: "Le chat dort. " (1..14) closed by a cut of 2 units, and "Il rit.\r" (15..22).
    void Given()
    {
        view.SetText("Le chat dort. Il rit.\r");
        view.SetCaret(15);
        view.SetCutAtCaret(true);
        view.SetCutPauseAtCaret(2);
        view.SetWorkMode(1);
        program.workOptions.pauseUnit = 1;
    }
    void ReadToTheEnd()
    {
        view.StartStopReading();
        ASSERT_FALSE(view.scanning());
    }

    FakePump pump;
    ProgramSet program;
    ScriptedSpeech speech;
    WatchingHost host;
    TEditeur view{host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, speech}};
    std::vector<std::pair<std::uint32_t, std::function<void()>>> schedule;
    std::vector<Mark> marks;
};

TEST_F(FollowReading, EachWordIsMarkedWhenItIsHeardAndTheMarkGoesWithTheSpeech)
{
    Given();
    view.SetFollowSpokenWord(true);
    speech.reportsWords = true;
    ReadToTheEnd();
    ASSERT_EQ(speech.spoken.size(), 2u);
    const std::uint32_t a = speech.spoken[0].start, b = speech.spoken[1].start;
    // 10 ms per character: a word is heard 10 ms times its place in the segment after the start.
    const std::vector<Mark> expected = {
        {a, "Le"}, {a + 30, "chat"}, {a + 80, "dort."}, {speech.spoken[0].end, ""},
        {b, "Il"}, {b + 30, "rit."}, {speech.spoken[1].end, ""},
    };
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(speech.followedTexts, (std::vector<std::string>{"Le chat dort. ", "Il rit.\r"}));
    EXPECT_EQ(speech.spoken[1].start - speech.spoken[0].end, 200u) << "the cut's pause, with no word marked";
}

TEST_F(FollowReading, OffOrWithAVoiceWithoutWordsTheReadingIsAsBeforeAndAStopTakesTheMark)
{
    struct Case {
        const char* what;
        bool follow;
        bool voiceReports;
        bool followed;  // the texts went through SpeakFollowed
    };
    const Case cases[] = {
        {"the option off", false, true, false},
        {"a voice that reports no words", true, false, true},
    };
    for (const Case& c : cases) {
        speech = ScriptedSpeech();
        marks.clear();
        Given();
        view.SetFollowSpokenWord(c.follow);
        speech.reportsWords = c.voiceReports;
        ReadToTheEnd();
        EXPECT_EQ(speech.Texts(), (std::vector<std::string>{"Le chat dort. ", "Il rit.\r"})) << c.what;
        EXPECT_EQ(speech.followedTexts.size(), c.followed ? 2u : 0u) << c.what;
        for (const Mark& m : marks) EXPECT_EQ(m.word, "") << c.what << ": no word marked";
        EXPECT_EQ(view.spokenFirst(), 0) << c.what;
    }

    // A stop in the middle of a word: the mark goes at once with the speech.
    speech = ScriptedSpeech();
    speech.reportsWords = true;
    marks.clear();
    Given();
    view.SetFollowSpokenWord(true);
    schedule.push_back({pump.tick + 50, [this] { view.StartStopReading(); }});
    view.StartStopReading();
    ASSERT_FALSE(view.scanning());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().word, "");
    EXPECT_EQ(view.spokenFirst(), 0);
    EXPECT_EQ(view.spokenLast(), 0);
    EXPECT_TRUE(speech.spoken[0].cut);
}

}  // namespace
