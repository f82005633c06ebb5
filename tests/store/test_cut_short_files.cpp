// Files cut short at any byte: a list that runs past the end gives the items that fit and
// ends the reading, so the program-wide settings stored after it (options, pauses, the
// instruction) keep the values they held, instead of being taken from the bytes of the
// list's missing items. The sanitizers of the test build watch that nothing is read outside
// the data.
#include "DocumentFixture.h"

#include "store/InstructionSettings.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/Documents.h"
#include "view/StoredRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Everything program-wide that a document or a situation sets, plus the situation's
// keep-stop-points flag, which its reader hands back.
struct Settings {
    WorkOptions options;
    PunctuationPauses pauses;
    InstructionSettings instruction;
    bool keepStopPoints = false;

    // Takes a copy of the settings as they stand. The flag comes as an argument because the
    // program set does not hold it.
    static Settings InForce(const ProgramSet& program, bool keep)
    {
        return {program.workOptions, program.punctuationPauses, program.instruction, keep};
    }
    // The reverse of InForce. Both must cover the same blocks, or a value left by the previous cut
    // would be taken for the result of the present one.
    void PutInForce(ProgramSet& program, bool& keep) const
    {
        program.workOptions = options;
        program.punctuationPauses = pauses;
        program.instruction = instruction;
        keep = keepStopPoints;
    }
};

// Values that differ from the stored ones in every field.
Settings SentinelsFor(const Settings& stored)
{
    // Starting from a copy means that a field forgotten below would equal the stored one;
    // ExpectUnreachedSettingsKept stops on that for each field listed in the image.
    Settings s = stored;
    WorkOptions& o = s.options;
    o.readingMode ^= 1;
    o.vocalisation = !o.vocalisation;
    o.scanTempo += 1000;
    o.pauseUnit += 1000;
    o.scanColor ^= 0x00FFFFFF;
    o.suspendColor ^= 0x00FFFFFF;
    o.rewriteText = !o.rewriteText;
    o.highlightLastWord = !o.highlightLastWord;
    o.occultation += 1000;
    PunctuationPauses& p = s.pauses;
    // Adding 1000 keeps every value apart from its stored one whatever that is: a comma pause of 1
    // becomes 1001.
    for (std::int32_t* v : {&p.pauseComma, &p.pauseSemicolon, &p.pauseColon, &p.pauseParenthesis, &p.pauseDash,
                            &p.pauseFullStop, &p.pauseQuestion, &p.pauseExclamation, &p.pauseEllipsis,
                            &p.pauseParagraph}) {
        *v += 1000;
    }
    InstructionSettings& in = s.instruction;
    // Appending differs from the stored text even when that is empty. It also makes the sentinel
    // longer than the stored text, so a string left at its sentinel can't pass as a part that was
    // read.
    in.instructionText += "~sentinelle";
    in.instructionFont.name += "~sentinelle";
    in.instructionFont.charset ^= 0x5A;
    in.instructionFont.height -= 50;
    in.instructionFont.style ^= 0x0F;
    in.instructionFont.color ^= 0x00FFFFFF;
    in.speakOnOpen = !in.speakOnOpen;
    in.spokenOnly = !in.spokenOnly;
    in.displayDelay += 1000;
    in.instructionBounds = {in.instructionBounds.left + 1000, in.instructionBounds.top + 1000,
                            in.instructionBounds.width + 1000, in.instructionBounds.height + 1000};
    s.keepStopPoints = !s.keepStopPoints;
    return s;
}

// One stored field of a program-wide setting: where the file holds it, and whether the
// value in force is the stored one or the sentinel.
struct Field {
    std::string name;
    std::int64_t offset = 0;
    std::int64_t size = 0;
    // Compares this one field in two sets of settings, so the checking loop needs no knowledge of
    // the field's type.
    std::function<bool(const Settings&, const Settings&)> same;  // (in force, expected)
    // For a string: what it may hold when only part of its bytes are there.
    std::function<bool(const Settings&, const Settings&)> prefixOf;
};

template <typename Get>
Field Scalar(std::string name, std::int64_t offset, std::int64_t size, Get get)
{
    // The empty prefixOf means that nothing is expected of a number whose bytes are partly there:
    // neither the stored value nor the sentinel is demanded.
    return {std::move(name), offset, size, [get](const Settings& a, const Settings& b) { return get(a) == get(b); }, {}};
}

template <typename Get>
Field Text(std::string name, std::int64_t offset, std::int64_t length, Get get)
{
    // A string is stored as a 4-byte length and then its bytes, so the field begins at the length
    // and an empty string still takes 4 bytes. The prefix test asks whether the stored string
    // starts with the one in force; an empty one passes.
    return {std::move(name), offset, 4 + length,
            [get](const Settings& a, const Settings& b) { return get(a) == get(b); },
            [get](const Settings& a, const Settings& b) { return get(b).starts_with(get(a)); }};
}

// The fields of the options block at `at` (the version word first).
void AddOptions(std::vector<Field>& f, std::int64_t at)
{
    // Offsets are relative to the block, whose version word takes the first 2 bytes. With the
    // block at 2, readingMode is byte 4 of the file and scanTempo bytes 6 to 9. The last field
    // ends at 26, the block's size, which the situation image relies on to find the instruction.
    f.push_back(Scalar("readingMode", at + 2, 1, [](const Settings& s) { return s.options.readingMode; }));
    f.push_back(Scalar("vocalisation", at + 3, 1, [](const Settings& s) { return s.options.vocalisation; }));
    f.push_back(Scalar("scanTempo", at + 4, 4, [](const Settings& s) { return s.options.scanTempo; }));
    f.push_back(Scalar("pauseUnit", at + 8, 4, [](const Settings& s) { return s.options.pauseUnit; }));
    f.push_back(Scalar("scanColor", at + 12, 4, [](const Settings& s) { return s.options.scanColor; }));
    f.push_back(Scalar("suspendColor", at + 16, 4, [](const Settings& s) { return s.options.suspendColor; }));
    f.push_back(Scalar("rewriteText", at + 20, 1, [](const Settings& s) { return s.options.rewriteText; }));
    f.push_back(Scalar("highlightLastWord", at + 21, 1, [](const Settings& s) { return s.options.highlightLastWord; }));
    f.push_back(Scalar("occultation", at + 22, 4, [](const Settings& s) { return s.options.occultation; }));
}

// The version word and ten pauses of 4 bytes, 42 in all.
constexpr std::int64_t kPausesBlockSize = 2 + 10 * 4;

void AddPauses(std::vector<Field>& f, std::int64_t at)
{
    using P = std::int32_t PunctuationPauses::*;
    // The order of this table is the order in the file, because each offset follows from the place
    // in the list: pauseComma is at + 2, pauseParagraph at + 38. Moving a row would pair names
    // with the wrong bytes.
    const std::pair<const char*, P> pauses[] = {
        {"pauseComma", &PunctuationPauses::pauseComma},           {"pauseSemicolon", &PunctuationPauses::pauseSemicolon},
        {"pauseColon", &PunctuationPauses::pauseColon},           {"pauseParenthesis", &PunctuationPauses::pauseParenthesis},
        {"pauseDash", &PunctuationPauses::pauseDash},             {"pauseFullStop", &PunctuationPauses::pauseFullStop},
        {"pauseQuestion", &PunctuationPauses::pauseQuestion},     {"pauseExclamation", &PunctuationPauses::pauseExclamation},
        {"pauseEllipsis", &PunctuationPauses::pauseEllipsis},     {"pauseParagraph", &PunctuationPauses::pauseParagraph},
    };
    std::int64_t offset = at + 2;
    for (const auto& [name, member] : pauses) {
        // The member pointer is captured by value, since the loop variable is gone by the time the
        // getter is called.
        f.push_back(Scalar(name, offset, 4, [member](const Settings& s) { return s.pauses.*member; }));
        offset += 4;
    }
}

std::int64_t InstructionBlockSize(const InstructionSettings& in)
{
    // The terms follow the stored order: version word, text with its length, font name with its
    // length, charset, height, style, colour, the two flags, the delay and four bounds. That is 42
    // bytes plus both strings; with no text and the name "Arial" it comes to 47. It must agree
    // with the offsets in AddInstruction.
    return 2 + 4 + static_cast<std::int64_t>(in.instructionText.size()) + 4 +
           static_cast<std::int64_t>(in.instructionFont.name.size()) + 1 + 4 + 1 + 4 + 1 + 1 + 4 + 16;
}

void AddInstruction(std::vector<Field>& f, std::int64_t at, const InstructionSettings& stored)
{
    const auto textLength = static_cast<std::int64_t>(stored.instructionText.size());
    const auto nameLength = static_cast<std::int64_t>(stored.instructionFont.name.size());
    // o moves past each string in turn, because their lengths shift everything behind them. After
    // the name it stays put and the fixed-size fields are counted from it. For a block at 191 with
    // no text and the name "Arial", the text is at 193, the name at 197, the charset at 206, and
    // the bounds end at 238.
    std::int64_t o = at + 2;
    f.push_back(Text("instructionText", o, textLength, [](const Settings& s) { return s.instruction.instructionText; }));
    o += 4 + textLength;
    f.push_back(Text("font name", o, nameLength, [](const Settings& s) { return s.instruction.instructionFont.name; }));
    o += 4 + nameLength;
    f.push_back(Scalar("font charset", o, 1, [](const Settings& s) { return s.instruction.instructionFont.charset; }));
    f.push_back(Scalar("font height", o + 1, 4, [](const Settings& s) { return s.instruction.instructionFont.height; }));
    f.push_back(Scalar("font style", o + 5, 1, [](const Settings& s) { return s.instruction.instructionFont.style; }));
    f.push_back(Scalar("font colour", o + 6, 4, [](const Settings& s) { return s.instruction.instructionFont.color; }));
    f.push_back(Scalar("speakOnOpen", o + 10, 1, [](const Settings& s) { return s.instruction.speakOnOpen; }));
    f.push_back(Scalar("spokenOnly", o + 11, 1, [](const Settings& s) { return s.instruction.spokenOnly; }));
    f.push_back(Scalar("displayDelay", o + 12, 4, [](const Settings& s) { return s.instruction.displayDelay; }));
    f.push_back(Scalar("bounds left", o + 16, 4, [](const Settings& s) { return s.instruction.instructionBounds.left; }));
    f.push_back(Scalar("bounds top", o + 20, 4, [](const Settings& s) { return s.instruction.instructionBounds.top; }));
    f.push_back(Scalar("bounds width", o + 24, 4, [](const Settings& s) { return s.instruction.instructionBounds.width; }));
    f.push_back(Scalar("bounds height", o + 28, 4, [](const Settings& s) { return s.instruction.instructionBounds.height; }));
}

// A 4-byte count, then 8 bytes for each stop point: two points take 20 bytes, an empty list 4.
std::int64_t StopListSize(const TEditeur& view) { return 4 + 8 * static_cast<std::int64_t>(view.stopPoints().size()); }

// A file image, the settings it stores and where it stores each of them.
struct Image {
    const char* what;
    // Selects the reader: true for ReadSituationFrom, which also hands back the flag, false for
    // ReadDocumentFrom.
    bool situation;
    Bytes bytes;
    // The settings in force when the bytes were written, hence what a whole read must give back.
    Settings stored;
    std::vector<Field> fields;
};

// Cuts the image at every byte and reads what is left over sentinel values: a field that
// the bytes hold whole is read, one that they do not reach at all keeps its sentinel.
void ExpectUnreachedSettingsKept(TEditeur& view, ProgramSet& program, const Image& image)
{
    SCOPED_TRACE(image.what);
    const Settings sentinels = SentinelsFor(image.stored);
    for (const Field& f : image.fields) {
        // If the two were equal, a field that was read could not be told from one that was left
        // alone, and the checks below would prove nothing.
        ASSERT_FALSE(f.same(sentinels, image.stored)) << f.name << ": the sentinel must differ from the stored value";
        ASSERT_LE(f.offset + f.size, static_cast<std::int64_t>(image.bytes.size())) << f.name;
    }
    // Both ends count: length 0 is an empty file, and the full length requires every listed field
    // to be read.
    for (std::size_t length = 0; length <= image.bytes.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        bool keep = false;
        // Done anew for each length, since the read before it has overwritten the settings.
        sentinels.PutInForce(program, keep);
        platform::MemoryStream s(Bytes(image.bytes.begin(), image.bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        if (image.situation) {
            ReadSituationFrom(s, view, program.Parts(), keep);
        } else {
            ReadDocumentFrom(s, view, program.Parts());
            // A document's reader has no such flag to hand back, so it is held at the sentinel;
            // the document images list no field for it.
            keep = sentinels.keepStopPoints;
        }
        const Settings now = Settings::InForce(program, keep);
        const auto cut = static_cast<std::int64_t>(length);
        for (const Field& f : image.fields) {
            // Take scanTempo at bytes 6 to 9: from 10 bytes on it must be the stored value, up to
            // 6 bytes it must be the sentinel, and at 7, 8 or 9 nothing is checked.
            if (f.offset + f.size <= cut) {
                EXPECT_TRUE(f.same(now, image.stored)) << f.name << " was not read from the bytes that hold it";
            } else if (f.offset >= cut) {
                EXPECT_TRUE(f.same(now, sentinels)) << f.name << " was changed by bytes that do not hold it";
            } else if (f.prefixOf && f.offset + 4 <= cut) {
                EXPECT_TRUE(f.prefixOf(now, image.stored)) << f.name << " does not hold the part of it that was read";
            }
        }
    }
}

}  // namespace

// Builds three images, each with a table of where its settings lie, then reads every one cut at
// each length. Blocks near the end are located by counting back from the size, so the lengths of
// the text, styles, cuts and vocalisations before them need not be known.
TEST_F(DocumentFixture, SettingsThatACutFileDoesNotReachKeepTheirValues)
{
    std::vector<Image> images;

    // The worked example as it stands (cut at 75 bytes it once gave a comma pause of
    // 385810432 units, read from the style list's bytes).
    {
        // The example's bytes hold these bounds, while the other settings are taken as the program
        // set starts with them. The read at full length fails if the two disagree.
        program.instruction.instructionBounds = {198, 114, 979, 154};
        Image im{"worked example", false, WorkedExampleBytes(), Settings::InForce(program, false), {}};
        AddOptions(im.fields, 2);
        // The instruction is the last block of a document: 238 - 47 puts it at 191.
        const std::int64_t instructionAt = static_cast<std::int64_t>(im.bytes.size()) - InstructionBlockSize(im.stored.instruction);
        // The empty stop list is just its 4-byte count, so the pauses start at 191 - 4 - 42 = 145.
        AddPauses(im.fields, instructionAt - 4 - kPausesBlockSize);  // no stop points
        AddInstruction(im.fields, instructionAt, im.stored.instruction);
        images.push_back(std::move(im));
    }

    // A document with every block and every list holding more than one item.
    MakeWorkedExample();
    AdoptChanged(view, [](StoredView& stored) {
        stored.cuts.push_back({5, 2, 33, 10});
        stored.vocalChanges = {{1, 1, "ah"}, {4, 1, "bé"}};
    });
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 2}, {4, 4}});
    program.workOptions = {1, false, 35, 3, 0x00112233, 0x00445566, true, true, 12};
    program.punctuationPauses = {1, 2, 3, 4, 5, 7, 8, 0, 1, 13};
    // A reference, so the changes below reach the program set and with it both the written bytes
    // and the InForce copies.
    InstructionSettings& in = program.instruction;
    in.instructionText = "Lis le texte.";
    in.instructionFont.name = "Verdana";
    in.instructionFont.charset = 1;
    in.instructionFont.height = -40;
    in.instructionFont.style = 3;
    in.instructionFont.color = 0x00123456;
    in.speakOnOpen = true;
    in.spokenOnly = true;
    in.displayDelay = 9;
    in.instructionBounds = {11, 22, 333, 144};
    {
        platform::MemoryStream out;
        WriteDocumentTo(out, view, program.Parts());
        Image im{"document", false, out.Data(), Settings::InForce(program, false), {}};
        AddOptions(im.fields, 2);
        const std::int64_t instructionAt = static_cast<std::int64_t>(im.bytes.size()) - InstructionBlockSize(in);
        // Going back from the instruction: 20 bytes for the two stop points, then 42 for the
        // pauses.
        AddPauses(im.fields, instructionAt - StopListSize(view) - kPausesBlockSize);
        AddInstruction(im.fields, instructionAt, in);
        images.push_back(std::move(im));
    }
    // Its situation in work mode: the instruction comes first, the work state last.
    view.SetWorkMode(1);
    PlaceReadingField(view, &ReadingState::segFirst, 4);
    PlaceReadingField(view, &ReadingState::segLast, 5);
    {
        platform::MemoryStream out;
        WriteSituationTo(out, view, program.Parts(), true);
        Image im{"situation", true, out.Data(), Settings::InForce(program, true), {}};
        AddOptions(im.fields, 2);
        // Here the instruction follows the 2-byte header and the 26 bytes of options directly, at
        // 28.
        AddInstruction(im.fields, 2 + 26, in);
        // Behind the view block come two single bytes, the second being the keep-stop-points flag,
        // and then the 43 bytes that close the file. The flag is therefore at viewEnd + 1.
        const std::int64_t viewEnd = static_cast<std::int64_t>(im.bytes.size()) - 43 - 2;
        AddPauses(im.fields, viewEnd - StopListSize(view) - kPausesBlockSize);
        im.fields.push_back(Scalar("keep stop points", viewEnd + 1, 1, [](const Settings& s) { return s.keepStopPoints; }));
        images.push_back(std::move(im));
    }

    // Runs after all the images are made: each run leaves the view and the program set as the last
    // read left them, which would spoil an image written afterwards.
    for (const Image& image : images) ExpectUnreachedSettingsKept(view, program, image);
}

// Writes one view block with two items in each list, cuts it at chosen places and counts what
// every list holds after the read. Items count when whole, lists behind the cut are not filled,
// and the stream reports that reading ended.
TEST_F(DocumentFixture, AListThatRunsPastTheEndKeepsTheItemsThatFitAndEndsTheReading)
{
    MakeWorkedExample();
    AdoptChanged(view, [](StoredView& stored) {
        stored.cuts.push_back({5, 2, 33, 10});
        // The spoken texts are plain ASCII, two bytes each, because the fixed positions used below
        // depend on their length.
        stored.vocalChanges = {{1, 1, "ah"}, {4, 1, "be"}};
    });
    PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 2}, {4, 4}});
    platform::MemoryStream out;
    WriteContent(out, view, program.punctuationPauses);
    const Bytes& block = out.Data();
    // This view block: the second style at 63 (its name at 67), the cut list at 93, the
    // vocalisations at 129 (the second one's spoken text at 155), the pauses at 161, the stop
    // points at 203, 223 bytes in all.
    ASSERT_EQ(block.size(), 223u);

    struct Case {
        const char* what;
        // The number of bytes kept from the start of the block, so the byte at this position is
        // the first one missing.
        std::size_t cut;
        // Expected sizes after the read. For vocalisations and stopPoints, 0 means that the list
        // was not reached and must still hold its earlier item, not that it is empty.
        std::size_t styles, cuts, vocalisations, stopPoints;
    };
    // In the second cut, 93 + 4 + 16 + 8 = 121 keeps the count, one whole cut of 16 bytes and half
    // of the next, so one remains. At 160 a single byte of the second spoken text is there, and
    // that vocalisation is dropped whole. At 219 the first stop point is complete and the second
    // half there, so one remains.
    const Case cases[] = {
        {"in the name of the second style: the first style is kept", 70, 1, 0, 0, 0},
        {"in the second cut", 93 + 4 + 16 + 8, 2, 1, 0, 0},
        {"in the count of the second vocalisation's text", 157, 2, 2, 1, 0},
        {"in the second vocalisation's text", 160, 2, 2, 1, 0},
        {"in the pause block", 171, 2, 2, 2, 0},
        {"in the second stop point", 203 + 4 + 8 + 4, 2, 2, 2, 1},
        {"whole", 223, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the view held before: the lists that the cut bytes do not reach keep it.
        AdoptChanged(view, [](StoredView& stored) { stored.vocalChanges = {{2, 1, "point"}}; });
        // Set again for every case, as the one before may have replaced it, and different from the
        // stored points so that a kept list shows.
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{3, 3}});
        platform::MemoryStream s(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(c.cut)));
        ReadContent(s, view, program.punctuationPauses);
        // The text ends at byte 11, before the earliest cut at 70, so every case reads it whole.
        EXPECT_EQ(view.text(), "A. B\r");
        EXPECT_EQ(view.styles().size(), c.styles);
        // Cuts that were not reached are expected to be gone, unlike vocalisations and stop
        // points, which keep their former items.
        EXPECT_EQ(view.cuts().size(), c.cuts);
        if (c.vocalisations == 0) {
            ASSERT_EQ(view.vocalChanges().size(), 1u);
            EXPECT_EQ(view.vocalChanges()[0].spoken, "point");
        } else {
            EXPECT_EQ(view.vocalChanges().size(), c.vocalisations);
            EXPECT_EQ(view.vocalChanges()[0].spoken, "ah");
        }
        if (c.stopPoints == 0) {
            EXPECT_EQ(view.stopPoints(), (std::vector<StopPoint>{{3, 3}}));
        } else {
            EXPECT_EQ(view.stopPoints().size(), c.stopPoints);
            EXPECT_EQ(view.stopPoints()[0], (StopPoint{1, 2}));
        }
        // Using up the data exactly does not count as ended: at 223 this must be false, at 219
        // true.
        EXPECT_EQ(s.ReadingEnded(), c.cut < block.size());
    }
}

// Checks the list reader on bare 4-byte integers, where the bytes that follow the list show
// whether reading went on or stopped.
TEST(ReadList, ACountBeyondTheDataKeepsWhatFitsAndNothingAfterItIsRead)
{
    struct Case {
        const char* what;
        Bytes data;
        std::vector<std::int32_t> items;
        bool ended;
        std::int32_t after;  // the value read after the list (99 when nothing was read)
    };
    // With a count of 5 over three values, 77 is taken as an item and nothing is left to read
    // after it. A count of -4 is whole, so the old item goes and the list ends empty, with 77
    // still readable. A count of which two bytes are there leaves the old item 42 in place. An
    // item cut in the middle is dropped, and its two bytes are not handed to the next read.
    const Case cases[] = {
        {"count beyond the data", Cat({Le32(5), Le32(10), Le32(20), Le32(77)}), {10, 20, 77}, true, 99},
        {"count within the data", Cat({Le32(2), Le32(10), Le32(20), Le32(77)}), {10, 20}, false, 77},
        {"last item cut in the middle", Cat({Le32(2), Le32(10), Bytes{1, 2}}), {10}, true, 99},
        {"negative count", Cat({Le32(-4), Le32(77)}), {}, false, 77},
        {"count cut in the middle", Bytes{3, 0}, {42}, true, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MemoryStream s(c.data);
        std::vector<std::int32_t> list = {42};
        // The 4 matches the bytes that the reader takes for one item.
        ReadList(s, 4, list, [](platform::Stream& in, std::int32_t& v) { in.ReadValue(v); });
        EXPECT_EQ(list, c.items);
        EXPECT_EQ(s.ReadingEnded(), c.ended);
        // Survives when the stream has ended, because ReadValue then leaves its target alone.
        std::int32_t after = 99;
        s.ReadValue(after);
        EXPECT_EQ(after, c.after);
    }
}

// The announced length of 50 exceeds the three bytes there: the string becomes those three, with
// nothing left of its old value.
TEST(ReadList, AStringLongerThanTheDataKeepsItsBytesAndEndsTheReading)
{
    platform::MemoryStream s(Cat({Le32(50), Bytes{'a', 'b', 'c'}}));
    std::string text = "avant";
    ReadString(s, text);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(s.ReadingEnded());
    // Repositioned, the stream reads again.
    s.Seek(4);
    // Seeking clears the ended state. Position 4 is just behind the length, so the next byte is
    // the 'a'.
    EXPECT_FALSE(s.ReadingEnded());
    std::uint8_t b = 0;
    EXPECT_EQ(s.ReadValue(b), 1u);
    EXPECT_EQ(b, 'a');
}

// Older blocks lack some fields, and the reader fills those with defaults. A default may be set
// where the data reaches the place of the field; after an earlier cut the value held before stays.
TEST(InstructionBlock, DefaultsOfAnOlderVersionAreGivenOnlyWhereTheDataReaches)
{
    const Bytes font = Cat({Le32(5), Bytes{'A', 'r', 'i', 'a', 'l'}, Bytes{0}, Le32(-23), Bytes{0}, Le32(static_cast<std::int32_t>(0xFF000008))});
    const Bytes v0 = Cat({Bytes{0, 0}, Le32(3), Bytes{'L', 'i', 's'}, font});
    // Version 2 stores speakOnOpen and displayDelay behind the font but not spokenOnly; version 0
    // above ends with the font.
    const Bytes v2 = Cat({Bytes{2, 0}, Le32(3), Bytes{'L', 'i', 's'}, font, Bytes{0}, Le32(7)});
    struct Case {
        const char* what;
        Bytes data;
        bool speakOnOpen, spokenOnly;
        std::int32_t displayDelay;
    };
    // Before each read: speakOnOpen and spokenOnly true, displayDelay 40.
    const Case cases[] = {
        {"version 0, whole: the three defaults", v0, false, false, 5},
        {"version 0, cut in the font: all kept", Bytes(v0.begin(), v0.end() - 3), true, true, 40},
        {"version 2, whole: spokenOnly's default", v2, false, false, 7},
        {"version 2, cut in the text: all kept", Bytes(v2.begin(), v2.begin() + 8), true, true, 40},
        {"version 2, cut before displayDelay: spokenOnly's default", Bytes(v2.begin(), v2.end() - 4), false, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstructionSettings in;
        // These three differ from both the defaults and the stored values, so each outcome can be
        // told apart from a value that was kept.
        in.speakOnOpen = true;
        in.spokenOnly = true;
        in.displayDelay = 40;
        platform::MemoryStream s(c.data);
        ReadInstruction(s, in);
        EXPECT_EQ(in.speakOnOpen, c.speakOnOpen);
        EXPECT_EQ(in.spokenOnly, c.spokenOnly);
        EXPECT_EQ(in.displayDelay, c.displayDelay);
    }
}
