#include "LayoutFixture.h"

#include <cmath>

using platform::BrushStyle;
using platform::FixedCanvas;
using platform::Rect;
using Op = platform::FixedCanvas::Op;
using Kind = platform::FixedCanvas::OpKind;

namespace {

constexpr platform::Color kGreen = platform::MakeColor(0, 160, 0);

struct PaintTest : LayoutFixture {
    // Clearing the record first makes the result hold one paint alone, so a test can change a
    // setting and paint again without old operations mixed in. The list is returned by value, so a
    // result that a test keeps is untouched when a later call clears the canvas.
    std::vector<Op> Paint()
    {
        host.canvas.ops.clear();
        view.PaintView();
        return host.canvas.ops;
    }
    // The order of drawing is kept, and the tests depend on it: texts[1] or copies[1] means the
    // second operation of that kind to reach the canvas.
    static std::vector<Op> Only(const std::vector<Op>& ops, Kind kind)
    {
        std::vector<Op> out;
        for (const Op& op : ops) {
            if (op.kind == kind) out.push_back(op);
        }
        return out;
    }
    // Frames, underlines and the reading marker are recorded alike as lines, so the pen's colour
    // is what tells them apart: green for the styled passages, red for the marker.
    static std::vector<Op> LinesIn(const std::vector<Op>& ops, platform::Color color)
    {
        std::vector<Op> out;
        for (const Op& op : ops) {
            if (op.kind == Kind::Line && op.pen.color == color) out.push_back(op);
        }
        return out;
    }
    // The caret goes to 0, which is no character position because characters count from 1.
    void WorkMode()
    {
        PlaceReadingField(view, &ReadingState::workMode, 1);
        PlaceSelectionField(view, &Selection::caret, 0);
    }
};

TEST_F(PaintTest, HighlightIsContinuousWithoutWordSpacingAndStopsAtSpacesWithIt)
{
    const int marked = AddStyle(-20, kGreen, /*highlight=*/true);
    Doc("ab cd\r");
    // The range is first and last character, both included: 1 to 5 covers "ab cd" and leaves the
    // CR unstyled.
    Style(1, 5, marked);

    auto texts = Only(Paint(), Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ab cd");
    // Five characters of 10 pixels make a single run from 20 to 70. The highlight is the solid
    // brush of the text operation itself, so it covers the space along with the letters.
    EXPECT_EQ(texts[0].rect, (Rect{20, 20, 70, 40}));
    EXPECT_EQ(texts[0].brush, (platform::Brush{kGreen, BrushStyle::Solid}));

    // Word spacing breaks the run at the space. "ab" ends at 40, the space takes 14 pixels, and
    // "cd" starts at 54, which leaves 40 to 54 without highlight.
    PlaceSettingsField(view, &ViewSettings::wordSpacing, 4);
    texts = Only(Paint(), Kind::Text);
    ASSERT_EQ(texts.size(), 2u) << "the space is not drawn, so nothing fills its place";
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[0].rect, (Rect{20, 20, 40, 40}));
    EXPECT_EQ(texts[1].text, "cd");
    EXPECT_EQ(texts[1].rect, (Rect{54, 20, 74, 40})) << "a space of 10 + 4 pixels";
    EXPECT_EQ(texts[1].brush.style, BrushStyle::Solid);
}

TEST_F(PaintTest, FramesAreDrawnPerLineAndPerRun)
{
    const int framed = AddStyle(-20, kGreen, false, false, /*frame=*/true);
    Doc("abcd efgh\r");
    Style(1, 9, framed);
    auto frame = LinesIn(Paint(), kGreen);
    // Line 1 holds "abcd " (x 20..70, bottom 40), line 2 "efgh" (x 20..60, bottom 60).
    ASSERT_EQ(frame.size(), 8u) << "two rectangles of four lines";
    const Rect expected[] = {{20, 38, 70, 38}, {70, 38, 70, 20}, {70, 20, 20, 20}, {20, 20, 20, 38},
                             {20, 58, 60, 58}, {60, 58, 60, 40}, {60, 40, 20, 40}, {20, 40, 20, 58}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(frame[k].rect, expected[k]) << "segment " << k;
        EXPECT_EQ(frame[k].pen.width, 2);
    }

    // The passage changes font in its middle: one rectangle per font.
    const int framedBig = AddStyle(-30, kGreen, false, false, true);
    Doc("abcd\r");
    Style(1, 2, framed);
    Style(3, 4, framedBig);
    frame = LinesIn(Paint(), kGreen);
    ASSERT_EQ(frame.size(), 8u);
    // Indexes follow the bottom, right, top, left order: 0 and 2 are the bottom and top of the
    // small run, 6 is the top of the big one. The small run is 20 high and aligned to the bottom,
    // so its top is 50 - 20 = 30.
    EXPECT_EQ(frame[0].rect, (Rect{20, 48, 40, 48})) << "both runs sit on the line's bottom, 50";
    EXPECT_EQ(frame[2].rect, (Rect{40, 30, 20, 30})) << "the small run's top";
    EXPECT_EQ(frame[6].rect, (Rect{70, 20, 40, 20})) << "the big run's top";
}

TEST_F(PaintTest, UnderlineTakesTheEntrysColourAndStaysOnItsOwnLine)
{
    const int style = AddStyle(-20, kGreen, /*highlight=*/true, /*underline=*/true);
    Doc("abcd efgh\r");
    Style(1, 9, style);
    PlaceSettingsField(view, &ViewSettings::lineSpacing, 20);
    const auto ops = Paint();
    const auto underlines = LinesIn(ops, kGreen);
    ASSERT_EQ(underlines.size(), 2u);
    EXPECT_EQ(underlines[0].rect, (Rect{20, 38, 70, 38})) << "2 pixels above the bottom of line 1";
    EXPECT_EQ(underlines[1].rect, (Rect{20, 78, 60, 78})) << "line 2 starts at 60, after the 20-pixel gap";
    for (const Op& text : Only(ops, Kind::Text)) EXPECT_EQ(text.brush.color, kGreen);
}

TEST_F(PaintTest, SelectionAndCaretAreInvertedWhereTheLayoutPutsThem)
{
    Doc("abcd efgh\r");
    // Character 2 starts at x 30 and three characters reach to 60. The caret stands on character
    // 5, the space, whose left edge is that same 60, so the two inverted boxes touch without
    // overlapping.
    PlaceSelectionField(view, &Selection::selStart, 2);
    PlaceSelectionField(view, &Selection::selLength, 3);  // "bcd"
    PlaceSelectionField(view, &Selection::caret, 5);
    auto copies = Only(Paint(), Kind::Copy);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].rect, (Rect{30, 20, 60, 38})) << "selection: the run's box without its bottom 2 pixels";
    EXPECT_EQ(copies[0].copyMode, platform::CopyMode::Xor);
    EXPECT_EQ(copies[1].rect, (Rect{60, 20, 62, 40})) << "caret: M is 10 wide, 10 div 8 + 1 = 2";

    struct Case {
        const char* text;
        int caret;
        const char* what;
    };
    const Case cases[] = {
        {"ab\r\rcd\r", 4, "on the second of two line ends"},
        {"ab\r\r\rcd\r", 5, "on an empty line"},
        {"abcd efgh\r", 10, "on the closing CR"},
    };
    // Without a selection the caret is the one copy operation left, which is what the size check
    // in the loop counts on.
    PlaceSelectionField(view, &Selection::selLength, 0);
    for (const Case& c : cases) {
        Doc(c.text);
        PlaceSelectionField(view, &Selection::caret, c.caret);
        copies = Only(Paint(), Kind::Copy);
        const Rect r = view.CharRect(c.caret);
        ASSERT_EQ(copies.size(), 1u) << c.what;
        // The caret is measured up from the bottom of the character's box and not down from its
        // top, so it stays 20 pixels high even where the box has another height, as the box of a
        // line end may.
        EXPECT_EQ(copies[0].rect, (Rect{r.left, r.bottom - 20, r.left + 2, r.bottom})) << c.what;
    }

    // An empty text shows the caret where typing begins.
    Doc("");
    PlaceSelectionField(view, &Selection::caret, 1);
    copies = Only(Paint(), Kind::Copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rect, (Rect{20, 20, 22, 40}));
}

TEST_F(PaintTest, TheLastLineIsDrawnWithOrWithoutTheClosingCRAndTheCaretStandsAfterIt)
{
    // Lines 20 pixels high with a gap of 10: line 1 from 20 to 40, line 2 from 50 to 70.
    PlaceSettingsField(view, &ViewSettings::lineSpacing, 10);
    struct Line {
        std::string text;
        Rect rect;
        bool operator==(const Line&) const = default;
    };
    struct Case {
        const char* text;
        int caret;  // after the last character
        std::vector<Line> drawn;
        Rect caretBox;
        const char* what;
    };
    const Case cases[] = {
        {"ab\rc", 5, {{"ab", {20, 20, 40, 40}}, {"c", {20, 50, 30, 70}}}, {30, 50, 32, 70}, "a last line of one character"},
        {"ab\rcd", 6, {{"ab", {20, 20, 40, 40}}, {"cd", {20, 50, 40, 70}}}, {40, 50, 42, 70}, "of two characters"},
        {"ab\rc\r", 5, {{"ab", {20, 20, 40, 40}}, {"c", {20, 50, 30, 70}}}, {30, 50, 32, 70}, "one character and the closing CR"},
        {"ab\rcd\r", 6, {{"ab", {20, 20, 40, 40}}, {"cd", {20, 50, 40, 70}}}, {40, 50, 42, 70}, "two and the closing CR"},
        {"c", 2, {{"c", {20, 20, 30, 40}}}, {30, 20, 32, 40}, "a text of one character"},
        {"ab\r\rc", 6, {{"ab", {20, 20, 40, 40}}, {"c", {20, 50, 30, 70}}}, {30, 50, 32, 70}, "after two line ends"},
        {"ab\r\r\rc", 7, {{"ab", {20, 20, 40, 40}}, {"c", {20, 60, 30, 80}}}, {30, 60, 32, 80}, "after an empty line"},
        {"abcdefg c", 10, {{"abcdefg ", {20, 20, 100, 40}}, {"c", {20, 50, 30, 70}}}, {30, 50, 32, 70},
         "after a line broken at a space"},
        {"abcdefghi", 10, {{"abcdefgh", {20, 20, 100, 40}}, {"i", {20, 50, 30, 70}}}, {30, 50, 32, 70},
         "a last character that does not fit on its word's line"},
    };
    // Both layout paths must give the same drawing, so they run through one table of expected
    // values. The path is set after the text and caret of the case are in place and just before
    // painting.
    for (const LayoutPath path : {LayoutPath::LineTable, LayoutPath::PlainWalk}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (path == LayoutPath::PlainWalk ? " (plain walk)" : "");
            Doc(c.text);
            PlaceSelectionField(view, &Selection::caret, c.caret);
            view.SetLayoutPath(path);
            const auto ops = Paint();
            std::vector<Line> drawn;
            for (const Op& op : Only(ops, Kind::Text)) drawn.push_back({op.text, op.rect});
            EXPECT_EQ(drawn, c.drawn) << what;
            const auto copies = Only(ops, Kind::Copy);
            ASSERT_EQ(copies.size(), 1u) << what;
            EXPECT_EQ(copies[0].rect, c.caretBox) << what;
        }
    }
}

TEST_F(PaintTest, CutMarksInPreparationAndTheReadingMarkerInWorkMode)
{
    Doc("abcd efgh\r");
    AdoptChanged(view, [](StoredView& s) { s.cuts = {{6, 2, 20, 2}}; });
    PlaceReadingField(view, &ReadingState::markerRect, platform::Rect{20, 40, 30, 60});
    PlaceSettingsField(view, &ViewSettings::zoom, 1.0);
    auto ops = Paint();
    auto marks = Only(ops, Kind::Rectangle);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].rect, (Rect{20, 40, 22, 60})) << "at the left edge of the cut's character, from its line's top";
    EXPECT_EQ(marks[0].brush.color, platform::MakeColor(255, 0, 0));
    EXPECT_TRUE(LinesIn(ops, platform::MakeColor(255, 0, 0)).empty()) << "no reading marker in preparation mode";

    // The cut and the marker rectangle stay as placed and just the mode changes, so the second
    // paint shows that the mode alone decides which of the two marks appears.
    WorkMode();
    ops = Paint();
    EXPECT_TRUE(Only(ops, Kind::Rectangle).empty()) << "no cut marks in work mode";
    EXPECT_TRUE(Only(ops, Kind::Copy).empty()) << "no caret in work mode";
    const auto arrow = LinesIn(ops, platform::MakeColor(255, 0, 0));
    // left 21, base 58, w 8, a = 20 div 6 = 3, half 1: the shaft and two barbs.
    ASSERT_EQ(arrow.size(), 3u);
    // The tip is at 21 + 8 = 29 and the shaft at 58 - 1 = 57. The barbs run back 3 pixels to x 26
    // and end at 58 - 3 = 55 and at the base, 58.
    EXPECT_EQ(arrow[0].rect, (Rect{21, 57, 29, 57}));
    EXPECT_EQ(arrow[1].rect, (Rect{29, 57, 26, 55}));
    EXPECT_EQ(arrow[2].rect, (Rect{29, 57, 26, 58}));
}

TEST_F(PaintTest, RewritingShowsTheTextOnlyUpToTheSegment)
{
    Doc("abcd efgh ijkl\r");
    WorkMode();
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, 6);
    PlaceReadingField(view, &ReadingState::segLast, 8);
    program.workOptions.rewriteText = true;
    auto texts = Only(Paint(), Kind::Text);
    ASSERT_EQ(texts.size(), 2u) << "line 3 is blank";
    EXPECT_EQ(texts[0].text, "abcd ");
    EXPECT_EQ(texts[1].text, "efg") << "the current line ends with the segment";
    EXPECT_EQ(texts[1].brush, (platform::Brush{program.workOptions.scanColor, BrushStyle::Solid}));

    program.workOptions.rewriteText = false;
    texts = Only(Paint(), Kind::Text);
    EXPECT_EQ(texts.size(), 4u) << "without rewriting everything is drawn: abcd, efg, h, ijkl";
}

TEST_F(PaintTest, AStopPointInTheSegmentIsDrawnInTheSuspensionColour)
{
    Doc("abcd efgh ijkl\r");
    WorkMode();
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, 6);
    PlaceReadingField(view, &ReadingState::segLast, 9);
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{6, 7}});
    const WorkOptions& options = program.workOptions;
    const auto ops = Paint();
    std::vector<std::pair<std::string, platform::Color>> line2;
    for (const Op& op : Only(ops, Kind::Text)) {
        // Text without a solid brush is recorded as colour 0, so the unfilled space after the
        // segment can be compared in the same list as the coloured runs.
        if (op.rect.top == 40) line2.emplace_back(op.text, op.brush.style == BrushStyle::Solid ? op.brush.color : 0);
    }
    const std::vector<std::pair<std::string, platform::Color>> expected = {
        {"ef", options.suspendColor}, {"gh", options.scanColor}, {" ", 0}, {"ef", options.suspendColor}};
    // The first "ef" comes from the pass over the line and the last from the pass over the stop
    // points. The order matters: the stop point has to come after the text to end up on top.
    EXPECT_EQ(line2, expected) << "the stop point is painted over again after the text";
    bool filled = false;
    for (const Op& op : Only(ops, Kind::FillRect)) {
        if (op.rect == Rect{20, 40, 40, 60} && op.brush.color == options.suspendColor) filled = true;
    }
    EXPECT_TRUE(filled);
}

TEST_F(PaintTest, PointerReadingFadesTheOtherLines)
{
    Doc("abcd efgh ijkl\r");
    WorkMode();
    program.workOptions.readingMode = 1;
    PlaceReadingField(view, &ReadingState::hoverSuspended, false);
    PlaceReadingField(view, &ReadingState::hoverLineTop, 40);  // line 2 chosen
    PlaceReadingField(view, &ReadingState::hoverLineBottom, 60);
    struct Case {
        int occultation;
        platform::Color other;
    };
    // Occultation runs from 0 to 20 as a share of the way to white. At 8 a black letter becomes
    // 255 x 8 / 20 = 102 in each channel, and at 20 it vanishes into white.
    const Case cases[] = {
        {0, platform::clBlack},
        {8, platform::MakeColor(102, 102, 102)},
        {20, platform::clWhite},
    };
    for (const Case& c : cases) {
        program.workOptions.occultation = c.occultation;
        for (const Op& op : Only(Paint(), Kind::Text)) {
            const bool chosen = op.rect.top == 40;
            EXPECT_EQ(op.font.color, chosen ? platform::clBlack : c.other)
                << "occultation " << c.occultation << ", '" << op.text << "'";
        }
    }
    PlaceReadingField(view, &ReadingState::hoverSuspended, true);
    for (const Op& op : Only(Paint(), Kind::Text)) EXPECT_EQ(op.font.color, platform::clBlack) << "suspended: no fading";
}

TEST_F(PaintTest, FadeColorMixesTowardTheTargetAndStaysInRange)
{
    struct Case {
        int occultation;
        platform::Color font, target, expected;
    };
    // Each channel is mixed by itself. At 10 of 20 the mix is half and half: 0 toward 255 gives
    // 127.5, rounded to 128, 100 toward 0 gives 50, and 255 toward 255 stays. Values outside 0 to
    // 20 act like the nearest end, so 60 gives the target and -5 the font's own colour.
    const Case cases[] = {
        {0, platform::MakeColor(10, 20, 30), platform::clWhite, platform::MakeColor(10, 20, 30)},
        {10, platform::MakeColor(0, 100, 255), platform::MakeColor(255, 0, 255), platform::MakeColor(128, 50, 255)},
        {20, platform::clBlack, platform::MakeColor(1, 2, 3), platform::MakeColor(1, 2, 3)},
        {60, platform::clBlack, platform::clWhite, platform::clWhite},  // read from a file as stored
        {-5, platform::clBlack, platform::clWhite, platform::clBlack},
        {20, platform::clWindowText, platform::clWindow, platform::clWhite},  // system colours resolved
    };
    for (const Case& c : cases) {
        program.workOptions.occultation = c.occultation;
        EXPECT_EQ(view.FadeColor(c.font, c.target), c.expected) << "occultation " << c.occultation;
    }
}

TEST_F(PaintTest, GuidesAndBackgroundFillTheView)
{
    Doc("ab\r");
    PlaceSettingsField(view, &ViewSettings::guidesVisible, true);
    PlaceSettingsField(view, &ViewSettings::zoom, std::pow(1.2, 3));  // margin round(34.56) = 35
    const auto fills = Only(Paint(), Kind::FillRect);
    ASSERT_GE(fills.size(), 3u);
    // The background must be the first fill, since it covers the whole view and would wipe out the
    // guides if it came later. Both guides are 32 pixels wide, which ends them 3 pixels short of
    // the text margin of 35.
    EXPECT_EQ(fills[0].rect, (Rect{0, 0, 140, 400}));
    EXPECT_EQ(fills[1].rect, (Rect{0, 0, 32, 400}));
    EXPECT_EQ(fills[1].brush.color, platform::MakeColor(0, 255, 0));
    EXPECT_EQ(fills[2].rect, (Rect{108, 0, 140, 400}));
    EXPECT_EQ(fills[2].brush.color, platform::MakeColor(255, 0, 0));
}

TEST_F(PaintTest, MarkStopPointsAddsOnePerLineAndRemovesThem)
{
    Doc("abcd efgh ijkl\r");
    WorkMode();
    view.MarkStopPoints(true, 3, 12);
    // The range is split where the lines break: "abcd " is 1 to 5, "efgh " is 6 to 10, and "ijkl"
    // starts at 11. Only the first and last pieces are cut short by the range, and each piece asks
    // for a repaint of its own box.
    const std::vector<StopPoint> expected = {{3, 5}, {6, 10}, {11, 12}};
    EXPECT_EQ(view.stopPoints(), expected);
    const std::vector<Rect> rects = {{40, 20, 70, 40}, {20, 40, 70, 60}, {20, 60, 40, 80}};
    EXPECT_EQ(host.repaintedRects, rects);
    EXPECT_TRUE(view.IsInStopPoint(8));
    EXPECT_FALSE(view.IsInStopPoint(13));

    view.MarkStopPoints(false, 3, 12);
    EXPECT_TRUE(view.stopPoints().empty());

    program.workOptions.rewriteText = true;
    view.MarkStopPoints(true, 3, 12);
    EXPECT_TRUE(view.stopPoints().empty()) << "while rewriting only with highlightLastWord";
    program.workOptions.highlightLastWord = true;
    view.MarkStopPoints(true, 3, 4);
    EXPECT_EQ(view.stopPoints(), (std::vector<StopPoint>{{3, 4}}));
}

}  // namespace

namespace {

// The fills of one colour, in the order drawn.
std::vector<Rect> FillsIn(const std::vector<Op>& ops, platform::Color color)
{
    std::vector<Rect> out;
    for (const Op& op : ops) {
        // The style is tested along with the colour because a brush can carry a colour without
        // filling.
        if (op.kind == Kind::FillRect && op.brush.style == BrushStyle::Solid && op.brush.color == color) out.push_back(op.rect);
    }
    return out;
}

}  // namespace

// With word spacing the spaces are not drawn; the segment's colour and the stop point's are
// still one band over the passage, spaces included, where a highlight stops at each space.
TEST_F(PaintTest, TheScanColourIsOneBandOverTheSegmentSpacesIncluded)
{
    Doc("ab cd ef\r");
    WorkMode();
    PlaceSettingsField(view, &ViewSettings::wordSpacing, 4);
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, 1);
    PlaceReadingField(view, &ReadingState::segLast, 5);  // "ab cd"
    const WorkOptions& options = program.workOptions;
    // "ab" 20..40, a space of 14, "cd" 54..74, then " ef" outside the segment.
    EXPECT_EQ(FillsIn(Paint(), options.scanColor), (std::vector<Rect>{{20, 20, 74, 40}}));
    PlaceSettingsField(view, &ViewSettings::wordSpacing, 0);
    EXPECT_TRUE(FillsIn(Paint(), options.scanColor).empty()) << "without word spacing the text's own background does it";
}

// A stop point over the teacher's highlight: the highlight stays, the stop point's colour is a
// band along the bottom of the line; elsewhere the stop point is filled as before.
TEST_F(PaintTest, AStopPointOverAHighlightKeepsItAndShowsAsABandUnderTheLine)
{
    const int marked = AddStyle(-20, kGreen, /*highlight=*/true);
    Doc("abcd efgh\r");
    Style(1, 2, marked);  // "ab" highlighted
    WorkMode();
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, 1);
    PlaceReadingField(view, &ReadingState::segLast, 4);
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 4}});
    const WorkOptions& options = program.workOptions;
    const auto ops = Paint();
    const std::vector<Rect> highlight = FillsIn(ops, kGreen);
    // Drawn with the line, and again with the stop points over it.
    ASSERT_FALSE(highlight.empty());
    // A line from 20 to 40 gives its bottom quarter to the stop point, so the highlight ends at 35
    // and the band takes 35 to 40. The highlight may be filled more than once, and every time it
    // must leave the band free.
    for (const Rect& r : highlight) EXPECT_EQ(r, (Rect{20, 20, 40, 35})) << "the highlight above the band (20 / 4 = 5 pixels)";
    const std::vector<Rect> stop = FillsIn(ops, options.suspendColor);
    EXPECT_NE(std::find(stop.begin(), stop.end(), Rect{20, 35, 40, 40}), stop.end()) << "the band under the highlight";
    for (const Op& op : Only(ops, Kind::Text)) {
        // The two fills already lie under "ab", and a solid text brush would paint over both. "cd"
        // has no highlight to preserve, so its text carries the stop point's colour itself.
        if (op.text == "ab") EXPECT_EQ(op.brush.style, BrushStyle::Clear) << "drawn over both, not over a fill of its own";
        if (op.text == "cd") EXPECT_EQ(op.brush, (platform::Brush{options.suspendColor, BrushStyle::Solid}));
    }
}
