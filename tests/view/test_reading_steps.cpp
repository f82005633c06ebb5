// The steps of a whole reading (what the sound export synthesises) against the scan loop
// itself: on a clock that moves only when the program waits, a scan from the text's start
// speaks the steps' texts in the same order, and waits each step's pause between them.
#include "FakePump.h"
#include "ProgramSet.h"
#include "ScriptedSpeech.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ReadingStepsTest : ::testing::Test {
    ReadingStepsTest() { host.view = &view; }

    FakePump pump;
    ProgramSet program;
    ScriptedSpeech speech;
    TestHost host;
    TEditeur view{host, ViewServices{program.journal, program.workOptions, program.punctuationPauses, speech}};
};

struct CutAt {
    int position;
    int pause;
};

struct Change {
    int position;
    std::string spoken;
};

TEST_F(ReadingStepsTest, TheStepsAreWhatTheScanSpeaksAndWaits)
{
    using Steps = std::vector<std::pair<std::string, std::uint32_t>>;
    struct Case {
        const char* what;
        std::string text;
        std::vector<CutAt> cuts;
        std::vector<Change> changes;
        int pauseUnit;
        Steps expected;  // spoken text, pause in ms
    };
    // "Le chat dort. Il r\xEAve.\rFin.\r": cut at 15 before "Il", at 24 after the CR.
    const std::vector<Case> cases = {
        {"cuts: each segment then its pause, units times pauseUnit times 100 ms; the last waits nothing",
         "Le chat dort. Il r\xEAve.\rFin.\r", {{15, 3}, {24, 10}}, {}, 2,
         {{"Le chat dort. ", 600}, {"Il r\xEAve.\r", 2000}, {"Fin.\r", 0}}},
        {"a cut of no pause waits nothing", "Un. Deux.\r", {{5, 0}}, {}, 4, {{"Un. ", 0}, {"Deux.\r", 0}}},
        {"word by word: words without pauses, the change spoken for its word", "un chat noir\r", {}, {{4, "minou"}}, 1,
         {{"un", 0}, {"minou", 0}, {"noir", 0}}},
        {"word by word: an empty change is a silent step", "un chat noir\r", {}, {{4, ""}}, 1,
         {{"un", 0}, {"", 0}, {"noir", 0}}},
        {"with a cut the change plays no part", "un chat noir\r", {{8, 2}}, {{4, "minou"}}, 1,
         {{"un chat", 200}, {" noir\r", 0}}},
        {"a text of breaks only has no step", " - \r", {}, {}, 1, {}},
    };
    for (const Case& c : cases) {
        view.SetWorkMode(0);
        view.SetText(c.text);
        for (const Change& change : c.changes) {
            view.SetSelStart(change.position);
            view.EditVocalChange([&](const platform::Rect&, const std::string&) { return std::optional<std::string>(change.spoken); });
        }
        for (const CutAt& cut : c.cuts) {
            view.SetCaret(cut.position);
            view.SetCutAtCaret(true);
            view.SetCutPauseAtCaret(cut.pause);
        }
        program.workOptions.pauseUnit = c.pauseUnit;
        view.SetWorkMode(1);

        Steps steps;
        for (const ReadingStep& step : view.ReadingSteps()) steps.emplace_back(step.spoken, step.pauseMs);
        EXPECT_EQ(steps, c.expected) << c.what;

        // The scan from the start: what it speaks, and the time between one speech and the next.
        speech.spoken.clear();
        view.StartStopReading();
        Steps scanned;
        for (std::size_t i = 0; i < speech.spoken.size(); ++i) {
            const bool last = i + 1 == speech.spoken.size();
            scanned.emplace_back(speech.spoken[i].text, last ? 0 : speech.spoken[i + 1].start - speech.spoken[i].end);
        }
        // A silent step speaks nothing: its pause joins that of the step before it.
        Steps heard;
        for (const auto& [text, pause] : steps) {
            if (!text.empty()) heard.emplace_back(text, pause);
            else if (!heard.empty()) heard.back().second += pause;
        }
        EXPECT_EQ(scanned, heard) << c.what;
        view.SetWorkMode(0);
    }
}

}  // namespace
