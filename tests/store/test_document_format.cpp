// The stored forms of documents and situations: the worked example byte for byte, the
// version rules of every block, the two containers and the plain-text import.
#include "DocumentFixture.h"

#include "store/InstructionSettings.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/Documents.h"
#include "view/StoredRecords.h"

#include <cstring>

namespace {

// Fixes the stored forms byte by byte and checks what the readers make of them. A document is a
// header word, the options, the view block and the instruction; a situation puts the instruction
// ahead of the view and ends with a mode byte, the stop point choice and, in work mode, the work
// state. Many tests first give the view and the program other values, then compare the fields and
// the stream position, since a reader that took a byte too many would misread the next block. The
// last tests cover text import, decoding, file names and font names.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

}  // namespace

TEST_F(DocumentFixture, TheWorkedExampleIsWrittenByteForByte)
{
    MakeWorkedExample();
    // The view has to be modified beforehand, or the last check would not show that writing a
    // document clears the mark.
    ASSERT_TRUE(view.modified());
    platform::MemoryStream s;
    WriteDocumentTo(s, view, program.Parts());
    // The sum is 2 bytes of header word, 26 of options, 163 of view block and 47 of instruction.
    EXPECT_EQ(s.Data().size(), 238u);
    EXPECT_EQ(ToHex(s.Data()), ToHex(WorkedExampleBytes()));
    EXPECT_FALSE(view.modified());
}

TEST_F(DocumentFixture, TheWorkedExampleReadsBackIntoAViewThatHeldAnotherDocument)
{
    // Everything that the file holds is first made different.
    view.SetText("autre chose\r");
    view.SetZoom(2.0);
    view.SetCaret(3);
    view.SetCutAtCaret(true);
    program.workOptions.occultation = 15;
    program.workOptions.vocalisation = false;
    program.punctuationPauses.pauseComma = 7;
    program.instruction.instructionText = "Lis le texte.";
    program.instruction.speakOnOpen = true;
    // Opening a document must empty the history; without a record here the CanUndo check below
    // would prove nothing.
    program.journal.RecordInsert(1, 1, "x");

    platform::MemoryStream s(WorkedExampleBytes());
    ReadDocumentFrom(s, view, program.Parts());

    EXPECT_EQ(view.text(), "A. B\r");
    EXPECT_EQ(view.zoom(), 1.0);
    // Entry 4 is the B, the one character with the second style. Entry 0 stands before the first
    // character.
    EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0}));
    ASSERT_EQ(view.styles().size(), 2u);
    for (const StyleEntry& e : view.styles()) {
        EXPECT_EQ(e.font.name, "Arial");
        EXPECT_EQ(e.font.height, -29);
        // The height is in pixels and the size in points: at 96 dots per inch, 29 * 72 / 96 is
        // 21.75, which rounds to 22.
        EXPECT_EQ(e.font.Size(), 22);
        EXPECT_EQ(e.font.color, platform::clWindowText);
        EXPECT_EQ(e.font.charset, 0);
        EXPECT_EQ(e.font.style, 0);
    }
    EXPECT_EQ(view.styles()[0].color, platform::clWhite);
    EXPECT_FALSE(view.styles()[0].highlight);
    EXPECT_EQ(view.styles()[1].color, 0x0000FFFFu);
    EXPECT_TRUE(view.styles()[1].highlight);
    EXPECT_FALSE(view.styles()[1].underline || view.styles()[1].frame);
    ASSERT_EQ(view.cuts().size(), 1u);
    EXPECT_EQ(view.cuts()[0].position, 3);
    EXPECT_EQ(view.cuts()[0].markWidth, 2);
    EXPECT_EQ(view.cuts()[0].markHeight, 33);
    EXPECT_EQ(view.cuts()[0].pause, 6);
    EXPECT_TRUE(view.vocalChanges().empty());
    EXPECT_TRUE(view.stopPoints().empty());
    EXPECT_EQ(program.workOptions, WorkOptions{});
    EXPECT_EQ(program.punctuationPauses, PunctuationPauses{});
    const InstructionSettings& in = program.instruction;
    EXPECT_EQ(in.instructionText, "");
    EXPECT_EQ(in.instructionFont, InstructionSettings::DefaultFont());
    EXPECT_FALSE(in.speakOnOpen);
    EXPECT_FALSE(in.spokenOnly);
    EXPECT_EQ(in.displayDelay, 5);
    EXPECT_EQ(in.instructionBounds, (InstructionBounds{198, 114, 979, 154}));
    EXPECT_FALSE(view.modified());
    EXPECT_FALSE(program.journal.CanUndo());
    EXPECT_EQ(s.Position(), 238);
}

TEST_F(DocumentFixture, TheSituationFormHoldsTheInstructionFirstAndTheWorkStateOnlyInWorkMode)
{
    MakeWorkedExample();
    const Bytes doc = WorkedExampleBytes();

    platform::MemoryStream prep;
    WriteSituationTo(prep, view, program.Parts(), true);
    EXPECT_TRUE(view.modified()) << "saving a situation is not saving the document";
    ASSERT_EQ(prep.Data().size(), 242u);
    // The document's own pieces in another order: 28 bytes of header and options, 47 of
    // instruction, 2 zero bytes and 163 of view block. Mode 0 and the stop point choice 1 close
    // the 242 bytes.
    const Bytes expected = Cat({Slice(doc, 0, 28), Slice(doc, 191, 238), Hex("00 00"), Slice(doc, 28, 191), Hex("00 01")});
    EXPECT_EQ(ToHex(prep.Data()), ToHex(expected));

    // The mode is set before the fields are placed, because the switch to work mode resets the
    // reading state.
    view.SetWorkMode(1);
    PlaceReadingField(view, &ReadingState::segFirst, 4);
    PlaceReadingField(view, &ReadingState::segLast, 5);
    PlaceReadingField(view, &ReadingState::readingStart, 3);
    PlaceReadingField(view, &ReadingState::markerRect, platform::Rect{10, 20, 30, 40});
    PlaceReadingField(view, &ReadingState::hoverFirst, 1);
    PlaceReadingField(view, &ReadingState::hoverLast, 2);
    PlaceReadingField(view, &ReadingState::hoverLineTop, 20);
    PlaceReadingField(view, &ReadingState::scanPaused, false);
    PlaceReadingField(view, &ReadingState::hoverSuspended, false);
    PlaceReadingField(view, &ReadingState::scanning, true);
    platform::MemoryStream work;
    WriteSituationTo(work, view, program.Parts(), false);
    // The work state adds 43 bytes to the 242: ten numbers of 4 bytes and three flags of one byte.
    ASSERT_EQ(work.Data().size(), 285u);
    EXPECT_EQ(work.Data()[240], 1);  // mode
    EXPECT_EQ(work.Data()[241], 0);  // keep stop points
    EXPECT_EQ(ToHex(Slice(work.Data(), 242, 285)),
              "04 00 00 00 05 00 00 00 03 00 00 00 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00 "
              "01 00 00 00 02 00 00 00 14 00 00 00 00 00 01");

    // Restored into a view in preparation mode holding something else: the reading state
    // comes back as it was, not reset by the switch to work mode.
    view.SetWorkMode(0);
    view.SetText("rien\r");
    // The variable starts as the opposite of the stored 0, so the check shows that the reader sets
    // it.
    bool keep = true;
    work.Seek(0);
    ReadSituationFrom(work, view, program.Parts(), keep);
    EXPECT_FALSE(keep);
    EXPECT_EQ(view.workMode(), 1);
    EXPECT_EQ(view.text(), "A. B\r");
    EXPECT_EQ(view.segFirst(), 4);
    EXPECT_EQ(view.segLast(), 5);
    EXPECT_EQ(view.readingStart(), 3);
    EXPECT_EQ(view.markerRect(), (platform::Rect{10, 20, 30, 40}));
    EXPECT_EQ(view.hoverFirst(), 1);
    EXPECT_EQ(view.hoverLast(), 2);
    EXPECT_EQ(view.hoverLineTop(), 20);
    EXPECT_FALSE(view.scanPaused());
    EXPECT_FALSE(view.hoverSuspended());
    EXPECT_TRUE(view.scanning());
    EXPECT_FALSE(view.loadingSituation());
    EXPECT_FALSE(view.modified());
    EXPECT_EQ(work.Position(), 285);

    // A situation saved in preparation mode ends after the check box byte.
    prep.Seek(0);
    ReadSituationFrom(prep, view, program.Parts(), keep);
    EXPECT_TRUE(keep);
    EXPECT_EQ(view.workMode(), 0);
    EXPECT_EQ(prep.Position(), 242);
}

// --- Version rules ------------------------------------------------------------------------

struct OptionsCase {
    const char* bytes;
    WorkOptions expected;
};

TEST_F(DocumentFixture, OptionsBlocksOfEveryVersionTakeOnlyTheFieldsTheyHold)
{
    // The settings before reading; fields that a version lacks must keep these values.
    WorkOptions before;
    before.readingMode = 0;
    before.vocalisation = true;
    before.scanTempo = 20;
    before.pauseUnit = 1;
    // These two colours differ from the ones in the blocks, so a colour read cannot be confused
    // with one left alone.
    before.scanColor = 0x00AAAAAA;
    before.suspendColor = 0x00BBBBBB;
    before.rewriteText = false;
    before.highlightLastWord = false;
    before.occultation = 8;

    // Applies a change to a copy of the starting values, so a case names just the fields its
    // version stores and the comparison covers the untouched ones as well.
    const auto with = [&](auto change) {
        WorkOptions o = before;
        change(o);
        return o;
    };
    // Numbers are stored low byte first: 27 00 00 00 is 39, 11 00 00 00 is 17 and 03 02 01 00 is
    // the colour 0x00010203. With their version words the blocks take 15, 16, 18, 22 and 26 bytes.
    const OptionsCase cases[] = {
        {"00 00  00  27 00 00 00  03 02 01 00  06 05 04 00", with([](WorkOptions& o) {
             // Version 0 has no reading mode, so the byte after its version word is already the
             // vocalisation.
             o.vocalisation = false, o.scanTempo = 39, o.scanColor = 0x00010203, o.suspendColor = 0x00040506;
         })},
        {"01 00  01  00  27 00 00 00  03 02 01 00  06 05 04 00", with([](WorkOptions& o) {
             o.readingMode = 1, o.vocalisation = false, o.scanTempo = 39, o.scanColor = 0x00010203,
             o.suspendColor = 0x00040506;
         })},
        {"02 00  01  00  27 00 00 00  03 02 01 00  06 05 04 00  01 01", with([](WorkOptions& o) {
             o.readingMode = 1, o.vocalisation = false, o.scanTempo = 39, o.scanColor = 0x00010203,
             o.suspendColor = 0x00040506, o.rewriteText = true, o.highlightLastWord = true;
         })},
        {"03 00  01  00  27 00 00 00  03 02 01 00  06 05 04 00  01 01  11 00 00 00", with([](WorkOptions& o) {
             o.readingMode = 1, o.vocalisation = false, o.scanTempo = 39, o.scanColor = 0x00010203,
             o.suspendColor = 0x00040506, o.rewriteText = true, o.highlightLastWord = true, o.occultation = 17;
         })},
        {"04 00  01  00  27 00 00 00  03 00 00 00  03 02 01 00  06 05 04 00  01 01  11 00 00 00",
         with([](WorkOptions& o) {
             // The pause unit stands between the tempo and the colours, not at the end. A reader
             // that ignored the version would take it for the scan colour and shift the fields
             // after it.
             o.readingMode = 1, o.vocalisation = false, o.scanTempo = 39, o.pauseUnit = 3, o.scanColor = 0x00010203,
             o.suspendColor = 0x00040506, o.rewriteText = true, o.highlightLastWord = true, o.occultation = 17;
         })},
    };
    for (const OptionsCase& c : cases) {
        const Bytes block = Hex(c.bytes);
        // A byte after the block must stay unread.
        platform::MemoryStream s(Cat({block, Hex("EE")}));
        WorkOptions o = before;
        ReadOptionsBlock(s, o);
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(o, c.expected);
        EXPECT_EQ(s.Position(), static_cast<std::int64_t>(block.size()));
    }

    // The writer writes version 4, which reads back whole.
    platform::MemoryStream s;
    WriteOptionsBlock(s, cases[4].expected);
    // The last case is the version 4 block, so the bytes written must be the very ones that were
    // read.
    EXPECT_EQ(ToHex(s.Data()), ToHex(Hex(cases[4].bytes)));
}

namespace {

// The parts of a view block for the text "AB": the reader's table of what each version holds.
const char* kText = "03 00 00 00 41 42 0D";
const char* kZoom = "00 00 00 00 00 00 F8 3F";  // 1.5
// The indices 0, 0, 1, 0 serve the entry before the text and its three characters, so the B has
// style 1. Two records of 25 bytes follow, alike except that the second is bold and framed.
const char* kStyles =
    "04 00 00 00 00 00 01 00  02 00 00 00"
    "  00 00 00 00 08 00 00 FF 0C 00 00 00 00 00 F0 FF FF FF FF FF FF 00 00 00 00"
    "  00 00 00 00 08 00 00 FF 0C 00 00 00 01 00 F0 FF FF FF FF FF 00 00 00 00 01";
// A cut of version 1 is three numbers: position 2, mark width 3 and mark height 20. Version 2 adds
// the pause as a fourth.
const char* kCutV1 = "01 00 00 00  02 00 00 00 03 00 00 00 14 00 00 00";
const char* kCutV2 = "01 00 00 00  02 00 00 00 03 00 00 00 14 00 00 00 09 00 00 00";
// One change: 2 characters from character 1 on, spoken as the 3 bytes "abc".
const char* kVocal = "01 00 00 00  01 00 00 00 02 00 00 00 03 00 00 00 61 62 63";
// The pause block keeps its own version word inside the view block, followed by ten values of 1.
const char* kPauses =
    "00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00"
    " 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00";
const char* kStops = "01 00 00 00  01 00 00 00 02 00 00 00";

struct ViewCase {
    int version;
    std::vector<const char*> lists;  // what follows the styles
    bool cuts;
    // The pause expected after reading. A version 1 cut stores none, and the reader then gives 2.
    int cutPause;
    bool vocal, pauses, stops;
};

}  // namespace

TEST_F(DocumentFixture, ViewBlocksOfEveryVersionReadTheirListsAndLeaveTheOthersAsTheyWere)
{
    const ViewCase cases[] = {
        {0, {}, false, 0, false, false, false},
        {1, {kCutV1}, true, 2, false, false, false},
        {2, {kCutV2}, true, 9, false, false, false},
        {3, {kCutV2, kVocal}, true, 9, true, false, false},
        {4, {kCutV2, kVocal, kPauses}, true, 9, true, true, false},
        {5, {kCutV2, kVocal, kPauses, kStops}, true, 9, true, true, true},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // What the view and the program held before.
        view.SetText("xyz\r");
        view.SetCaret(2);
        // Cuts are the exception among the lists: version 0 stores none, yet the old cut must be
        // gone afterwards, while old vocalisation changes and stop points stay.
        view.SetCutAtCaret(true);
        AdoptChanged(view, [](StoredView& stored) { stored.vocalChanges = {{2, 1, "avant"}}; });
        // The old entries also fit the new text of 3 characters: the change ends at 2 and the stop
        // point at 3. Entries past its end could be dropped for their range, which would hide
        // whether the version rule keeps them.
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 3}});
        PunctuationPauses before;
        // The 7 is neither the default 2 nor the stored 1, so a kept value can be told from both.
        before.pauseComma = 7;
        program.punctuationPauses = before;

        Bytes block = Hex(std::to_string(c.version) + " 00");
        for (const char* part : {kText, kZoom, kStyles}) block = Cat({block, Hex(part)});
        for (const char* part : c.lists) block = Cat({block, Hex(part)});
        // Two bytes follow the block; a reader that expected a list its version lacks would run
        // into them and move the position.
        platform::MemoryStream s(Cat({block, Hex("EE EE")}));
        ReadContent(s, view, program.punctuationPauses);

        EXPECT_EQ(s.Position(), static_cast<std::int64_t>(block.size()));
        EXPECT_EQ(view.text(), "AB\r");
        EXPECT_EQ(view.zoom(), 1.5);
        EXPECT_EQ(view.charStyles(), (std::vector<std::uint8_t>{0, 0, 1, 0}));
        ASSERT_EQ(view.styles().size(), 2u);
        EXPECT_EQ(view.styles()[1].font.height, -16);
        EXPECT_TRUE(view.styles()[1].frame);
        EXPECT_EQ(view.styles()[1].font.style, platform::fsBold);
        if (c.cuts) {
            ASSERT_EQ(view.cuts().size(), 1u);
            EXPECT_EQ(view.cuts()[0].position, 2);
            EXPECT_EQ(view.cuts()[0].markWidth, 3);
            EXPECT_EQ(view.cuts()[0].markHeight, 20);
            EXPECT_EQ(view.cuts()[0].pause, c.cutPause);
        } else {
            EXPECT_TRUE(view.cuts().empty());
        }
        ASSERT_EQ(view.vocalChanges().size(), 1u);
        EXPECT_EQ(view.vocalChanges()[0].spoken, c.vocal ? "abc" : "avant");
        ASSERT_EQ(view.stopPoints().size(), 1u);
        EXPECT_EQ(view.stopPoints()[0], c.stops ? (StopPoint{1, 2}) : (StopPoint{1, 3}));
        EXPECT_EQ(program.punctuationPauses.pauseComma, c.pauses ? 1 : 7);
        // The 10 is the default of the paragraph pause, which was in place before the reading.
        EXPECT_EQ(program.punctuationPauses.pauseParagraph, c.pauses ? 1 : 10);
        EXPECT_FALSE(view.modified());
    }
}

struct InstructionCase {
    const char* tail;  // the fields after the font
    bool speakOnOpen, spokenOnly;
    int displayDelay;
    InstructionBounds bounds;
};

TEST_F(DocumentFixture, InstructionBlocksOfEveryVersionGiveDefaultsForWhatTheyLack)
{
    const InstructionBounds kept{1, 2, 3, 4};
    const InstructionBounds stored{198, 114, 979, 154};
    const char* bounds = "C6 00 00 00 72 00 00 00 D3 03 00 00 9A 00 00 00";
    // Version 1 adds speakOnOpen and version 2 the delay, where 1E is 30. Version 3 puts
    // spokenOnly between these two, and version 4 adds the bounds at the end. The index of a case
    // is its version.
    const InstructionCase cases[] = {
        {"", false, false, 5, kept},
        {"01", true, false, 5, kept},
        {"01  1E 00 00 00", true, false, 30, kept},
        {"01 01  1E 00 00 00", true, true, 30, kept},
        {"01 01  1E 00 00 00", true, true, 30, stored},
    };
    for (int version = 0; version <= 4; ++version) {
        const InstructionCase& c = cases[version];
        SCOPED_TRACE("version " + std::to_string(version));
        InstructionSettings in;
        in.speakOnOpen = false;
        in.spokenOnly = false;
        // The 9 differs from the default on purpose of the check: versions 0 and 1 must turn it
        // into 5, whereas bounds that a version lacks stay as they were.
        in.displayDelay = 9;
        in.instructionBounds = kept;
        // After the version word come the text "a|" and the font: the face name of 7 bytes,
        // charset 1, the height EC FF FF FF, which is -20, the style 3 for bold and italic, and
        // the colour 10 20 30 00, which is 0x00302010.
        const Bytes block = Cat({Hex("0" + std::to_string(version) + " 00  02 00 00 00 61 7C"
                                 "  07 00 00 00 56 65 72 64 61 6E 61  01  EC FF FF FF  03  10 20 30 00"),
                                 Hex(c.tail), Hex(version == 4 ? bounds : "")});
        platform::MemoryStream s(Cat({block, Hex("EE")}));
        ReadInstruction(s, in);
        EXPECT_EQ(s.Position(), static_cast<std::int64_t>(block.size()));
        EXPECT_EQ(in.instructionText, "a|");
        EXPECT_EQ(in.instructionFont.name, "Verdana");
        EXPECT_EQ(in.instructionFont.charset, 1);
        EXPECT_EQ(in.instructionFont.height, -20);
        EXPECT_EQ(in.instructionFont.style, platform::fsBold | platform::fsItalic);
        EXPECT_EQ(in.instructionFont.color, 0x00302010u);
        EXPECT_EQ(in.speakOnOpen, c.speakOnOpen);
        EXPECT_EQ(in.spokenOnly, c.spokenOnly);
        EXPECT_EQ(in.displayDelay, c.displayDelay);
        EXPECT_EQ(in.instructionBounds, c.bounds);
    }
}

TEST_F(DocumentFixture, AHeaderWordOfZeroEndsADocumentButNotASituation)
{
    MakeWorkedExample();
    platform::MemoryStream docStream;
    WriteDocumentTo(docStream, view, program.Parts());
    Bytes doc = docStream.Data();
    doc[0] = 0;
    // The header word and the options take 28 bytes and the view block 163, together 191.
    doc.resize(191);  // the view block is the end of such a document

    program.instruction.instructionText = "garde-moi";
    program.instruction.instructionBounds = {5, 6, 7, 8};
    program.workOptions.occultation = 3;
    platform::MemoryStream s(doc);
    ReadDocumentFrom(s, view, program.Parts());
    EXPECT_EQ(view.text(), "A. B\r");
    // The options come before the view block and are read even under a zero header word, so the 3
    // gives way to the stored 8.
    EXPECT_EQ(program.workOptions.occultation, 8);
    EXPECT_EQ(program.instruction.instructionText, "garde-moi");
    EXPECT_EQ(program.instruction.instructionBounds, (InstructionBounds{5, 6, 7, 8}));

    // A situation reads its instruction whatever the header word says.
    program.instruction.instructionText = "Consigne de la situation";
    platform::MemoryStream sit;
    WriteSituationTo(sit, view, program.Parts(), false);
    Bytes bytes = sit.Data();
    bytes[0] = 0;
    program.instruction.instructionText = "autre";
    platform::MemoryStream in(bytes);
    bool keep = true;
    ReadSituationFrom(in, view, program.Parts(), keep);
    // In a situation the instruction stands before the view block. If a zero header word made the
    // reader skip it, its bytes would be taken for the view, and the text checked next would be
    // wrong.
    EXPECT_EQ(program.instruction.instructionText, "Consigne de la situation");
    EXPECT_EQ(view.text(), "A. B\r");
    EXPECT_EQ(in.Position(), static_cast<std::int64_t>(bytes.size()));
}

TEST_F(DocumentFixture, APauseBlockIsTheVersionWordAndTenValues)
{
    PunctuationPauses p;
    p.pauseEllipsis = 12;
    p.pauseParagraph = 14;
    platform::MemoryStream s;
    WritePausesBlock(s, p);
    EXPECT_EQ(ToHex(s.Data()), "00 00 02 00 00 00 03 00 00 00 03 00 00 00 04 00 00 00 04 00 00 00 06 00 00 00 "
                               "06 00 00 00 06 00 00 00 0C 00 00 00 0E 00 00 00");
    // Values are brought into what the dialog offers (0 to 8); a short block leaves the values
    // it does not reach, and of a value read in part only the bytes read change.
    PunctuationPauses q;
    // The version word 7 does not stop the reading. Then come 99 for the comma, -1 for the
    // semicolon and a single byte of the colon.
    platform::MemoryStream shortBlock(Hex("07 00 63 00 00 00 FF FF FF FF 05"));
    ReadPausesBlock(shortBlock, q);
    // The 99 is brought down to 8 and the -1 up to 0. The limit of 8 is not common to all ten
    // values: the paragraph pause has a default of 10.
    EXPECT_EQ(q.pauseComma, 8);
    EXPECT_EQ(q.pauseSemicolon, 0);
    // The colon's default 3 is held as 03 00 00 00; the one byte read replaces the lowest, which
    // gives 5.
    EXPECT_EQ(q.pauseColon, 5);
    EXPECT_EQ(q.pauseParenthesis, 4);
    EXPECT_EQ(q.pauseParagraph, 10);
}

// --- Plain text --------------------------------------------------------------------------

TEST_F(DocumentFixture, APlainTextBecomesTheTextWithOnlyTheBaseStyle)
{
    struct Case {
        std::string bytes, text;
    };
    // A final CR is added where the text lacks one: the second case ends in CR LF, which already
    // became it. An empty file stays empty and gets none.
    const Case cases[] = {
        {"ab\ncd", "ab\ncd\r"},        // LF stays a character; the one line end is the final CR
        {"ab\r\ncd\r\n", "ab\rcd\r"},  // CR LF pairs become CR
        {"\xEF\xBB\xBFz", "\xEF\xBB\xBFz\r"},  // no byte-order mark is recognised here
        {"", ""},
    };
    for (const Case& c : cases) {
        view.SetText("ancien\r");
        view.SetCaret(3);
        view.SetCutAtCaret(true);
        view.ApplyHighlight(1, 2, 0x00FF0000);
        // The old view has a cut and a highlighted style but no modified mark, so the import has
        // to remove the first two and set the third.
        view.SetModified(false);
        platform::MemoryStream s(Bytes(c.bytes.begin(), c.bytes.end()));
        LoadPlainText(s, view);
        EXPECT_EQ(view.text(), c.text);
        EXPECT_TRUE(view.cuts().empty());
        EXPECT_EQ(view.charStyles().size(), c.text.size() + 1);
        // A limit rather than an exact count, because an empty text may have no style.
        EXPECT_LE(view.styles().size(), 1u);
        EXPECT_TRUE(view.modified());
    }
}

TEST(TextFileDecoding, Utf8IsConvertedAndAnythingElseIsTakenAsWindows1252)
{
    struct Case {
        std::string file, text;
    };
    // Some literals are split because a \x escape takes all the hex digits that follow: in
    // "\xBFcaf" the letters of "caf" would belong to the escape. The two characters without a
    // Windows-1252 form take three bytes each in the file, yet give one question mark per
    // character.
    const Case cases[] = {
        {"caf\xC3\xA9 \xC3\xA0 l'\xC5\x93il", "caf\xE9 \xE0 l'\x9C" "il"},  // UTF-8 without mark
        {"\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xE9"},                           // with its mark
        {"\xE2\x80\xA6 \xE2\x82\xAC", "\x85 \x80"},                          // ellipsis and euro
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                                  // no Windows-1252 form
        {"caf\xE9 cr\xE8me", "caf\xE9 cr\xE8me"},                            // Windows-1252 bytes
        {"\xEF\xBB\xBF" "caf\xE9", "caf?"},                                 // the mark says UTF-8: a bad byte is "?"
        {"plain text\r\n", "plain text\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFileToWin1252(c.file), c.text) << c.file;
    }
}

TEST(TextFileDecoding, Utf8IsToldWithOrWithoutItsMarkAndItsDamagedBytesAreEachAQuestionMark)
{
    struct Case {
        std::string file, text;
        const char* checks;
    };
    // Without a mark, well-formed multi-byte characters are weighed against stray bytes. Two
    // accents against one bad byte make UTF-8, and the bad byte becomes "?"; two stray bytes
    // against one accent make Windows-1252, and the bytes stay as they are. With a mark there is
    // no weighing, and the mark itself is removed.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "L'\xC3\xA9t\xC3\xA9\xFF arrive", "L'\xE9t\xE9? arrive", "a mark, then one bad byte"},
        {"L'\xC3\xA9t\xC3\xA9\xFF arrive", "L'\xE9t\xE9? arrive", "no mark, one bad byte among accents"},
        {"\xEF\xBB\xBF", "", "only the mark: an empty text"},
        {"\xEF\xBB\xBF" "abc", "abc", "the mark is never shown"},
        {"Un \xC3\xA9l\xC3\xA8ve \xE9", "Un \xE9l\xE8ve ?", "two characters of UTF-8 outweigh one stray byte"},
        {"caf\xE9 cr\xE8me br\xFBl\xE9" "e", "caf\xE9 cr\xE8me br\xFBl\xE9" "e", "Windows-1252, no UTF-8 at all"},
        {"caf\xE9 cr\xE8me \xC3\xA9", "caf\xE9 cr\xE8me \xC3\xA9", "mostly Windows-1252 stays Windows-1252"},
        {"jaune\xE2\x80\xAF!", "jaune\xA0!", "typography of a word processor takes its nearest form"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextFileToWin1252(c.file), c.text) << c.checks;
}

TEST(FileNames, ChangeFileExtReplacesTheExtensionOfTheFileNameOnly)
{
    // A backslash and a slash both have to count as folder separators, whatever the platform the
    // test runs on.
    EXPECT_EQ(ChangeFileExt("D:\\classe\\lecture.txt", ".brv"), "D:\\classe\\lecture.brv");
    // The dot belongs to the folder. The file name has no extension, so the new one is appended.
    EXPECT_EQ(ChangeFileExt("/home/a.b/lecture", ".brv"), "/home/a.b/lecture.brv");
    // The extension starts at the last dot, so ".tar" stays.
    EXPECT_EQ(ChangeFileExt("/home/lecture.tar.txt", ".brv"), "/home/lecture.tar.brv");
    EXPECT_EQ(ChangeFileExt("lecture.TXT", ""), "lecture");
}

TEST_F(DocumentFixture, ATextImportedWithCrLfLfKeepsItsStylesAndCutsThroughSaveAndOpen)
{
    // CR LF LF imports as CR LF: the pair is gone, the LF after it stays a character.
    platform::MemoryStream file(Bytes{'a', '\r', '\n', '\n', 'b', 'c', '.', ' ', 'd'});
    LoadPlainText(file, view);
    // The LF kept at position 3 counts as a character: b is 4, the space 7, the d 8 and the final
    // CR 9.
    ASSERT_EQ(view.text(), "a\r\nbc. d\r");
    view.ApplyHighlight(8, 8, 0x0000FFFF);  // the d
    view.SetCaret(7);
    view.SetCutAtCaret(true);
    const std::vector<std::uint8_t> charStyles = view.charStyles();

    // The second round writes what the first one read, so a loss that needs two passes to show is
    // found too.
    for (int round = 0; round < 2; ++round) {
        platform::MemoryStream s;
        WriteDocumentTo(s, view, program.Parts());
        s.Seek(0);
        // The document reader must take the text as stored. If it joined CR LF again as the import
        // does, the text would lose a character and the cut at 7 and the style of the d at 8 would
        // be one place off.
        ReadDocumentFrom(s, view, program.Parts());
        EXPECT_EQ(view.text(), "a\r\nbc. d\r");
        EXPECT_EQ(view.charStyles(), charStyles);
        ASSERT_EQ(view.cuts().size(), 1u);
        EXPECT_EQ(view.cuts()[0].position, 7);
    }
}

TEST(FontRecords, FaceNamesAreStoredInTheDocumentsCodePage)
{
    platform::Font f;
    f.name = "Clé Sans";  // UTF-8 in the program
    f.height = -20;
    platform::MemoryStream s;
    WriteFontRecord(s, f);
    const Bytes& b = s.Data();
    // The length takes 4 bytes and the name 8; the assertion guards the indexing below.
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ(b[0], 8) << "eight Windows-1252 bytes, not nine UTF-8 ones";
    // The name starts after its 4-byte length, and its third character is the é, one byte in
    // Windows-1252.
    EXPECT_EQ(b[4 + 2], 0xE9);
    s.Seek(0);
    platform::Font back;
    ReadFontRecord(s, back);
    // Reading converts the name back to UTF-8, so the é has two bytes again in the program.
    EXPECT_EQ(back.name, "Clé Sans");
    EXPECT_EQ(back.height, -20);
}
