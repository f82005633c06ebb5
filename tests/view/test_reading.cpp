// The guided reading engine on a clock that only moves when the program waits: each text is
// "spoken" for 10 ms per character, and presses are scheduled at given moments of the clock,
// so that they arrive in the middle of a speech or a pause as a pupil's presses do.
#include "FakePump.h"
#include "ProgramSet.h"
#include "ScriptedSpeech.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Rect;

// A cut sits on the character at position, which opens the next segment: in "Un, deux" a cut at 4
// closes 1..3 and the next segment begins at the space. A CR is the exception and stays in the
// segment it ends. The pause counts units, so a pause of 4 with pauseUnit 3 lasts 4 x 3 x 100 =
// 1200 ms.
struct CutAt {
    int position;
    int pause;
};

// A scan runs inside the call that starts it: StartStopReading returns once the text is read,
// paused or stopped. Whatever has to happen in the middle must therefore be put in the schedule
// before that call, and the checks after it see a view at rest.
struct ReadingTest : ::testing::Test {
    ReadingTest()
    {
        // The view takes its host by reference when it is built, so the host can be given its view
        // only here, once both exist.
        host.view = &view;
        pump.step = 10;
        pump.onMessages = [this] { RunDue(); };
        // A test that sets a handler of its own replaces this one, and states is then no longer
        // filled.
        view.SetOnReadingStateChanged([this](TEditeur& v) {
            states.push_back({pump.tick, v.scanning(), v.scanPaused(), v.segFirst(), v.segLast()});
        });
    }

    // The text in work mode, with its cuts made at the caret in this order and given these pauses.
    void Given(const std::string& text, const std::vector<CutAt>& cuts = {})
    {
        // Cuts are made in preparation mode, 0, and read in work mode, 1. The rows of a table
        // share one view and may find it still in work mode, so the mode is set back first.
        view.SetWorkMode(0);
        // A row without cuts can follow one that had some, so the tests count on a new text
        // starting without the cuts of the old one.
        view.SetText(text);
        for (const CutAt& c : cuts) {
            view.SetCaret(c.position);
            // The pause belongs to the cut at the caret, so the cut has to exist before it is
            // given one.
            view.SetCutAtCaret(true);
            view.SetCutPauseAtCaret(c.pause);
        }
        view.SetWorkMode(1);
        // The preparation may have reported state changes of its own; a test that counts from the
        // first entry needs that entry to be the scan's start.
        states.clear();
    }
    // Runs f once the clock has reached tick, from inside whatever wait is under way.
    void At(std::uint32_t tick, std::function<void()> f) { schedule.push_back({tick, std::move(f), false}); }
    void RunDue()
    {
        for (std::size_t i = 0; i < schedule.size(); ++i) {
            // A press runs at the first look at the messages where the clock is no longer before
            // its tick, so one set for 15 also runs if the clock steps from 10 to 20.
            if (schedule[i].done || pump.tick < schedule[i].tick) continue;
            // Marked before the call: f may itself bring on a wait that runs the messages and
            // comes back here, and a press still unmarked would then run a second time.
            schedule[i].done = true;
            schedule[i].f();
        }
    }
    std::string Chars(int first, int last) const
    {
        return view.text().substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    }
    // Whole words read in order, from a text's segments.
    std::vector<std::string> Spoken() const { return speech.Texts(); }
    // Looking at scanning alone would not do, because a stopped scan is not scanning either but
    // keeps its segment for the resume. scanPaused is left out: it is true before the first scan
    // and false after one that reached the text's end.
    bool Idle() const { return !view.scanning() && view.segFirst() == 0 && view.segLast() == 0; }

    // The view's state as it was at one notification, with the clock's time, from which the timing
    // tests work out how long each step took.
    struct State {
        std::uint32_t tick;
        bool scanning, paused;
        int first, last;
    };
    // An entry that has run stays in the list with done set, so the indexes of a RunDue under way
    // keep their meaning.
    struct Scheduled {
        std::uint32_t tick;
        std::function<void()> f;
        bool done;
    };

    // The order of these members matters: the view is built from references to the program, the
    // speech and the host, so they are declared before it, and are destroyed after it.
    FakePump pump;
    ProgramSet program;
    ScriptedSpeech speech;
    TestHost host;
    TEditeur view{host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, speech}};
    std::vector<State> states;
    std::vector<Scheduled> schedule;
};

// --- Segments -------------------------------------------------------------------------------

TEST_F(ReadingTest, NextSegmentFindsWordsAndCutSegments)
{
    // start is the position the search begins from, and first and last are inclusive positions
    // counted from 1. pause has a meaning only when a cut closes the segment.
    struct Case {
        const char* what;
        std::string text;
        std::vector<CutAt> cuts;
        int start;
        bool found;
        int first, last;
        bool closed;
        int pause;
    };
    // "Un, deux; trois\r": U1 n2 ,3 _4 d5 e6 u7 x8 ;9 _10 t11 .. s15 CR16.
    const std::vector<Case> cases = {
        {"word by word: spaces before a word are skipped", "  Le chat\r", {}, 1, true, 3, 4, false, 0},
        {"word by word: a hyphen ends a word", "porte-cl\xE9\r", {}, 1, true, 1, 5, false, 0},
        {"word by word: the word after a hyphen", "porte-cl\xE9\r", {}, 6, true, 7, 9, false, 0},
        {"word by word: a line end ends a word", "un\rdeux\r", {}, 1, true, 1, 2, false, 0},
        {"word by word: nothing but breaks remain", "mot - \r", {}, 4, false, 0, 0, false, 0},
        {"cuts: up to the next cut, its pause", "Un, deux; trois\r", {{4, 3}, {10, 5}}, 1, true, 1, 3, true, 3},
        {"cuts made in the other order", "Un, deux; trois\r", {{10, 5}, {4, 3}}, 1, true, 1, 3, true, 3},
        {"cuts: from a cut to the next", "Un, deux; trois\r", {{10, 5}, {4, 3}}, 4, true, 4, 9, true, 5},
        {"cuts: the final segment, closed by no cut, runs to the text's end", "Un, deux; trois\r", {{4, 3}, {10, 5}},
         10, true, 10, 16, false, 0},
        {"a cut on a line end keeps the CR in the segment before it", "Un deux.\rTrois.\r", {{9, 10}}, 1, true, 1, 9, true,
         10},
        {"the segment after a cut on a line end begins after the CR", "Un deux.\rTrois.\r", {{9, 10}}, 10, true, 10, 16,
         false, 0},
    };
    for (const Case& c : cases) {
        Given(c.text, c.cuts);
        // A cut on the start itself does not close an empty segment. With cuts at 4 and 10, the
        // search from 4 passes over the first and gives 4..9 with the second one's pause, 5; from
        // 10 no cut is left, and the segment runs to the CR at 16.
        const ReadingSegment seg = view.NextSegment(c.start);
        EXPECT_EQ(seg.found, c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(seg.first, c.first) << c.what;
        EXPECT_EQ(seg.last, c.last) << c.what;
        EXPECT_EQ(seg.closed, c.closed) << c.what;
        if (c.closed) {
            EXPECT_EQ(seg.pause, c.pause) << c.what;
        }
    }
}

// With cuts a press goes back to the nearest cut at or before it, without cuts to the beginning of
// its word. In this text the spaces are 10 and 20, so the words start at 1, 11 and 21.
TEST_F(ReadingTest, APressChoosesTheSegmentWhereReadingStarts)
{
    // Twenty-five characters on one line; the middle of character k is at x = 15 + 10 k.
    const std::string text = "abcdefghi jklmnopqr stuvwx\r";
    // readingStart is the number of characters before the start, so 0 is the beginning of the text
    // and 10 means that reading begins with character 11.
    struct Case {
        const char* what;
        std::vector<CutAt> cuts;
        int pressed;
        int readingStart;
        std::string firstRead;
    };
    const std::vector<Case> cases = {
        {"cuts at 10 and 20: a press on 15 starts after 10", {{10, 1}, {20, 1}}, 15, 10, "jklmnopqr"},
        {"the same cuts made in the other order", {{20, 1}, {10, 1}}, 15, 10, "jklmnopqr"},
        {"a press before the first cut starts at the text's beginning", {{10, 1}, {20, 1}}, 5, 0, "abcdefghi"},
        {"a press on a cut starts after it", {{10, 1}, {20, 1}}, 20, 20, "stuvwx\r"},
        {"without cuts: the word under the press", {}, 14, 10, "jklmnopqr"},
        {"without cuts: a press on the first word", {}, 3, 0, "abcdefghi"},
    };
    for (const Case& c : cases) {
        Given(text, c.cuts);
        speech.spoken.clear();
        // Preparing the row repaints too; only the repaints that the press causes are to be
        // counted.
        host.repaintedRects.clear();
        // A press on character 15 is at x = 15 + 10 x 15 = 165, the middle of the character, so
        // that it cannot be taken for a neighbour.
        view.MouseDown(platform::MouseButton::Left, 0, 15 + 10 * c.pressed, 30);
        EXPECT_EQ(view.readingStart(), c.readingStart) << c.what;
        EXPECT_EQ(view.markerRect(), view.CharRect(c.readingStart + 1)) << c.what << ": the marker stands before the start";
        // A marker that moves needs two repaints, one where it stood and one where it stands now.
        // Only the last is compared with the new place.
        ASSERT_GE(host.repaintedRects.size(), 2u) << c.what;
        EXPECT_EQ(host.repaintedRects.back(), view.markerRect()) << c.what << ": the new marker is repainted";
        view.StartStopReading();
        ASSERT_FALSE(speech.spoken.empty()) << c.what;
        EXPECT_EQ(speech.spoken[0].text, c.firstRead) << c.what;
    }
}

TEST_F(ReadingTest, APressDuringAScanMovesOnlyTheStartOfTheNextScan)
{
    // "un" is spoken from 0 to 20 ms, so the press at 15 falls within it. It lands on character
    // 10, the second letter of "trois", which starts at 9: the reading start becomes 8, and the
    // running scan keeps its own position.
    Given("un deux trois quatre\r");
    At(15, [this] { view.MouseDown(platform::MouseButton::Left, 0, 15 + 10 * 10, 30); });
    view.StartStopReading();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"un", "deux", "trois", "quatre"})) << "the scan went on from where it was";
    EXPECT_EQ(view.readingStart(), 8);
    speech.spoken.clear();
    view.StartStopReading();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"trois", "quatre"})) << "the next scan starts at the press";
}

// --- What is spoken -------------------------------------------------------------------------

TEST_F(ReadingTest, EachSegmentIsSpokenWithItsSpacesAndLineEnds)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<CutAt> cuts;
        std::vector<std::string> spoken;
    };
    const std::vector<Case> cases = {
        {"without cuts word by word; hyphens, spaces and line ends are not spoken alone", "Le porte-cl\xE9\r\r - est l\xE0.\r",
         {}, {"Le", "porte", "cl\xE9", "est", "l\xE0."}},
        {"with cuts, segment by segment; a cut on a CR keeps it in the segment", "Un, deux.\rTrois.\r", {{4, 2}, {10, 10}},
         {"Un,", " deux.\r", "Trois.\r"}},
        {"a single segment, the whole text", "Tout le texte.\r", {}, {"Tout", "le", "texte."}},
        {"an empty text reads nothing", "", {}, {}},
        {"a text of breaks only reads nothing", " - \r", {}, {}},
    };
    for (const Case& c : cases) {
        Given(c.text, c.cuts);
        speech.spoken.clear();
        view.StartStopReading();
        EXPECT_EQ(Spoken(), c.spoken) << c.what;
        // Idle, and not merely stopped: a scan that read to the end keeps no segment, so the next
        // press starts afresh.
        EXPECT_TRUE(Idle()) << c.what << ": the end of the text ends the scan";
    }
}

TEST_F(ReadingTest, VocalisationChangesAreSpokenOnlyWordByWord)
{
    // Gives the word at pos another spoken text, as if typed at the prompt. The optional is built
    // explicitly so that an empty text is still an answer, one that silences the word; a cancel
    // would be nullopt.
    const auto change = [this](int pos, const std::string& spoken) {
        view.SetSelStart(pos);
        view.EditVocalChange([&](const Rect&, const std::string&) { return std::optional<std::string>(spoken); });
    };
    struct Case {
        const char* what;
        std::vector<CutAt> cuts;
        std::string spoken;
        std::vector<std::string> expected;
    };
    // "un chat noir\r": "chat" is 4..7.
    const std::vector<Case> cases = {
        {"word by word the change replaces the word", {}, "minou", {"un", "minou", "noir"}},
        {"an empty change makes the word silent", {}, "", {"un", "noir"}},
        {"with a cut the word is read as written", {{8, 1}}, "minou", {"un chat", " noir\r"}},
    };
    // Given is not used here, since the change must be entered between setting the text and
    // switching to work mode.
    for (const Case& c : cases) {
        view.SetText("un chat noir\r");
        change(5, c.spoken);
        for (const CutAt& cut : c.cuts) {
            // With this cut the text falls into "un chat", 1..7, and " noir\r", 8..13. Neither is
            // a single word, and the change on 4..7 is passed over.
            view.SetCaret(cut.position);
            view.SetCutAtCaret(true);
        }
        view.SetWorkMode(1);
        speech.spoken.clear();
        view.StartStopReading();
        EXPECT_EQ(Spoken(), c.expected) << c.what;
        // Back to preparation mode, so that the next row, and the steps after the loop, can set a
        // text and a change again.
        view.SetWorkMode(0);
    }
    // Text inserted before the changed word leaves the change on its old position, where
    // "un" now starts: only the start counts, not the length stored with the change.
    view.SetText("un chat noir\r");
    change(5, "minou");
    view.SetSelStart(1);
    // The three characters inserted move "un" from 1 to 4 and "chat" from 4 to 7. The change still
    // says start 4, length 4, so it now applies to "un", although that word has only two letters,
    // and "chat" is read as written.
    view.InsertText("ah ");
    view.SetWorkMode(1);
    speech.spoken.clear();
    view.StartStopReading();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"ah", "minou", "chat", "noir"}));
}

// --- Timing ---------------------------------------------------------------------------------

TEST_F(ReadingTest, SegmentsLastTheirSpeechAndTheirCutsPause)
{
    // Without vocalisation a segment lasts its number of characters times scanTempo, in
    // milliseconds, and pauseUnit has no effect. With it, the speech gives the length, scanTempo
    // has no effect, and a closing cut adds its pause.
    struct Case {
        const char* what;
        std::string text;
        std::vector<CutAt> cuts;
        bool vocalisation;
        int scanTempo, pauseUnit;
        // Milliseconds from the scan's start to the end of each step (the step's state change).
        std::vector<std::uint32_t> stepEnds;
    };
    // "Le chat dort et le chien aussi.\r": a cut at 13 makes "Le chat dort" 12 characters.
    const std::string text = "Le chat dort et le chien aussi.\r";
    // The second segment, " et le chien aussi.\r", has 20 characters, its leading space and its CR
    // included. So at tempo 20 the steps end at 12 x 20 = 240 and 240 + 400 = 640 ms; spoken, with
    // pause 4 and unit 3, at 120 + 1200 = 1320 and 1320 + 200 = 1520 ms.
    const std::vector<Case> cases = {
        {"without vocalisation 12 characters at 20 ms stay 240 ms", text, {{13, 4}}, false, 20, 1, {240, 240 + 20 * 20}},
        {"without vocalisation the pause plays no part", text, {{13, 50}}, false, 10, 9, {120, 120 + 20 * 10}},
        {"a tempo read as negative waits nothing", text, {{13, 4}}, false, -5, 1, {0, 0}},
        {"speech, then pause unit 3 x pause 4 = 1200 ms", text, {{13, 4}}, true, 20, 3, {120 + 1200, 120 + 1200 + 200}},
        {"a cut of pause 0 waits nothing", text, {{13, 0}}, true, 20, 3, {120, 120 + 200}},
        {"pause unit 1: 6 units last 600 ms", text, {{13, 6}}, true, 20, 1, {120 + 600, 120 + 600 + 200}},
        {"the final segment waits nothing, whatever the cut before it", "Un deux. Trois.\r", {{9, 5}}, true, 20, 1,
         {80 + 500, 80 + 500 + 80}},
        {"word by word there is no pause between words", "un deux trois\r", {}, true, 20, 5, {20, 20 + 40, 20 + 40 + 50}},
    };
    for (const Case& c : cases) {
        Given(c.text, c.cuts);
        program.workOptions.vocalisation = c.vocalisation;
        program.workOptions.scanTempo = c.scanTempo;
        program.workOptions.pauseUnit = c.pauseUnit;
        // The clock is not set back between rows, so every time is measured from the start of the
        // row's own scan.
        const std::uint32_t start = pump.tick;
        view.StartStopReading();
        std::vector<std::uint32_t> ends;
        // The first state change is the start; each step then ends with one while the scan
        // runs, and the end of the text shows the scan ended.
        for (std::size_t i = 1; i < states.size(); ++i) {
            // The last step is reported twice at the same tick, first while still scanning and
            // then as the scan ends. Keeping only the changes made while scanning counts that step
            // once.
            if (states[i].scanning) ends.push_back(states[i].tick - start);
        }
        EXPECT_EQ(ends, c.stepEnds) << c.what;
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().tick - start, c.stepEnds.back()) << c.what << ": the scan ends with its last step";
        EXPECT_TRUE(Idle()) << c.what;
    }
}

// --- Pausing and stopping -------------------------------------------------------------------

// "Le chat dort. Le chien court. Papa lit.\r" with cuts after each sentence (pause 5 units,
// 500 ms): "Le chat dort." is spoken from 0 to 130.
struct PupilPresses : ReadingTest {
    // The cuts at 14 and 30 make three segments: 1..13, 14..29 and 30..40, the last closed by no
    // cut and holding the CR. Undisturbed, the first is spoken until 130 ms and its pause runs
    // until 630.
    PupilPresses() { Given(kText, {{14, 5}, {30, 5}}); }
    static constexpr const char* kText = "Le chat dort. Le chien court. Papa lit.\r";
    void Space() { view.HandleKeyDown(platform::VK_SPACE, 0); }
    // One entry point for three things: it starts a scan, stops a running one, and resumes one
    // that is paused or stopped.
    void Button() { view.StartStopReading(); }
};

// A pause lets the speech end but drops the cut's pause, so the scan comes to rest at 130 ms and
// not at 630. Whether the paused segment gets a stop point, and whether that outlives the resume,
// depends on the three settings of each row.
TEST_F(PupilPresses, SpaceDuringSpeechLetsItFinishSkipsThePauseAndMarksTheStopPoint)
{
    struct Case {
        const char* what;
        bool keep, highlightLastWord, rewrite;
        bool marked;      // a stop point on the paused segment
        // Checked after the scan has run on to the end of the text, so a kept stop point has also
        // outlived the end of the scan.
        bool keptOnResume;  // it stays once reading goes on
    };
    const std::vector<Case> cases = {
        {"the segment becomes a stop point, which the resume removes", false, false, false, true, false},
        {"\"Garder les points d'arr\xC3\xAAts affich\xC3\xA9s\" keeps it", true, false, false, true, true},
        {"\"Surlignage du dernier mot lu\" keeps it", false, true, false, true, true},
        {"rewriting without the last word's highlight makes none", false, false, true, false, false},
        {"rewriting with the last word's highlight makes one and keeps it", false, true, true, true, true},
    };
    for (const Case& c : cases) {
        Given(kText, {{14, 5}, {30, 5}});
        view.SetKeepStopPoints(c.keep);
        program.workOptions.highlightLastWord = c.highlightLastWord;
        program.workOptions.rewriteText = c.rewrite;
        speech.spoken.clear();
        schedule.clear();
        const std::uint32_t start = pump.tick;
        // The press is set before the scan is started, because Button returns only when the scan
        // rests. It is set from start, since the clock goes on from row to row.
        At(start + 50, [this] { Space(); });
        Button();
        ASSERT_EQ(speech.spoken.size(), 1u) << c.what;
        EXPECT_FALSE(speech.spoken[0].cut) << c.what << ": the speech is not cut";
        EXPECT_EQ(speech.spoken[0].end - start, 130u) << c.what;
        EXPECT_EQ(pump.tick - start, 130u) << c.what << ": the pause is skipped";
        // Paused is both flags true; Stopped is scanPaused true with scanning false. The space bar
        // resumes only the first, the button either.
        EXPECT_TRUE(view.scanning() && view.scanPaused()) << c.what << ": Paused";
        EXPECT_EQ(view.segFirst(), 1) << c.what;
        EXPECT_EQ(view.segLast(), 13) << c.what;
        const std::vector<StopPoint> mark{{1, 13}};
        EXPECT_EQ(view.stopPoints(), c.marked ? mark : std::vector<StopPoint>{}) << c.what;

        // The scheduled press has already run and does not come again, so this resume reads the
        // two remaining segments to the end before it returns.
        Space();
        EXPECT_EQ(Spoken(), (std::vector<std::string>{"Le chat dort.", " Le chien court.", " Papa lit.\r"}))
            << c.what << ": the space goes on with the next segment";
        EXPECT_EQ(view.stopPoints(), c.keptOnResume ? mark : std::vector<StopPoint>{}) << c.what;
        EXPECT_TRUE(Idle()) << c.what;
    }
}

// Unlike the space bar, the button ends the speech at the moment of the press, at 50 ms out of
// 130. The segment that was cut off still counts as read: the resume goes on at 14, not at 1.
TEST_F(PupilPresses, ButtonDuringSpeechCutsItAndTheNextPressGoesOnWithTheNextSegment)
{
    At(50, [this] { Button(); });
    Button();
    ASSERT_EQ(speech.spoken.size(), 1u);
    EXPECT_TRUE(speech.spoken[0].cut) << "the speech is cut";
    EXPECT_EQ(speech.spoken[0].end, 50u);
    EXPECT_EQ(pump.tick, 50u) << "no pause is waited";
    EXPECT_FALSE(view.scanning());
    EXPECT_TRUE(view.scanPaused());
    EXPECT_EQ(view.segFirst(), 1) << "Stopped on the segment";
    EXPECT_TRUE(view.stopPoints().empty()) << "a stop makes no stop point";
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back().scanning) << "the button shows \"Lecture vocale\"";

    Space();
    EXPECT_EQ(speech.spoken.size(), 1u) << "the space bar does nothing once stopped";
    Button();
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Le chat dort.", " Le chien court.", " Papa lit.\r"}))
        << "the next segment, not from the reading start";
}

// Each way of reaching the end must clear the segment. If one left it behind, the press after it
// would be taken for a resume and would not begin with "Le chat dort.".
TEST_F(PupilPresses, TheEndOfTheTextEndsTheScanHoweverItWasReached)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;  // presses scheduled during the first segment
        std::function<void()> resume;
    };
    const std::vector<Case> cases = {
        {"started and read to the end", [] {}, [] {}},
        {"stopped, resumed with the button", [this] { At(pump.tick + 50, [this] { Button(); }); }, [this] { Button(); }},
        {"paused, resumed with the space bar", [this] { At(pump.tick + 50, [this] { Space(); }); }, [this] { Space(); }},
        {"paused, resumed with the button", [this] { At(pump.tick + 50, [this] { Space(); }); }, [this] { Button(); }},
    };
    for (const Case& c : cases) {
        Given(kText, {{14, 5}, {30, 5}});
        schedule.clear();
        speech.spoken.clear();
        // Called here and not when the table is built, so that pump.tick + 50 is counted from this
        // row's start; and before Button, which does not return until the scan rests.
        c.setUp();
        Button();
        c.resume();
        EXPECT_TRUE(Idle()) << c.what;
        ASSERT_FALSE(states.empty());
        EXPECT_FALSE(states.back().scanning) << c.what << ": the button shows \"Lecture vocale\" again";
        EXPECT_EQ(speech.spoken.back().text, " Papa lit.\r") << c.what;
        speech.spoken.clear();
        Button();
        ASSERT_FALSE(speech.spoken.empty()) << c.what;
        EXPECT_EQ(speech.spoken[0].text, "Le chat dort.") << c.what << ": the next press starts from the reading start";
    }
}

// Two presses within one segment: the second waits until the loop that the first asked to
// pause or stop has returned; then they are applied in order, as if made at that moment.
TEST_F(PupilPresses, PressesDuringAWindingDownLoopWaitAndAreAppliedInOrder)
{
    // The speech is the same for a resume by either key, but not the stop point: the space bar
    // removes the one its pause made, while the button leaves {1, 13} in place.
    struct Case {
        const char* what;
        std::vector<char> presses;  // 'b' the button, ' ' the space bar, all at 50 ms
        std::vector<std::string> spoken;
        bool scanning, paused;
        std::vector<StopPoint> stopPoints;
    };
    const std::vector<std::string> all{"Le chat dort.", " Le chien court.", " Papa lit.\r"};
    const std::vector<Case> cases = {
        {"pause, resume: reading goes on with the next segment", {' ', ' '}, all, false, false, {}},
        {"stop, resume: reading goes on with the next segment", {'b', 'b'}, all, false, false, {}},
        {"stop, resume, stop: the scan stops", {'b', 'b', 'b'}, {"Le chat dort."}, false, true, {}},
        {"stop, resume, stop, resume: no press is lost", {'b', 'b', 'b', 'b'}, all, false, false, {}},
        {"pause, button: a resume that keeps the stop point", {' ', 'b'}, all, false, false, {{1, 13}}},
        {"pause, resume, pause: paused on the segment, marked", {' ', ' ', ' '}, {"Le chat dort."}, true, true, {{1, 13}}},
        {"stop, space: the space bar does nothing once stopped", {'b', ' '}, {"Le chat dort."}, false, true, {}},
    };
    for (const Case& c : cases) {
        Given(kText, {{14, 5}, {30, 5}});
        schedule.clear();
        speech.spoken.clear();
        speech.nestedCalls.clear();
        // All the presses are made in one handler, with the first segment's speech still on the
        // stack. Only the first can act on the running loop; the others have to wait until it has
        // returned.
        At(pump.tick + 50, [this, &c] {
            for (char p : c.presses) (p == 'b') ? Button() : Space();
        });
        Button();
        EXPECT_EQ(Spoken(), c.spoken) << c.what;
        // A resume carried out on the spot would start the second segment's speech from inside the
        // first one's wait, which is what this list would show.
        EXPECT_TRUE(speech.nestedCalls.empty()) << c.what << ": no reading under a live speech";
        EXPECT_EQ(view.scanning(), c.scanning) << c.what;
        EXPECT_EQ(view.scanPaused(), c.paused) << c.what;
        EXPECT_EQ(view.stopPoints(), c.stopPoints) << c.what;
        // Even where scanning stays true, as after pause, resume, pause, no loop may be left
        // running: the flag tells the scan's state, ReadingInProgress whether its loop is on the
        // stack.
        EXPECT_FALSE(view.ReadingInProgress()) << c.what;
    }
}

TEST_F(PupilPresses, APressWhileTheButtonsCaptionIsShownWaitsItsTurn)
{
    // The window shows the new caption at once, running the messages: a press arriving then
    // is applied after the one being shown, before the loop reads.
    int shown = 0;
    view.SetOnReadingStateChanged([&](TEditeur&) {
        // Only the first notification presses the button. The stop it causes is notified as well,
        // and pressing again each time would start and stop the scan without end.
        if (++shown == 1) Button();  // right as the scan starts: it stops before anything is read
    });
    Button();
    EXPECT_TRUE(speech.spoken.empty());
    EXPECT_FALSE(view.scanning());
    EXPECT_TRUE(speech.nestedCalls.empty());
}

TEST_F(PupilPresses, TheSpaceBarDoesNothingWithoutAScan)
{
    Space();
    EXPECT_TRUE(speech.spoken.empty());
    EXPECT_TRUE(Idle());
    // True although nothing has been started, so scanPaused tells of a paused scan only together
    // with scanning.
    EXPECT_TRUE(view.scanPaused());
}

// The error leaves through the call that started the scan. The loop is gone from the stack but the
// scanning flag stays, so the next press is a stop, not a new start, and reads nothing even though
// the speech works again.
TEST_F(PupilPresses, ASpeechErrorLeavesTheScanRunningAndTheNextPressStopsIt)
{
    speech.failWith = "Erreur de la synth\xC3\xA8se";
    EXPECT_THROW(Button(), std::runtime_error);
    EXPECT_TRUE(view.scanning()) << "the button shows \"Stop\"";
    EXPECT_FALSE(view.ReadingInProgress());
    speech.failWith = nullptr;
    Button();
    EXPECT_FALSE(view.scanning());
    EXPECT_TRUE(speech.spoken.empty());
}

// --- Commands during a scan -----------------------------------------------------------------

TEST_F(PupilPresses, ACommandThatChangesTheDocumentRunsOnceTheLoopHasReturned)
{
    struct Case {
        const char* what;
        std::function<void(TEditeur&)> command;
    };
    const std::vector<Case> cases = {
        {"a new text", [](TEditeur& v) { v.SetText("Autre chose.\r"); }},
        {"the cuts removed", [](TEditeur& v) { v.RemoveAllCuts(); }},
        {"preparation mode", [](TEditeur& v) { v.SetWorkMode(0); }},
    };
    for (const Case& c : cases) {
        Given(kText, {{14, 5}, {30, 5}});
        schedule.clear();
        speech.spoken.clear();
        // The last two start with the values that must not be found, so the checks below can pass
        // only if the command really ran and looked.
        bool ran = false, loopOnStack = true, speaking = true;
        At(pump.tick + 50, [&] {
            // Called from within the speech's wait: the request cuts the speech and is kept, and
            // the command runs when the loop has returned, still before the outer Button call
            // comes back.
            view.RunWhenScanStopped([&] {
                ran = true;
                loopOnStack = view.ReadingInProgress();
                speaking = speech.Speaking();
                c.command(view);
            });
            EXPECT_FALSE(ran) << c.what << ": not under the running loop";
        });
        Button();
        EXPECT_TRUE(ran) << c.what;
        EXPECT_FALSE(loopOnStack) << c.what;
        EXPECT_FALSE(speaking) << c.what;
        ASSERT_EQ(speech.spoken.size(), 1u) << c.what << ": nothing more is read";
        EXPECT_TRUE(speech.spoken[0].cut) << c.what << ": the speech is cut";
        EXPECT_FALSE(view.scanning()) << c.what;
        EXPECT_TRUE(view.stopPoints().empty()) << c.what;
    }
}

TEST_F(PupilPresses, ATextReplacedUnderTheLoopEndsItWithoutTouchingTheNewText)
{
    // Replaced by a handler that does not wait for the loop: the loop finds its segment gone.
    At(50, [this] { view.SetText("Un autre texte, plus long que le premier.\r"); });
    // On the old text this pause would mark 1..13 as a stop point. Those positions exist in the
    // new text too, so a check of the range alone would not keep the mark from landing there.
    At(60, [this] { Space(); });
    Button();
    EXPECT_EQ(speech.spoken.size(), 1u);
    EXPECT_FALSE(view.scanning());
    EXPECT_EQ(view.segFirst(), 0);
    EXPECT_EQ(view.segLast(), 0);
    EXPECT_TRUE(view.stopPoints().empty()) << "no stop point over the new text";
}

// The three calls come from one handler, and the order they were made in decides. The resume is
// still waiting when the command arrives, and it must not set the scan going again ahead of the
// command or after it.
TEST_F(PupilPresses, ACommandAfterADeferredResumeStillStopsTheScan)
{
    bool ran = false;
    At(50, [&] {
        Button();  // stop
        Button();  // resume, deferred
        view.RunWhenScanStopped([&] { ran = true; });
    });
    Button();
    EXPECT_TRUE(ran);
    EXPECT_EQ(speech.spoken.size(), 1u) << "the command, made after the resume, stopped it again";
    EXPECT_FALSE(view.scanning());
}

// The press is made while the view is still in work mode but has its turn after the switch, so it
// must be judged by the mode found then. The one speech counted is the first segment's, begun
// before the switch.
TEST_F(PupilPresses, APressBehindASwitchToPreparationReadsNothing)
{
    // Found by the soak: the reading button pressed after "Mode préparation" while the loop
    // finished its segment started a scan in preparation mode once the switch had run.
    const struct {
        const char* checks;
        std::function<void()> press;
    } rows[] = {
        {"the reading button", [this] { Button(); }},
        {"the space bar", [this] { Space(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        Given(kText, {{14, 5}, {30, 5}});
        schedule.clear();
        speech.spoken.clear();
        At(pump.tick + 50, [&] {
            view.RunWhenScanStopped([this] { view.SetWorkMode(0); });
            row.press();
        });
        Button();
        EXPECT_EQ(view.workMode(), 0);
        EXPECT_FALSE(view.scanning());
        EXPECT_EQ(speech.spoken.size(), 1u) << "nothing read after the switch";
        EXPECT_EQ(view.CheckInvariants(), "");
    }
}

// The pause has let Button return, so there is no loop to wait for: the command runs inside the
// RunWhenScanStopped call itself. Paused becomes Stopped and the segment is kept, which is why the
// button then goes on from 14 to the end.
TEST_F(PupilPresses, ACommandWithoutARunningLoopStopsAPausedScanAndRunsAtOnce)
{
    At(50, [this] { Space(); });
    Button();
    ASSERT_TRUE(view.scanning() && view.scanPaused());
    bool ran = false;
    view.RunWhenScanStopped([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(view.scanning()) << "Stopped";
    Button();
    EXPECT_EQ(speech.spoken.back().text, " Papa lit.\r") << "the button goes on after the segment";
}

// --- Painting during a scan -----------------------------------------------------------------

TEST_F(PupilPresses, TheSegmentIsPaintedInTheScanColourTheStopPointInTheSuspendColour)
{
    struct Case {
        const char* what;
        bool rewrite;
        std::string drawn;  // the characters drawn while the second segment is read
    };
    const std::vector<Case> cases = {
        {"without rewriting the whole text shows", false, "Le chat dort. Le chien court. Papa lit."},
        {"rewriting shows the text up to the segment being read", true, "Le chat dort. Le chien court."},
    };
    for (const Case& c : cases) {
        Given(kText, {{14, 5}, {30, 5}});
        program.workOptions.rewriteText = c.rewrite;
        program.workOptions.highlightLastWord = true;  // stop points also while rewriting
        schedule.clear();
        // Only what is drawn from the scan's start on may count as the clearing looked for below.
        host.canvas.ops.clear();
        At(pump.tick + 50, [this] { Space(); });
        Button();  // paused after the first segment, a stop point
        if (c.rewrite) {
            bool cleared = false;
            for (const auto& op : host.canvas.ops)
                cleared |= op.kind == platform::FixedCanvas::OpKind::FillRect && op.rect == Rect{0, 0, 950, 500};
            EXPECT_TRUE(cleared) << c.what << ": the view is cleared when the scan starts";
        }
        std::string drawn;
        std::vector<platform::FixedCanvas::Op> texts;
        // The clock stands at 130 ms after the start, where the first segment ended. The second is
        // spoken for 160 ms, so 60 ms from now is well inside it.
        At(pump.tick + 60, [&] {
            host.canvas.ops.clear();
            view.PaintView();
            for (const auto& op : host.canvas.ops) {
                if (op.kind != platform::FixedCanvas::OpKind::Text) continue;
                texts.push_back(op);
            }
        });
        Space();  // the second segment is read; the view is painted in its middle
        ASSERT_FALSE(texts.empty()) << c.what;
        // The runs of the text, then the stop point drawn again over its own background.
        for (const auto& op : texts) {
            if (op.brush.color == program.workOptions.scanColor && op.brush.style == platform::BrushStyle::Solid) {
                EXPECT_EQ(op.text, " Le chien court.") << c.what << ": the segment in the scan colour";
            }
            if (op.brush.color == program.workOptions.suspendColor && op.brush.style == platform::BrushStyle::Solid) {
                EXPECT_EQ(op.text, "Le chat dort.") << c.what << ": the stop point in the suspend colour";
            }
        }
        // The loop ends at the expected length, because the stop point is drawn a second time
        // after the text's own runs and would otherwise add "Le chat dort." again.
        for (std::size_t i = 0; i < texts.size() && drawn.size() < c.drawn.size(); ++i) drawn += texts[i].text;
        EXPECT_EQ(drawn, c.drawn) << c.what;
        // The loop above tests only runs that have one of the two colours and would pass if there
        // were none, so each colour must also have been seen.
        bool scanColoured = false, suspendColoured = false;
        for (const auto& op : texts) {
            scanColoured |= op.brush.color == program.workOptions.scanColor;
            suspendColoured |= op.brush.color == program.workOptions.suspendColor;
        }
        EXPECT_TRUE(scanColoured) << c.what;
        EXPECT_TRUE(suspendColoured) << c.what;
    }
}

// --- Vocalisation prompt --------------------------------------------------------------------

TEST_F(ReadingTest, EditVocalChangeAsksUnderTheWordAndKeepsOneEntryPerWord)
{
    view.SetText("un chat noir\r");
    view.SetModified(false);
    const auto journalSize = program.journal.Size();
    struct Asked {
        Rect at;
        std::string shown;
    };
    std::vector<Asked> asked;
    // Makes a prompt that notes where it was asked and what it showed, then gives the answer a. It
    // holds a by copy, since the parameter is gone when the view calls the prompt, and asked by
    // reference, so that all prompts fill one list.
    const auto answer = [&](std::optional<std::string> a) {
        return [&asked, a](const Rect& r, const std::string& shown) {
            asked.push_back({r, shown});
            return a;
        };
    };
    view.SetSelStart(5);  // inside "chat", 4..7
    view.EditVocalChange(answer("minou"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].shown, "chat") << "the selected word";
    // CharRect is in the view's own coordinates while the prompt is placed on the screen, hence
    // the shift by the view's origin there.
    EXPECT_EQ(asked[0].at, view.CharRect(4).Translated(host.screenOrigin.x, host.screenOrigin.y))
        << "the word's first character, on the screen";
    EXPECT_EQ(view.selStart(), 4);
    EXPECT_EQ(view.selLength(), 4) << "the word is selected";
    ASSERT_EQ(view.vocalChanges().size(), 1u);
    EXPECT_EQ(view.vocalChanges()[0].start, 4);
    EXPECT_EQ(view.vocalChanges()[0].length, 4);
    EXPECT_EQ(view.vocalChanges()[0].spoken, "minou");

    // Another place in the same word: the selection again becomes 4..7, so the entry starting at 4
    // is found and replaced.
    view.SetSelStart(6);
    view.EditVocalChange(answer("mimi"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].shown, "minou") << "the text entered before";
    ASSERT_EQ(view.vocalChanges().size(), 1u) << "no second entry";
    EXPECT_EQ(view.vocalChanges()[0].spoken, "mimi");

    view.EditVocalChange(answer(std::nullopt));
    EXPECT_EQ(view.vocalChanges()[0].spoken, "mimi") << "a cancel changes nothing";

    view.SetSelStart(3);  // the space between "un" and "chat"
    view.EditVocalChange(answer("rien"));
    // The three are "minou", "mimi" and the cancelled prompt, which was shown too; the space adds
    // none.
    EXPECT_EQ(asked.size(), 3u) << "no word and no selection: no prompt";
    EXPECT_EQ(view.vocalChanges().size(), 1u);

    EXPECT_FALSE(view.modified()) << "the command does not mark the document modified";
    EXPECT_EQ(program.journal.Size(), journalSize) << "and records no undo step";
}

}  // namespace

namespace {

// Shared edges count as covered, so a rectangle covers itself.
bool Covers(const platform::Rect& outer, const platform::Rect& inner)
{
    return outer.left <= inner.left && outer.right >= inner.right && outer.top <= inner.top && outer.bottom >= inner.bottom;
}

}  // namespace

// A fresh scan from a chosen start stands for a moment on the character at the start (the
// break before the chosen word): a paint at that moment gives it the scan colour, and it is
// repainted once the first segment is shown, not left coloured.
TEST_F(ReadingTest, TheCharacterBeforeAChosenStartIsNotLeftInTheScanColour)
{
    Given("un deux trois\r");
    // Position 5 is inside "deux", 4..7, so the start becomes 3, the space before the word. That
    // space is the character that must not stay coloured.
    view.SetReadingStart(5);
    ASSERT_EQ(view.readingStart(), 3);
    const platform::Rect before = view.CharRect(3);
    std::size_t sentinel = 0;
    // Stays -1 if the moment looked for below never comes; the check after the scan then fails
    // instead of passing on nothing.
    int fullAtSentinel = -1;
    view.SetOnReadingStateChanged([&](TEditeur& v) {
        if (v.scanning() && v.segFirst() == 3 && v.segLast() == 3) {
            // Noted while the scan stands on 3..3, so that only repaints made after this moment
            // count, not those that brought the colour there.
            sentinel = host.repaintedRects.size();
            fullAtSentinel = host.fullRepaints;
        }
    });
    view.StartStopReading();
    ASSERT_GE(fullAtSentinel, 0);
    EXPECT_EQ(speech.Texts().front(), "deux");
    // Either kind of repaint will do: the whole view, or one rectangle that covers the character.
    bool repainted = host.fullRepaints > fullAtSentinel;
    for (std::size_t k = sentinel; k < host.repaintedRects.size(); ++k) repainted |= Covers(host.repaintedRects[k], before);
    EXPECT_TRUE(repainted) << "the character at the reading start is painted again without the scan colour";
}

// Rewriting shows the whole text once a scan is stopped; resumed, what follows the segment
// is hidden again at once, not only as the next segments are painted.
TEST_F(ReadingTest, ResumingWithRewritingHidesTheRestOfTheTextAtOnce)
{
    Given("un deux trois\r");
    program.workOptions.rewriteText = true;
    // "un" is spoken from 0 to 20 ms, so the button at 10 stops the scan in the middle of the
    // first word, with the segment left at 1..2.
    At(10, [this] { view.StartStopReading(); });
    view.StartStopReading();
    ASSERT_FALSE(view.scanning());
    ASSERT_EQ(view.segFirst(), 1);
    const int fullAtStop = host.fullRepaints;
    std::string drawn;
    int fullAtResume = -1;
    view.SetOnReadingStateChanged([&](TEditeur& v) {
        // Looks only at the first notification with the scan running, which is the resume itself;
        // later ones come when more of the text may already show.
        if (fullAtResume >= 0 || !v.scanning()) return;
        // The count is taken before the painting below, so it holds only the repaints the view
        // asked for itself. The canvas is then emptied so that drawn has the text of this one
        // painting alone.
        fullAtResume = host.fullRepaints;
        host.canvas.ops.clear();
        v.PaintView();
        for (const auto& op : host.canvas.ops) {
            if (op.kind == platform::FixedCanvas::OpKind::Text) drawn += op.text;
        }
    });
    view.StartStopReading();
    EXPECT_GT(fullAtResume, fullAtStop) << "the whole view is repainted as the scan resumes";
    EXPECT_EQ(drawn, "un") << "up to the stopped segment, nothing after it";
}
