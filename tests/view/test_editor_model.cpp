/*
 * Checks the view's settings and their limits, its scrolling, its caret timer, the wait used
 * during a scan, and the separation of two views by the services they were given. A test host
 * stands in for the window and counts repaints, holds the timers and records what is drawn, so a
 * refused setting can be told by the absence of a repaint. State that a test needs is placed
 * directly into the view, without going through the setters under test. The wait tests run on a
 * fake pump whose tick moves without real time passing.
 */
#include "FakePump.h"
#include "ProgramSet.h"
#include "TestHost.h"
#include "view/Editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The order of the members matters: the view is built from the host and the program's services, so
// it must come after them, and it is destroyed before them.
struct ModelTest : ::testing::Test {
    ProgramSet program;
    TestHost host;
    TEditeur view{host, program.Services()};

    // A document whose base style is the host's fixed font (a space is 10 pixels wide).
    void GiveBaseStyle()
    {
        StyleEntry base;
        base.font = host.parentFont;
        base.color = view.backColor();
        AdoptChanged(view, [&](StoredView& s) {
            s.text = "ab\r";
            s.charStyles.clear();
            // Style 0 is the base style. With this entry present BaseFont() has something to
            // return and the word spacing gets a bound to be checked against.
            s.styles = {base};
        });
        host.fullRepaints = 0;  // the repaints counted are those after the set-up
    }
};

// A new view has no text and no style entry, which is why there is no base font and the caret is 0
// rather than a position from 1 up. It starts paused though no scan is running, so a test of the
// wait has to clear that flag first. The caret timer already exists but stays off until there is
// text.
TEST_F(ModelTest, StartsEmptyWithTheDocumentedSettings)
{
    EXPECT_EQ(view.backColor(), platform::clWhite);
    EXPECT_EQ(view.leftMargin(), 20);
    EXPECT_EQ(view.topMargin(), 20);
    EXPECT_EQ(view.zoom(), 1.0);
    EXPECT_EQ(view.lineSpacing(), 0);
    EXPECT_EQ(view.wordSpacing(), 0);
    EXPECT_TRUE(view.text().empty());
    EXPECT_TRUE(view.styles().empty());
    EXPECT_TRUE(view.cuts().empty());
    EXPECT_TRUE(view.vocalChanges().empty());
    EXPECT_TRUE(view.stopPoints().empty());
    EXPECT_EQ(view.workMode(), 0);
    EXPECT_FALSE(view.scanning());
    EXPECT_TRUE(view.scanPaused());
    EXPECT_FALSE(view.modified());
    EXPECT_FALSE(view.keysToView());
    EXPECT_FALSE(view.printing());
    EXPECT_FALSE(view.loadingSituation());
    EXPECT_EQ(view.segFirst(), 0);
    EXPECT_EQ(view.segLast(), 0);
    EXPECT_EQ(view.caret(), 0);
    EXPECT_EQ(view.BaseFont(), nullptr);
    EXPECT_EQ(view.inversionBitmap().width, 300);
    EXPECT_EQ(view.inversionBitmap().height, 200);
    EXPECT_EQ(view.inversionBitmap().fill, platform::clWhite);

    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0]->Interval(), 400);
    EXPECT_FALSE(host.timers[0]->Enabled());
}

TEST_F(ModelTest, ZoomStepsStopAtTheirBounds)
{
    // From 1.0, twelve steps of x 1.2 are accepted and the thirteenth is refused.
    for (int k = 1; k <= 12; ++k) {
        view.SetZoom(view.zoom() * 1.2);
        EXPECT_NEAR(view.zoom(), std::pow(1.2, k), 1e-9) << "step " << k;
    }
    EXPECT_NEAR(view.zoom(), 8.916, 1e-3);
    const int repaints = host.fullRepaints;
    view.SetZoom(view.zoom() * 1.2);
    EXPECT_NEAR(view.zoom(), 8.916, 1e-3);
    // Compared with the count taken just before the refused step, since the accepted steps may
    // have repainted.
    EXPECT_EQ(host.fullRepaints, repaints) << "a refused zoom requests no repaint";

    // Starts again from exactly 1.0, free of the rounding of twelve multiplications. Eight
    // divisions give 0.2326; a ninth would give 0.1938, which is refused.
    PlaceSettingsField(view, &ViewSettings::zoom, 1.0);
    for (int k = 1; k <= 8; ++k) view.SetZoom(view.zoom() / 1.2);
    EXPECT_NEAR(view.zoom(), 0.2326, 1e-4);
    view.SetZoom(view.zoom() / 1.2);
    EXPECT_NEAR(view.zoom(), 0.2326, 1e-4);
}

// The cases share one view without a reset, which works because each call must leave it as it was.
// The limits are themselves refused: zoom 10, zoom 0.2 and line spacing 50.
TEST_F(ModelTest, SettersIgnoreValuesOutOfRangeOrUnchanged)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        // Tells whether the call had an effect. Where the value set equals the present one, the
        // value can show nothing, so those rows return false and rely on the repaint count.
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {"zoom 10", [&] { view.SetZoom(10); }, [&] { return view.zoom() != 1.0; }},
        {"zoom 0.2", [&] { view.SetZoom(0.2); }, [&] { return view.zoom() != 1.0; }},
        {"zoom unchanged", [&] { view.SetZoom(1.0); }, [&] { return false; }},
        {"line spacing 50", [&] { view.SetLineSpacing(50); }, [&] { return view.lineSpacing() != 0; }},
        {"line spacing -1", [&] { view.SetLineSpacing(-1); }, [&] { return view.lineSpacing() != 0; }},
        {"line spacing unchanged", [&] { view.SetLineSpacing(0); }, [&] { return false; }},
        {"word spacing without a style table", [&] { view.SetWordSpacing(2); }, [&] { return view.wordSpacing() != 0; }},
        {"guides unchanged", [&] { view.SetGuidesVisible(false); }, [&] { return view.guidesVisible(); }},
        {"background unchanged", [&] { view.SetBackColor(platform::clWhite); }, [&] { return view.modified(); }},
    };
    for (const Case& c : cases) {
        const int repaints = host.fullRepaints;
        c.set();
        EXPECT_FALSE(c.changed()) << c.what;
        EXPECT_EQ(host.fullRepaints, repaints) << c.what << " requested a repaint";
    }

    // The largest line spacing accepted, just under the refused 50. It also shows that the setter
    // does work and does not merely refuse everything.
    view.SetLineSpacing(49);
    EXPECT_EQ(view.lineSpacing(), 49);
}

TEST_F(ModelTest, WordSpacingStaysBelowTwiceTheZoomedSpace)
{
    GiveBaseStyle();
    // A space of the base font is 10 pixels: the bound is 20 at zoom 1 and 2 x round(15) at 1.5.
    EXPECT_EQ(view.MaxWordSpacing(), 20);
    // The bound itself is excluded: 19 is taken, while 20 is refused and leaves 19 in place rather
    // than being clamped.
    view.SetWordSpacing(19);
    EXPECT_EQ(view.wordSpacing(), 19);
    view.SetWordSpacing(20);
    EXPECT_EQ(view.wordSpacing(), 19);
    // At 1.5 the space becomes 15 pixels, so the bound is 30 and 29 is accepted, a value that zoom
    // 1 would have refused.
    PlaceSettingsField(view, &ViewSettings::zoom, 1.5);
    EXPECT_EQ(view.MaxWordSpacing(), 30);
    view.SetWordSpacing(29);
    EXPECT_EQ(view.wordSpacing(), 29);
    view.SetWordSpacing(-1);
    EXPECT_EQ(view.wordSpacing(), 29);
    // The bound uses the base font at its own height, whatever font the canvas had.
    host.canvas.SetFontHeight(-40);
    PlaceSettingsField(view, &ViewSettings::zoom, 1.0);
    EXPECT_EQ(view.MaxWordSpacing(), 20);
}

// The two setters differ on purpose. The base font is changed without a repaint request or the
// modified flag, so the caller has to repaint; the background colour does both by itself. The
// exact counts rely on GiveBaseStyle having set the counter to zero.
TEST_F(ModelTest, BackColorMarksTheDocumentModifiedAndBaseFontDoesNot)
{
    GiveBaseStyle();
    platform::Font f = host.parentFont;
    f.name = "Liberation Serif";
    f.height = -40;
    f.style = platform::fsBold;
    view.SetBaseFont(f);
    EXPECT_FALSE(view.modified());
    EXPECT_EQ(host.fullRepaints, 0) << "the main window repaints after a base font change";
    ASSERT_NE(view.BaseFont(), nullptr);
    EXPECT_EQ(*view.BaseFont(), f);

    view.SetBackColor(platform::MakeColor(255, 255, 200));
    EXPECT_TRUE(view.modified());
    EXPECT_EQ(host.fullRepaints, 1);
    // The base style took its colour from the background when it was made, but as a copy: a later
    // background colour does not reach it.
    EXPECT_EQ(view.styles()[0].color, platform::clWhite) << "style entries keep their colour";
}

TEST_F(ModelTest, ScrollingMovesTheTopMarginTenPixelsAStep)
{
    // Connects the host to the view, so that a scroll position set on the host reaches the view's
    // top margin.
    host.view = &view;
    host.SetScrollPosition(3);
    // The margin starts at 20 and loses 10 for each step: 20 - 3 x 10 = -10. Position 500 is held
    // at 100 by the host, which gives 20 - 1000 = -980.
    EXPECT_EQ(view.topMargin(), -10);
    host.SetScrollPosition(500);
    EXPECT_EQ(host.scrollPosition, 100);
    EXPECT_EQ(view.topMargin(), 20 - 1000);
}

TEST_F(ModelTest, CaretTimerInvertsTheCaretOnlyWhileKeysGoToTheView)
{
    // The box is left, top, width and height, so the rectangle drawn below runs from 30, 40 to 30
    // + 3, 40 + 20.
    PlaceSelectionField(view, &Selection::caretBox, CaretBox{30, 40, 3, 20});
    platform::ManualTimer& timer = *host.timers.at(0);
    // The view is empty and so its timer is off; it is switched on by hand to try the tick alone.
    timer.SetEnabled(true);
    timer.Fire();
    EXPECT_TRUE(host.canvas.ops.empty()) << "without keysToView the caret does not blink";
    view.SetKeysToView(true);
    timer.Fire();
    ASSERT_EQ(host.canvas.ops.size(), 1u);
    const auto& op = host.canvas.ops[0];
    EXPECT_EQ(op.kind, platform::FixedCanvas::OpKind::Copy);
    // With XOR, drawing the same box a second time restores the pixels, so one operation serves to
    // show the caret and to hide it.
    EXPECT_EQ(op.copyMode, platform::CopyMode::Xor);
    EXPECT_EQ(op.rect, (platform::Rect{30, 40, 33, 60}));
}

TEST(WaitOrStop, WaitsTheWholeTimeWithoutSpinning)
{
    FakePump pump;
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    // A new view starts paused, and a paused scan ends the wait, so without this line no time
    // would pass.
    PlaceReadingField(view, &ReadingState::scanPaused, false);
    pump.tick = 5000;
    view.WaitOrStop(700);
    // One sleep for the whole time: nothing to do means no repeated polling.
    ASSERT_EQ(pump.waits.size(), 1u);
    EXPECT_EQ(pump.waits[0], 700u);
    EXPECT_EQ(pump.tick, 5700u);
}

// A wait of zero must neither sleep nor handle messages, as handling them could let a key change
// the scan's state in the middle of a step.
TEST(WaitOrStop, ReturnsAtOnceForZero)
{
    FakePump pump;
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    PlaceReadingField(view, &ReadingState::scanPaused, false);
    view.WaitOrStop(0);
    EXPECT_TRUE(pump.waits.empty());
    EXPECT_EQ(pump.processCalls, 0);
}

// The pause flag has to be looked at again after each round of messages. With a message every 100
// ms, the third round sets it and the wait of 10000 ends at tick 300.
TEST(WaitOrStop, EndsEarlyWhenTheScanIsPausedDuringTheWait)
{
    FakePump pump;
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    PlaceReadingField(view, &ReadingState::scanPaused, false);
    pump.step = 100;  // a message every 100 ms
    int rounds = 0;
    pump.onMessages = [&] {
        if (++rounds == 3) PlaceReadingField(view, &ReadingState::scanPaused, true);  // the space bar, pressed during the wait
    };
    view.WaitOrStop(10000);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(pump.tick, 300u);
}

// The tick is an unsigned 32-bit count that starts again from 0. After three rounds it reads 44,
// and 44 - 0xFFFFFF00 in unsigned arithmetic is still 300. Comparing with an end time worked out
// beforehand would fail: that end wraps to 744, which is already below the starting tick.
TEST(WaitOrStop, SurvivesTheTickCounterWrappingRound)
{
    FakePump pump;
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    PlaceReadingField(view, &ReadingState::scanPaused, false);
    pump.tick = 0xFFFFFF00u;  // 256 ms before the wrap
    pump.step = 100;
    view.WaitOrStop(1000);
    // Ten rounds of 100 ms: the elapsed time stays right across the wrap.
    EXPECT_EQ(pump.waits.size(), 10u);
    EXPECT_EQ(pump.tick, 0xFFFFFF00u + 1000u);
}

// The view reaches the program only through the services it was made with: two views made
// with two sets keep to their own journal, their own pause table and their own speech call.
TEST(ViewServices, EachViewUsesOnlyTheSetItWasMadeWith)
{
    ProgramSet first, second;
    second.punctuationPauses.pauseComma = 9;
    TestHost firstHost, secondHost;
    TEditeur a(firstHost, first.Services());
    TEditeur b(secondHost, second.Services());
    for (TEditeur* v : {&a, &b}) {
        v->SetText("un, deux\r");
        // Position 4 is just after the comma, so the pause of the new cut comes from the comma
        // entry of the view's own table.
        v->SetCaret(4);
        v->SetCutAtCaret(true);
        ASSERT_EQ(v->cuts().size(), 1u);
    }
    EXPECT_EQ(a.cuts()[0].pause, 2) << "the first set's pause after a comma";
    EXPECT_EQ(b.cuts()[0].pause, 9) << "the second set's pause after a comma";

    // Taken before the edit, because the second journal already holds what the set-up of its own
    // view put there.
    const auto secondJournal = second.journal.Size();
    a.HandleKeyPress('x');
    EXPECT_EQ(a.text(), "un,x deux\r");
    EXPECT_EQ(second.journal.Size(), secondJournal) << "an edit of one view writes into its own journal only";
    // Two steps are needed, in reverse order: the first undo removes the typed x, the second
    // removes the cut made before it.
    a.Undo();
    a.Undo();
    EXPECT_EQ(a.text(), "un, deux\r");
    EXPECT_TRUE(a.cuts().empty()) << "the first journal undid the first view's cut";
    // The second view's cut must survive the undo in the first view, which it would not if they
    // shared a journal.
    ASSERT_EQ(b.cuts().size(), 1u);

    second.speech.speaking = true;  // a speech of the second set under way
    EXPECT_TRUE(b.Services().speech.Speaking());
    EXPECT_FALSE(a.Services().speech.Speaking());
}

}  // namespace
