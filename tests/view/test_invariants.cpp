// TEditeur::CheckInvariants: silent on the states the view's operations make, and naming each
// rule that a state breaks.
#include "ViewFixture.h"
#include "platform/Keys.h"

#include <functional>

namespace {

using Invariants = ViewFixture;

// One view goes through these steps without being reset, so every check also covers what the
// earlier steps left behind. An empty report means that no rule is broken.
TEST_F(Invariants, StatesTheOperationsMakeHoldEveryRule)
{
    EXPECT_EQ(view.CheckInvariants(), "") << "before any text";
    view.SetText("");
    EXPECT_EQ(view.CheckInvariants(), "") << "an empty text";
    Given("Le chat dort. Il r\xEAve.\rFin\r", 5);
    view.SetCutAtCaret(true);
    view.CutSentences();
    view.SetSelStart(4);
    view.SetSelLength(6);
    view.ApplyHighlight(4, 9, platform::MakeColor(255, 255, 0));
    EXPECT_EQ(view.CheckInvariants(), "");
    // The Delete takes out the six characters selected at 4, so the caret, the cuts and the
    // coloured range 4..9 all have to follow the shorter text.
    Key(platform::VK_DELETE);
    Type("xyz");
    EXPECT_EQ(view.CheckInvariants(), "") << "after edits that the line table followed";
    // Length() is the place of the final CR, so the Delete takes that CR and leaves the caret at
    // Length() + 1. That place is allowed only when no CR closes the text: the first row of the
    // next test refuses it.
    view.SetCaret(view.Length());
    Key(platform::VK_DELETE);
    EXPECT_EQ(view.CheckInvariants(), "") << "the caret after the last character once the final CR is gone";
    // The text has fewer than thirty characters, so 40..45 lies wholly outside it. This passes
    // because no scan is on; the row with stop point 2..99 turns one on and must be reported.
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{40, 45}});
    EXPECT_EQ(view.CheckInvariants(), "") << "stop points kept by a document, outside any scan";
}

TEST_F(Invariants, EachBrokenRuleIsNamed)
{
    const struct {
        const char* checks;
        std::function<void(TEditeur&)> breakIt;
        // A piece of the expected report, searched for as a substring, so a row still passes if
        // its state breaks other rules too.
        const char* named;
    } rows[] = {
        {"the caret past the closing CR", [](TEditeur& v) { PlaceSelectionField(v, &Selection::caret, v.Length() + 1); }, "caret"},
        {"the caret before the first character", [](TEditeur& v) { PlaceSelectionField(v, &Selection::caret, 0); }, "caret"},
        {"a selection past the text's end", [](TEditeur& v) { PlaceSelectionField(v, &Selection::selStart, 3); PlaceSelectionField(v, &Selection::selLength, v.Length()); }, "selection"},
        // No operation makes these cuts and the adoption takes only checked documents: the document's primitives.
        {"two cuts at one place", [](TEditeur& v) { DocumentAccess::Of(v).AddCut({3, 1, 1, 2}); DocumentAccess::Of(v).AddCut({3, 1, 1, 2}); }, "two cuts at 3"},
        {"a cut outside the text", [](TEditeur& v) { DocumentAccess::Of(v).AddCut({v.Length() + 2, 1, 1, 2}); }, "cut at"},
        {"a negative pause", [](TEditeur& v) { DocumentAccess::Of(v).AddCut({4, 1, 1, -1}); }, "pause -1"},
        {"a scan in preparation mode", [](TEditeur& v) { PlaceReadingField(v, &ReadingState::scanning, true); }, "a scan in preparation mode"},
        {"a segment in preparation mode", [](TEditeur& v) { PlaceReadingField(v, &ReadingState::segFirst, 1); PlaceReadingField(v, &ReadingState::segLast, 3); }, "segment 1..3"},
        {"a stop point past the text during a scan", [](TEditeur& v) { PlaceReadingField(v, &ReadingState::workMode, 1); PlaceReadingField(v, &ReadingState::scanning, true); PlaceReadingField(v, &ReadingState::stopPoints, std::vector<StopPoint>{{2, 99}}); }, "stop point 2..99"},
        {"an unknown mode", [](TEditeur& v) { PlaceReadingField(v, &ReadingState::workMode, 2); }, "work mode 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checks);
        // The rows share one view. The mode, stop points and scan that a row forced are put back
        // before the next text is loaded, and the ASSERT below then proves that the start breaks
        // no rule.
        PlaceReadingField(view, &ReadingState::workMode, 0);
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{});
        PlaceReadingField(view, &ReadingState::scanning, false);
        Given("abc def\r", 2);
        ASSERT_EQ(view.CheckInvariants(), "");
        row.breakIt(view);
        EXPECT_NE(view.CheckInvariants().find(row.named), std::string::npos) << view.CheckInvariants();
        // The segment and the selection length forced by a row are cleared here, before the next
        // row sets its mode and loads its text.
        PlaceReadingField(view, &ReadingState::segFirst, 0);
        PlaceReadingField(view, &ReadingState::segLast, 0);
        PlaceSelectionField(view, &Selection::selLength, 0);
    }
}

}  // namespace
