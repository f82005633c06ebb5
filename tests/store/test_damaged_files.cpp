// Files that end early or hold values that do not fit the document: the readers stay inside
// the data, allocate no more than the bytes can hold and leave a view that keeps its rules.
#include "DocumentFixture.h"

#include "store/InstructionSettings.h"
#include "store/Documents.h"
#include "view/StoredRecords.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The rules that every operation of the view relies on.
void ExpectConsistent(const TEditeur& view)
{
    // A fatal ASSERT here leaves this helper, not the test that called it, so the caller goes on
    // with its own checks.
    const int n = view.Length();
    // Characters count from 1 and entry 0 belongs to none of them, so "A. B\r" has 5 characters
    // and 6 entries. The size is asserted because the next line indexes the first entry.
    ASSERT_EQ(view.charStyles().size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(view.charStyles()[0], 0);
    // An empty view may have an empty style table, and back() on an empty string is undefined; a
    // view with text needs a style and a final CR.
    if (n > 0) {
        ASSERT_FALSE(view.styles().empty());
        EXPECT_EQ(view.text().back(), '\r');
    }
    // The lower bound of 1 lets index 0 stand while the style table is empty.
    for (std::uint8_t k : view.charStyles()) EXPECT_LT(k, std::max<std::size_t>(1, view.styles().size()));
    for (const Cut& c : view.cuts()) {
        EXPECT_GE(c.position, 1);
        EXPECT_LE(c.position, n);
    }
    for (const ModifSon& m : view.vocalChanges()) {
        EXPECT_GE(m.start, 1);
        // A change at 4 of length 3 would end at 6, past a text of 5.
        EXPECT_LE(m.start + m.length - 1, n);
    }
    for (const StopPoint& p : view.stopPoints()) {
        EXPECT_GE(p.first, 1);
        EXPECT_LE(p.first, p.last);
        EXPECT_LE(p.last, n);
    }
    // Both limits are exclusive. A NaN zoom fails here too, since it compares false with
    // everything.
    EXPECT_GT(view.zoom(), 0.2);
    EXPECT_LT(view.zoom(), 10.0);
    EXPECT_LE(view.segLast(), n);
    EXPECT_LE(view.hoverLast(), n);
    EXPECT_LE(view.workMode(), 1);
}

}  // namespace

TEST_F(DocumentFixture, EveryShortenedDocumentAndSituationIsReadWithoutHarm)
{
    MakeWorkedExample();
    // The worked example has no vocalisation change; with one added, some cuts also fall inside
    // that list and its spoken text.
    AdoptChanged(view, [](StoredView& stored) { stored.vocalChanges = {{4, 1, "bé"}}; });
    platform::MemoryStream docStream;
    WriteDocumentTo(docStream, view, program.Parts());
    // Written in work mode, the situation also ends with a work state to cut through.
    view.SetWorkMode(1);
    PlaceReadingField(view, &ReadingState::segFirst, 4);
    PlaceReadingField(view, &ReadingState::segLast, 5);
    platform::MemoryStream sitStream;
    WriteSituationTo(sitStream, view, program.Parts(), true);

    // The same view takes every prefix in turn, from 0 bytes to the whole file, so a reading
    // starts from whatever the one before it left.
    for (const Bytes* whole : {&docStream.Data(), &sitStream.Data()}) {
        for (std::size_t length = 0; length <= whole->size(); ++length) {
            SCOPED_TRACE(length);
            platform::MemoryStream s(Bytes(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(length)));
            // The streams are told apart by address, as a document and a situation need different
            // readers.
            if (whole == &docStream.Data()) {
                ReadDocumentFrom(s, view, program.Parts());
            } else {
                bool keep = false;
                ReadSituationFrom(s, view, program.Parts(), keep);
            }
            ExpectConsistent(view);
            // A whole file is read to its end; a cut one ends the reading, at its end or
            // earlier, where a list ran past it.
            if (length == whole->size()) {
                EXPECT_EQ(s.Position(), static_cast<std::int64_t>(length));
                // Standing exactly at the end does not count as ended; the flag tells that a read
                // asked for more than was left.
                EXPECT_FALSE(s.ReadingEnded());
            } else {
                EXPECT_LE(s.Position(), static_cast<std::int64_t>(length));
                EXPECT_TRUE(s.ReadingEnded());
            }
            // The loading flag must be down after a reading that broke off, as after a complete
            // one.
            EXPECT_FALSE(view.loadingSituation());
        }
    }
}

TEST_F(DocumentFixture, AShortFileLeavesTheValuesItDoesNotReachAsTheyWere)
{
    MakeWorkedExample();
    platform::MemoryStream full;
    WriteDocumentTo(full, view, program.Parts());
    const Bytes& doc = full.Data();

    // Cut after the suspension colour: the last three options keep their values.
    WorkOptions& o = program.workOptions;
    o.rewriteText = true;
    o.highlightLastWord = true;
    o.occultation = 13;
    o.scanTempo = 99;
    // The header word takes 2 bytes and the options up to the suspension colour take 20: version
    // 2, mode 1, vocalisation 1, tempo 4, pause unit 4 and two colours of 4 each.
    platform::MemoryStream head(Bytes(doc.begin(), doc.begin() + 22));
    ReadDocumentFrom(head, view, program.Parts());
    EXPECT_EQ(o.scanTempo, 20);
    EXPECT_EQ(o.suspendColor, 0x0000FFFFu);
    EXPECT_TRUE(o.rewriteText);
    EXPECT_TRUE(o.highlightLastWord);
    EXPECT_EQ(o.occultation, 13);
    // The text is not kept as the options are: when the view block is not reached, the view ends
    // up empty.
    EXPECT_TRUE(view.text().empty());

    // Cut inside the instruction text's font: text read, the rest as it was.
    program.instruction.instructionText = "avant";
    program.instruction.displayDelay = 40;
    // The view block ends at byte 191. The instruction's version word and the length of its empty
    // text take 6 more, so 200 leaves three of the four bytes of the face name's length.
    platform::MemoryStream mid(Bytes(doc.begin(), doc.begin() + 200));
    ReadDocumentFrom(mid, view, program.Parts());
    EXPECT_EQ(view.text(), "A. B\r");
    EXPECT_EQ(program.instruction.instructionText, "");
    EXPECT_EQ(program.instruction.displayDelay, 40);
}

TEST_F(DocumentFixture, AbsurdCountsReadOnlyWhatTheBytesHold)
{
    const std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    // The shared pieces are valid, so the reader gets as far as the count under test.
    const Bytes text = Cat({Le32(3), Bytes{'a', 'b', '\r'}});
    const Bytes zoom = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    // Four style indices for three characters, then a style table without entries. The view must
    // still end up with a style, because its text is not empty.
    const Bytes styles = Cat({Le32(4), Bytes{0, 0, 0, 0}, Le32(0)});
    struct Case {
        const char* what;
        Bytes block;
    };
    const Case cases[] = {
        {"text length", Cat({Bytes{5, 0}, Le32(kHuge), Bytes{'a', 'b'}})},
        {"negative text length", Cat({Bytes{5, 0}, Le32(-7), zoom})},
        {"charStyles count", Cat({Bytes{5, 0}, text, zoom, Le32(kHuge), Bytes{0, 1, 2}})},
        {"style count", Cat({Bytes{5, 0}, text, zoom, Le32(4), Bytes{0, 0, 0, 0}, Le32(kHuge), Bytes(30, 7)})},
        {"cut count", Cat({Bytes{5, 0}, text, zoom, styles, Le32(kHuge), Le32(2), Le32(1), Le32(1)})},
        {"negative cut count", Cat({Bytes{5, 0}, text, zoom, styles, Le32(-1), Le32(0)})},
        {"vocalisation count", Cat({Bytes{5, 0}, text, zoom, styles, Le32(0), Le32(kHuge), Le32(1), Le32(1), Le32(kHuge)})},
        {"stop point count", Cat({Bytes{5, 0}, text, zoom, styles, Le32(0), Le32(0), Bytes(42, 0), Le32(kHuge), Le32(1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemoryStream s(c.block);
        ReadContent(s, view, program.punctuationPauses);
        ExpectConsistent(view);
        // The divisors are the smallest sizes of a stored entry: 12 bytes for a cut without its
        // pause, 12 for a vocalisation change with an empty spoken text, 8 for a stop point. A
        // longer list would hold entries made up from the count.
        EXPECT_LE(view.cuts().size() * 12, c.block.size());
        EXPECT_LE(view.vocalChanges().size() * 12, c.block.size());
        EXPECT_LE(view.stopPoints().size() * 8, c.block.size());
        // A stored style takes at least 25 bytes, so the 30 bytes offered under the huge count
        // cannot make two.
        EXPECT_LE(view.styles().size(), 1u);
    }
}

TEST_F(DocumentFixture, ValuesThatDoNotFitTheDocumentAreBroughtIntoIt)
{
    // Five characters, six charStyles entries expected.
    const auto block = [](const Bytes& charStyles, double zoomValue, const Bytes& lists) {
        Bytes zoom(8);
        // Copying the bytes carries NaN and infinity unchanged. The order is the machine's, which
        // matches the file's on a little-endian one.
        std::memcpy(zoom.data(), &zoomValue, 8);
        // A 25-byte record with an empty face name. It is stored twice, so 2 is the first style
        // index past the table.
        const Bytes style = Cat({Le32(0), Le32(0x00FFFFFF), Le32(12), Bytes{0, 0}, Le32(-16), Le32(0x00FFFFFF), Bytes{0, 0, 0}});
        return Cat({Bytes{5, 0}, Le32(5), Bytes{'a', 'b', 'c', 'd', '\r'}, zoom,
                    Le32(static_cast<std::int32_t>(charStyles.size())), charStyles, Le32(2), style, style, lists});
    };
    const Bytes noLists = Cat({Le32(0), Le32(0), Bytes(42, 0), Le32(0)});

    // Too few entries: the characters without one take style 0.
    platform::MemoryStream shortStyles(block({0, 1, 1}, 1.0, noLists));
    ReadContent(shortStyles, view, program.punctuationPauses);
    // The stored 0, 1, 1 cover entry 0 and characters 1 and 2; characters 3 to 5 are filled in.
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 1, 1, 0, 0, 0}));
    // Too many: the surplus is dropped; an index past the table becomes 0.
    platform::MemoryStream longStyles(block({0, 1, 200, 1, 1, 1, 1, 1, 1}, 1.0, noLists));
    ReadContent(longStyles, view, program.punctuationPauses);
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 1}));

    // Zooms outside the view's range are brought into it; one inside stays as stored.
    for (double z : {0.0, -3.0, 0.2, 10.0, 1e300, std::nan(""), std::numeric_limits<double>::infinity(), 0.5}) {
        // These blocks store no style index at all. The limits 0.2 and 10.0 are themselves out of
        // range, and NaN can get past a clamp made of plain comparisons.
        platform::MemoryStream s(block({}, z, noLists));
        ReadContent(s, view, program.punctuationPauses);
        EXPECT_GT(view.zoom(), 0.2) << z;
        EXPECT_LT(view.zoom(), 10.0) << z;
        if (z == 0.5) {
            EXPECT_EQ(view.zoom(), 0.5);
        }
    }

    // Cuts, vocalisation changes and stop points outside the text are dropped.
    const Bytes cuts = Cat({Le32(4), Le32(0), Le32(1), Le32(1), Le32(1),    // before the text
                            Le32(2), Le32(1), Le32(1), Le32(6),              // kept
                            Le32(99), Le32(1), Le32(1), Le32(1),             // past the end
                            Le32(6), Le32(1), Le32(1), Le32(0)});            // past the final CR
    // The second entry covers characters 4 to 6 of a text of 5. The third number of an entry is
    // the length of its spoken text, zero here.
    const Bytes vocal = Cat({Le32(3), Le32(3), Le32(1), Le32(0),             // kept
                             Le32(4), Le32(3), Le32(0),                      // runs past the end
                             Le32(0), Le32(1), Le32(0)});                    // before the text
    // The pair 2-3 fits, 3-2 runs backwards and 4-9 ends past the text.
    const Bytes stops = Cat({Le32(3), Le32(2), Le32(3), Le32(3), Le32(2), Le32(4), Le32(9)});
    const Bytes lists = Cat({cuts, vocal, Bytes(42, 0), stops});
    platform::MemoryStream s(block({0, 0, 0, 0, 0, 0}, 1.0, lists));
    ReadContent(s, view, program.punctuationPauses);
    // Dropping an entry must not stop the reading: the kept cut is the second of four, and the
    // lists after it are still found.
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].position, 2);
    ASSERT_EQ(view.vocalChanges().size(), 1u);
    EXPECT_EQ(view.vocalChanges()[0].start, 3);
    ASSERT_EQ(view.stopPoints().size(), 1u);
    EXPECT_EQ(view.stopPoints()[0], (StopPoint{2, 3}));
    ExpectConsistent(view);
}

TEST_F(DocumentFixture, AModeByteOtherThanOneMeansPreparationWithoutAWorkState)
{
    MakeWorkedExample();
    platform::MemoryStream sit;
    WriteSituationTo(sit, view, program.Parts(), false);
    Bytes bytes = sit.Data();
    ASSERT_EQ(bytes.size(), 242u);
    // Without a work state the file ends with the mode byte at 240 and the stop point choice at
    // 241.
    bytes[240] = 7;
    bytes.push_back(0xEE);  // not a work state: never read
    // The view starts in work mode, so the 0 below must come from reading the 7.
    view.SetWorkMode(1);
    platform::MemoryStream in(bytes);
    bool keep = true;
    ReadSituationFrom(in, view, program.Parts(), keep);
    EXPECT_EQ(view.workMode(), 0);
    EXPECT_EQ(in.Position(), 242);

    // A work state that points past the text is no reading state at all.
    MakeWorkedExample();
    view.SetWorkMode(1);
    PlaceReadingField(view, &ReadingState::segFirst, 3);
    PlaceReadingField(view, &ReadingState::segLast, 4000);
    PlaceReadingField(view, &ReadingState::hoverFirst, -5);
    PlaceReadingField(view, &ReadingState::hoverLast, 2);
    PlaceReadingField(view, &ReadingState::readingStart, 1 << 30);
    // The width of this rectangle, 4294967295, does not fit 32 signed bits, so plain arithmetic on
    // it would overflow.
    PlaceReadingField(view, &ReadingState::markerRect, platform::Rect{std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 10});
    platform::MemoryStream work;
    WriteSituationTo(work, view, program.Parts(), false);
    work.Seek(0);
    ReadSituationFrom(work, view, program.Parts(), keep);
    EXPECT_EQ(view.workMode(), 1);
    // A start of 3 would fit the text, but the end of 4000 does not, and the pair is given up as a
    // whole. The mode itself stays 1.
    EXPECT_EQ(view.segFirst(), 0);
    EXPECT_EQ(view.segLast(), 0);
    EXPECT_EQ(view.hoverFirst(), 0);
    EXPECT_LT(view.readingStart(), view.Length());
    EXPECT_GT(view.markerRect().left, std::numeric_limits<std::int32_t>::min());
    ExpectConsistent(view);
}

TEST_F(DocumentFixture, FontRecordsCannotAskForGiganticFonts)
{
    view.SetText("a\r");
    platform::MemoryStream s;
    platform::Font huge = view.styles()[0].font;
    // The lowest 32-bit value has no positive counterpart, so a limit that first took its absolute
    // value would overflow.
    huge.height = std::numeric_limits<std::int32_t>::min();
    view.SetBaseFont(huge);
    WriteStyles(s, view.charStyles(), view.styles());
    s.Seek(0);
    std::vector<std::uint8_t> charStyles;
    std::vector<StyleEntry> styles;
    ReadStyles(s, charStyles, styles);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_GE(styles[0].font.height, -kMaxFontPixels);
    EXPECT_LE(styles[0].font.height, kMaxFontPixels);

    InstructionSettings in;
    in.instructionFont.height = std::numeric_limits<std::int32_t>::max();
    platform::MemoryStream i;
    WriteInstruction(i, in);
    i.Seek(0);
    // The same object is read into, and its height is still the huge one, so the limit must come
    // from the reading.
    ReadInstruction(i, in);
    EXPECT_EQ(in.instructionFont.height, kMaxFontPixels);
}

TEST_F(DocumentFixture, AFileIsReadWholeIntoValuesAndTheViewTakesItInOneStep)
{
    MakeWorkedExample();
    platform::MemoryStream written;
    WriteDocumentTo(written, view, program.Parts());
    const Bytes whole = written.Data();

    view.SetText("autre texte\r");
    view.SetCaret(4);
    view.InsertText("x");  // one record in the journal
    ASSERT_TRUE(program.journal.CanUndo());
    int stateChanges = 0;
    // Attached after the edits, the counter starts at zero for the readings.
    view.SetOnStateChanged([&stateChanges](TEditeur&) { ++stateChanges; });
    const int repaints = host.fullRepaints;
    const std::string before = view.text();

    struct Case {
        const char* what;
        Bytes bytes;
        StoredFileVerdict verdict;
    };
    const Case cases[] = {
        {"whole", whole, StoredFileVerdict::Whole},
        {"cut short", Bytes(whole.begin(), whole.begin() + 120), StoredFileVerdict::Damaged},
        {"foreign", Bytes{'P', 'K', 3, 4, 0, 0}, StoredFileVerdict::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The values start as a copy of the view's, which is what a foreign file must leave
        // untouched.
        StoredView read = view.Stored();
        ASSERT_EQ(ReadDocumentFile(c.bytes, read, program.Parts()), c.verdict);
        // Reading touched nothing of the view: no text, no repaint, no event, the journal kept.
        EXPECT_EQ(view.text(), before);
        EXPECT_EQ(host.fullRepaints, repaints);
        EXPECT_EQ(stateChanges, 0);
        EXPECT_TRUE(program.journal.CanUndo());
        if (c.verdict == StoredFileVerdict::Foreign) {
            EXPECT_EQ(read.text, before);
            continue;
        }
        // The damaged file breaks off at byte 120, inside the style table, but its text ends at
        // byte 39, so both files give the same text. The damaged one comes back marked as
        // modified.
        EXPECT_EQ(read.text, "A. B\r");
        EXPECT_EQ(read.modified, c.verdict == StoredFileVerdict::Damaged);
    }

    // The adoption of a file read whole: the document at once, one event, a fresh history.
    StoredView read = view.Stored();
    ASSERT_EQ(ReadDocumentFile(whole, read, program.Parts()), StoredFileVerdict::Whole);
    view.AdoptDocument(read);
    EXPECT_EQ(view.text(), "A. B\r");
    EXPECT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.caret(), 1);
    EXPECT_FALSE(view.modified());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_GT(host.fullRepaints, repaints);
    EXPECT_FALSE(program.journal.CanUndo());
    platform::MemoryStream again;
    WriteDocumentTo(again, view, program.Parts());
    // Writing the adopted view must give the same bytes, which also covers fields not compared
    // above.
    EXPECT_EQ(again.Data(), whole);
}
