// Documents that are not whole: cut short at every byte, with counts of 0, 0x7FFFFFFF and
// 0xFFFFFFFF, random bytes after a good header, and files that are no documents at all.
// A foreign file is refused and changes nothing; a damaged one opens as far as it reads,
// with the warning, under no name, every value within what the commands allow; "Enregistrer"
// then asks for a name, so the file the teacher may still recover stays as it is on disk.
#include "ScriptedDialogs.h"
#include "ViewFixture.h"
#include "app/DocumentFiles.h"
#include "platform/Stream.h"
#include "view/StoredRecords.h"
#include "store/Documents.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Bytes(raw.begin(), raw.end());
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

Bytes WithI32(Bytes b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    return b;
}

struct Sample {
    std::string what;
    Bytes bytes;
};

struct DamagedDocumentsTest : ViewFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/lecture.qor";
    DocumentFiles files{[this]() -> TEditeur& { return view; }, program.Parts(), {}};

    // The worked example: "A. B", the B highlighted, one cut after the full stop.
    Bytes WorkedExample()
    {
        view.SetText("A. B\r");
        view.ApplyHighlight(4, 4, 0x0000FFFF);
        view.SetCaret(3);
        view.SetCutAtCaret(true);
        program.instruction.instructionBounds = {198, 114, 979, 154};
        platform::MemoryStream out;
        WriteDocumentTo(out, view, program.Parts());
        return out.Data();
    }
    // A document with every block and every list holding items.
    Bytes EveryBlock()
    {
        view.SetText("Le chat dort. Il fait beau.\r");
        view.ApplyHighlight(1, 7, 0x0000FFFF);
        view.SetCaret(14);
        view.SetCutAtCaret(true);
        AdoptChanged(view, [](StoredView& stored) { stored.vocalChanges = {{4, 4, "cha"}}; });
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{{1, 3}});
        program.instruction.instructionText = "Lis le texte.";
        platform::MemoryStream out;
        WriteDocumentTo(out, view, program.Parts());
        return out.Data();
    }

    void ExpectWithinTheCommandsRanges()
    {
        EXPECT_GT(view.zoom(), 0.2);
        EXPECT_LT(view.zoom(), 10.0);
        const WorkOptions& o = program.workOptions;
        EXPECT_LE(o.readingMode, 1);
        EXPECT_GE(o.scanTempo, 0);
        EXPECT_LE(o.scanTempo, kMaxScanTempo);
        EXPECT_GE(o.pauseUnit, kMinPauseUnit);
        EXPECT_LE(o.pauseUnit, kMaxPauseUnit);
        EXPECT_GE(o.occultation, 0);
        EXPECT_LE(o.occultation, kMaxOccultation);
        const PunctuationPauses& p = program.punctuationPauses;
        for (std::int32_t v : {p.pauseComma, p.pauseSemicolon, p.pauseColon, p.pauseParenthesis, p.pauseDash,
                               p.pauseFullStop, p.pauseQuestion, p.pauseExclamation, p.pauseEllipsis}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, kMaxPunctuationPause);
        }
        EXPECT_GE(p.pauseParagraph, 0);
        EXPECT_LE(p.pauseParagraph, kMaxParagraphPause);
        EXPECT_GE(program.instruction.displayDelay, kMinDisplayDelay);
        EXPECT_LE(program.instruction.displayDelay, kMaxDisplayDelay);
        EXPECT_LE(std::abs(program.instruction.instructionFont.height), kMaxFontPixels);
        for (const StyleEntry& s : view.styles()) EXPECT_LE(std::abs(s.font.height), kMaxFontPixels);
        for (const Cut& c : view.cuts()) {
            EXPECT_GE(c.position, 1);
            EXPECT_LE(c.position, view.Length());
            EXPECT_GE(c.pause, 0);
        }
        EXPECT_EQ(view.charStyles().size(), static_cast<std::size_t>(view.Length()) + 1);
    }
};

}  // namespace

TEST_F(DamagedDocumentsTest, ForeignFilesAreRefusedAndDamagedOnesOpenUnderNoNameWithTheWarning)
{
    std::vector<Sample> samples;
    const Bytes worked = WorkedExample();
    const Bytes every = EveryBlock();
    for (const auto& [name, whole] : {std::pair{"worked example", worked}, std::pair{"every block", every}}) {
        for (std::size_t n = 0; n < whole.size(); ++n) {
            samples.push_back({std::string(name) + " cut at " + std::to_string(n), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n))});
        }
        // One byte too many is damage too: something follows the last block.
        Bytes longer = whole;
        longer.push_back(0);
        samples.push_back({std::string(name) + " with a byte after its end", longer});
    }
    // The counts of the worked example (text, charStyles, styles, style 0's face name, cuts,
    // vocalisations, stop points, the instruction's text and face name).
    for (std::size_t at : {30u, 47u, 57u, 61u, 121u, 141u, 187u, 193u, 197u}) {
        for (std::uint32_t v : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            samples.push_back({"count at " + std::to_string(at) + " = " + std::to_string(v), WithI32(worked, at, v)});
        }
    }
    std::mt19937 random(21);
    for (int k = 0; k < 20; ++k) {
        Bytes b = {0x01, 0x00, 0x04, 0x00};
        for (int i = 0; i < 300; ++i) b.push_back(static_cast<std::uint8_t>(random()));
        samples.push_back({"random bytes after a good header " + std::to_string(k), b});
    }
    const std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n";
    samples.push_back({"a PDF renamed", Bytes(pdf.begin(), pdf.end())});
    const Bytes program_ = ReadAll("/bin/ls");
    samples.push_back({"a program renamed", Bytes(program_.begin(), program_.begin() + std::min<std::ptrdiff_t>(4096, static_cast<std::ptrdiff_t>(program_.size())))});
    const std::string text = "Bonjour tout le monde.\n";
    samples.push_back({"a 15-byte text renamed", Bytes(text.begin(), text.begin() + 15)});
    samples.push_back({"the whole worked example", worked});

    int refused = 0;
    int damaged = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        WriteAll(path, s.bytes);
        view.SetText("Le travail en cours.\r");
        view.SetModified(false);
        files.SetCurrentFileName("/classe/autre.qor");
        dialogs.errors.clear();
        const StoredFileVerdict verdict = CheckStoredFile(s.bytes, StoredFileKind::Document);
        try {
            files.ReadDocument(path);
        } catch (const platform::FileOpenError& e) {
            ++refused;
            EXPECT_EQ(verdict, StoredFileVerdict::Foreign);
            EXPECT_EQ(std::string(e.what()), "Le fichier \"" + path + "\" n'est pas un document QOR.");
            EXPECT_EQ(view.text(), "Le travail en cours.\r");
            EXPECT_EQ(files.CurrentFileName(), "/classe/autre.qor");
            continue;
        }
        ExpectWithinTheCommandsRanges();
        if (s.what == "the whole worked example") {
            EXPECT_EQ(verdict, StoredFileVerdict::Whole);
            EXPECT_TRUE(dialogs.errors.empty());
            EXPECT_EQ(files.CurrentFileName(), path);
            EXPECT_EQ(view.text(), "A. B\r");
            continue;
        }
        if (verdict == StoredFileVerdict::Whole) continue;  // a count of 0 can still be a whole file
        ++damaged;
        EXPECT_EQ(dialogs.errors,
                  std::vector<std::string>{"Le fichier \"" + path + "\" est endommagé : seule une partie a pu être lue."});
        EXPECT_EQ(files.CurrentFileName(), DocumentFiles::kUntitled);
        EXPECT_TRUE(view.modified()) << "what was recovered is saved nowhere yet";
        // Ctrl+S asks for a name (the dialog is cancelled here): the original stays as it is.
        EXPECT_FALSE(files.SaveCommand());
        EXPECT_EQ(ReadAll(path), s.bytes);
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(damaged, 0);
}

TEST_F(DamagedDocumentsTest, WhatADamagedFileDoesNotReachTakesTheDefaultsNotTheDocumentBefore)
{
    const Bytes worked = WorkedExample();
    // Another document's settings in force, then the worked example cut inside its text.
    program.workOptions.scanTempo = 33;
    program.punctuationPauses.pauseComma = 7;
    program.instruction.instructionText = "Ancienne consigne.";
    program.instruction.displayDelay = 30;
    PlaceSettingsField(view, &ViewSettings::zoom, 3.0);
    WriteAll(path, Bytes(worked.begin(), worked.begin() + 36));
    files.ReadDocument(path);
    EXPECT_EQ(view.text(), "A.\r");
    EXPECT_EQ(program.workOptions.scanTempo, 20) << "read from the file";
    EXPECT_EQ(program.punctuationPauses, PunctuationPauses{});
    EXPECT_EQ(program.instruction.instructionText, "");
    EXPECT_EQ(program.instruction.displayDelay, 5);
    EXPECT_EQ(view.zoom(), 1.0);
    EXPECT_EQ(program.instruction.instructionBounds, (InstructionBounds{198, 114, 979, 154})) << "the window stays where it is";
}
