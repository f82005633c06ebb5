// The printed page on a fixed-metrics canvas: scale and margins, the header and the
// instruction block, text beyond the page, the marks of a running scan, and the wrapping of
// the instruction's lines.
#include "LayoutFixture.h"
#include "view/Print.h"

#include <stdexcept>
#include <tuple>

using platform::BrushStyle;
using platform::FixedCanvas;
using platform::Rect;
using Op = platform::FixedCanvas::Op;
using Kind = platform::FixedCanvas::OpKind;

namespace {

std::vector<Op> Texts(const std::vector<Op>& ops)
{
    std::vector<Op> out;
    for (const Op& op : ops) {
        if (op.kind == Kind::Text) out.push_back(op);
    }
    return out;
}

// What an instruction printer was asked, and a block of fixed height in its place.
struct InstructionCall {
    int rightEdge = 0;
    int top = 0;
    int left = 0;
    int fontHeight = 0;
};

struct PrintTest : LayoutFixture {
    // A view 950 pixels wide, as the main window's client panel at its design size.
    PrintTest() : LayoutFixture({950, 500}) {}

    // A page 4800 pixels wide at 600 pixels per inch.
    PageGeometry page{4800, 6800, 600};
    FixedCanvas paper;
    std::vector<InstructionCall> calls;
    int instructionHeight = 300;

    InstructionPrinter Instruction()
    {
        return [this](platform::Canvas& canvas, int rightEdge, int top, int left) {
            calls.push_back({rightEdge, top, left, canvas.GetFont().height});
            return top + instructionHeight;
        };
    }
    PrintedPage Print(const std::string& header = "Le 05/03/2025   Zo\xE9")
    {
        paper.ops.clear();
        calls.clear();
        return PrintDocument(view, header, paper, page, Instruction());
    }
    // The text's own drawings: those after the header.
    std::vector<Op> TextOps() const
    {
        std::vector<Op> texts = Texts(paper.ops);
        if (!texts.empty()) texts.erase(texts.begin());
        return texts;
    }
};

TEST_F(PrintTest, ViewWidthFillsThePageWidthAtTheZoomTimesTheScale)
{
    // 950 pixels on 4800: scale 5.0526...; at zoom 1.2 the margin is round(20 x 1.2 x scale)
    // = 121 and a font of height -29 prints at round(-29 x 1.2 x scale) = -176, 88 pixels a
    // character on this canvas. A line is as wide as on the screen, the page's width less
    // three margins, 4800 - 3 x 121 = 4437: 50 characters; it is centred, at
    // (4800 - 4437) / 2 = 181 from either edge.
    const int big = AddStyle(-29, platform::clBlack);
    Doc(std::string(60, 'a') + "\r");
    Style(1, 60, big);
    PlaceSettingsField(view, &ViewSettings::zoom, 1.2);

    const PrintedPage printed = Print();
    EXPECT_NEAR(printed.scale, 4800.0 / 950.0, 1e-12);
    const std::vector<Op> lines = TextOps();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].font.height, -176);
    EXPECT_EQ(lines[0].rect.left, 181) << "one and a half of the view's margins, zoomed and scaled";
    EXPECT_EQ(lines[0].text, std::string(50, 'a')) << "the line's width is the screen's";
    EXPECT_EQ(lines[0].rect.right, 181 + 50 * 88);
    EXPECT_EQ(lines[1].text, std::string(10, 'a'));
    EXPECT_EQ(lines[1].rect.left, 181);
    EXPECT_EQ(lines[0].rect.top, printed.textTop) << "the text starts below the instruction block";
    EXPECT_EQ(lines[1].rect.top, printed.textTop + 176);
    EXPECT_EQ(printed.lineCount, 2);
    EXPECT_EQ(printed.linesBelowPage, 0);
}

TEST_F(PrintTest, HeaderWithAnEmptyNameKeepsItsThreeSpacesAndPrintsAtThePointSize)
{
    Doc("Le chat dort.\r");
    PlaceSettingsField(view, &ViewSettings::zoom, 2.0);  // the header is never zoomed
    const std::string header = PrintHeaderLine("Le 05/03/2025", "");
    EXPECT_EQ(header, "Le 05/03/2025   ");

    const PrintedPage printed = Print(header);
    const std::vector<Op> texts = Texts(paper.ops);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "Le 05/03/2025   ");
    // round(20 x scale) = 101; the base font of height -20 is 15 points at 96 pixels per
    // inch, and 15 points are 125 pixels at 600 per inch.
    EXPECT_EQ(texts[0].rect.left, 101);
    EXPECT_EQ(texts[0].rect.top, 101);
    EXPECT_EQ(texts[0].font.height, -125);
    EXPECT_EQ(texts[0].brush.style, BrushStyle::Clear);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].left, 101);
    EXPECT_EQ(calls[0].top, 101 + 2 * 125) << "one empty line between header and instruction";
    EXPECT_EQ(calls[0].rightEdge, 4800 - 101 + 20) << "the instruction's 20 pixels before it leave the left margin";
    EXPECT_EQ(calls[0].fontHeight, -125) << "the instruction draws in the header's font";
    EXPECT_EQ(printed.textTop, 101 + 2 * 125 + instructionHeight);
}

TEST_F(PrintTest, ThePageIsTheSameWhetherTheViewIsScrolledOrNot)
{
    Doc("Le chat dort.\rLe chien aussi.\r");
    Print();
    const std::vector<Op> atTop = paper.ops;
    view.ScrollTo(7);
    ASSERT_EQ(view.topMargin(), -50);
    Print();
    ASSERT_EQ(paper.ops.size(), atTop.size());
    for (std::size_t k = 0; k < atTop.size(); ++k) {
        EXPECT_EQ(paper.ops[k].rect, atTop[k].rect) << "drawing " << k;
        EXPECT_EQ(paper.ops[k].text, atTop[k].text) << "drawing " << k;
    }
}

TEST_F(PrintTest, LinesBelowThePageAreCountedAndOnlyTheFirstPageMatters)
{
    // Twelve lines, each round(20 x scale) = 101 pixels high, the first at textTop.
    std::string text;
    for (int k = 0; k < 12; ++k) text += "ligne\r";
    Doc(text);
    const PrintedPage full = Print();
    ASSERT_EQ(full.lineCount, 12);
    const int lineHeight = 101;
    const int lastBottom = full.textTop + 12 * lineHeight;

    const struct {
        int pageHeight;
        int below;
        const char* checks;
    } cases[] = {
        {lastBottom, 0, "a last line that ends on the page's last pixel fits"},
        {lastBottom - 1, 1, "one pixel less and the last line is cut off"},
        {lastBottom - lineHeight, 1, "the eleventh line ends on the last pixel"},
        {lastBottom - lineHeight - 1, 2, "and the eleventh line is cut too"},
        {full.textTop, 12, "no room below the instruction: no line prints"},
    };
    for (const auto& c : cases) {
        page.height = c.pageHeight;
        const PrintedPage printed = Print();
        EXPECT_EQ(printed.linesBelowPage, c.below) << c.checks;
        EXPECT_EQ(TextOps().size(), 12u - c.below) << "a line cut off is not drawn at all: " << c.checks;
    }
}

TEST_F(PrintTest, TheCountFollowsTheLinesWithTheirSpacing)
{
    std::string text;
    for (int k = 0; k < 5; ++k) text += "ligne\r";
    Doc(text);
    PlaceSettingsField(view, &ViewSettings::lineSpacing, 10);  // the layout adds it as it stands, between lines
    EXPECT_EQ(Print().linesBelowPage, 0);
    const std::vector<Op> lines = TextOps();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rect.top - lines[0].rect.top, 101 + 10);
    page.height = lines[4].rect.bottom;
    EXPECT_EQ(Print().linesBelowPage, 0);
    page.height = lines[4].rect.bottom - 1;
    EXPECT_EQ(Print().linesBelowPage, 1) << "the drawn last line, not one counted without the spacing";
}

TEST_F(PrintTest, PrintingDuringAScanPrintsTheSegmentInTheScanColour)
{
    Doc("Le chat dort. Le chien aussi.\r");
    // As the scan leaves the view while it speaks the second segment.
    PlaceReadingField(view, &ReadingState::workMode, 1);
    PlaceSelectionField(view, &Selection::caret, 0);
    PlaceReadingField(view, &ReadingState::scanning, true);
    PlaceReadingField(view, &ReadingState::segFirst, 15);
    PlaceReadingField(view, &ReadingState::segLast, 29);
    program.workOptions.scanColor = platform::MakeColor(0, 255, 255);

    Print();
    const std::vector<Op> texts = TextOps();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Le chat dort. ");
    EXPECT_EQ(texts[0].brush.style, BrushStyle::Clear);
    EXPECT_EQ(texts[1].text, "Le chien aussi.");
    EXPECT_EQ(texts[1].brush, (platform::Brush{platform::MakeColor(0, 255, 255), BrushStyle::Solid}));
    EXPECT_EQ(texts[1].rect.left, texts[0].rect.right);
}

TEST_F(PrintTest, PrintingFlagIsSetWhileThePageIsDrawnAndClearedAfterAFailure)
{
    Doc("Le chat dort.\r");
    bool seen = false;
    PrintDocument(view, "h", paper, page, [&](platform::Canvas&, int, int top, int) {
        seen = view.printing();
        return top;
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(view.printing());

    EXPECT_THROW(PrintDocument(view, "h", paper, page,
                               [](platform::Canvas&, int, int, int) -> int { throw std::runtime_error("panne"); }),
                 std::runtime_error);
    EXPECT_FALSE(view.printing());
}

TEST_F(PrintTest, ANarrowOrHiddenViewStillPrints)
{
    Doc("Le chat dort.\r");
    host.size = {0, 0};
    const PrintedPage printed = Print();
    EXPECT_EQ(printed.scale, 1.0);
    EXPECT_EQ(TextOps().size(), 1u);
}

// --- Wrapping the instruction's lines ---------------------------------------------------

struct Piece {
    std::string text;
    int y;
};

TEST(PrintWrappedTextTest, PiecesEndAtTheirLastSpaceAndOverlongWordsAreBroken)
{
    // Height -20: every character 10 pixels wide, a wrapped piece moves down 25, a line's
    // last piece 20. The room is wrapAt - left.
    const struct {
        std::string text;
        int room;
        std::vector<Piece> pieces;
        int bottom;
        const char* checks;
    } cases[] = {
        {"le chat", 100, {{"le chat", 0}}, 20, "a line that fits is one piece"},
        {"le chat dort sur le tapis", 100, {{"le chat ", 0}, {"dort sur ", 25}, {"le tapis", 50}}, 70,
         "pieces end after their last space, which stays with them"},
        {"abcdefghijklmnopqrstuvwxy", 100, {{"abcdefghij", 0}, {"klmnopqrst", 25}, {"uvwxy", 50}}, 70,
         "a word wider than the room breaks after its last character that fits"},
        {"le anticonstitutionnellement", 100,
         {{"le ", 0}, {"anticonsti", 25}, {"tutionnell", 50}, {"ement", 75}}, 95,
         "a long word after a space goes to its own line, then breaks"},
        {"ab\r\ncd", 100, {{"ab", 0}, {"cd", 20}}, 40, "two lines print in full"},
        {"", 100, {{"", 0}}, 20, "an empty instruction is one empty line"},
        {"ab\r\n", 100, {{"ab", 0}, {"", 20}}, 40, "the text after the last line end is a line"},
        {"abc", 5, {{"a", 0}, {"b", 25}, {"c", 50}}, 70, "a character wider than the room still prints, one a line"},
        {"abcdefghij", 100, {{"abcdefghij", 0}}, 20, "exactly the room's width fits"},
    };
    for (const auto& c : cases) {
        FixedCanvas canvas;
        const int bottom = PrintWrappedText(canvas, c.text, 30, 30 + c.room, 0);
        EXPECT_EQ(bottom, c.bottom) << c.checks;
        const std::vector<Op> texts = Texts(canvas.ops);
        ASSERT_EQ(texts.size(), c.pieces.size()) << c.checks;
        std::string all;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(texts[k].text, c.pieces[k].text) << c.checks << ", piece " << k;
            EXPECT_EQ(texts[k].rect.top, c.pieces[k].y) << c.checks << ", piece " << k;
            EXPECT_EQ(texts[k].rect.left, 30) << c.checks << ", piece " << k;
            EXPECT_LE(texts[k].rect.right, std::max(30 + c.room, 40)) << c.checks << ", piece " << k;
            all += texts[k].text;
        }
        std::string expected = c.text;
        for (std::size_t p; (p = expected.find("\r\n")) != std::string::npos;) expected.erase(p, 2);
        EXPECT_EQ(all, expected) << "every character is printed once: " << c.checks;
    }
}

TEST(PrintInstructionBlockTest, TitleRulesAndLines)
{
    FixedCanvas canvas;
    // h = 20: the lines start 26 below the title, the lower rule 26 below them, the block
    // ends 26 lower still; "Consigne" is 80 pixels wide.
    const int bottom = PrintInstructionBlock(canvas, 500, 100, 10, "ab\r\ncd");
    const std::vector<Op> texts = Texts(canvas.ops);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Consigne");
    EXPECT_EQ(texts[0].rect, (Rect{10, 100, 90, 120}));
    EXPECT_EQ(texts[1].text, "ab");
    EXPECT_EQ(texts[1].rect.top, 126);
    EXPECT_EQ(texts[2].text, "cd");
    EXPECT_EQ(texts[2].rect.top, 146);
    std::vector<Rect> rules;
    for (const Op& op : canvas.ops) {
        if (op.kind == Kind::Line) rules.push_back(op.rect);
    }
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], (Rect{10 + 80 + 15, 110, 480, 110})) << "beside the title, at half its height";
    EXPECT_EQ(rules[1], (Rect{10, 166 + 26, 480, 166 + 26})) << "under the lines";
    EXPECT_EQ(bottom, 192 + 26);

    FixedCanvas empty;
    EXPECT_EQ(PrintInstructionBlock(empty, 500, 100, 10, ""), 100 + 26 + 20 + 26 + 26);
    EXPECT_EQ(Texts(empty.ops).size(), 2u) << "the title and one empty line";
}

TEST(PrintTextsTest, LinesBelowThePageInFrench)
{
    const std::tuple<int, std::string> cases[] = {
        {0, "Tout le texte tient sur la page."},
        {1, "1 ligne du texte ne tient pas sur la page : elle ne sera pas imprimée."},
        {2, "2 lignes du texte ne tiennent pas sur la page : elles ne seront pas imprimées."},
        {31, "31 lignes du texte ne tiennent pas sur la page : elles ne seront pas imprimées."},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(LinesBelowPageText(n), text) << n;
}

}  // namespace
