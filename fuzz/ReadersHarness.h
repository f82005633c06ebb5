// One input fed to every reader of stored data, as the fuzzer and the regression test of
// its findings both do: as a document, as a situation, through the whole-file check and the
// reading it decides, as the two default settings files and
// as a text file to import, as a Word and a LibreOffice document to import and as the XML of
// their document parts. After each read the view must keep its rules, and what it holds
// must survive being written and read again; an office file that is refused leaves the view
// as it was.
#pragma once

#include "ProgramSet.h"
#include "PlaceState.h"
#include "TestHost.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/Documents.h"
#include "store/OfficeText.h"
#include "platform/Win1252.h"
#include "view/Editor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// What is wrong with the view, or an empty string. A document read from a file has its cuts
// inside the text; while editing, deleting the first characters may move a cut to position
// 0, before the text, where the journal finds it again to put it back on undo (the readers
// drop such a cut): the editing sessions pass 0 as `firstCut`.
inline std::string CheckView(TEditeur& view, int firstCut = 1)
{
    const int n = view.Length();
    if (view.charStyles().size() != static_cast<std::size_t>(n) + 1) return "charStyles length";
    if (n > 0 && view.styles().empty()) return "no base style";
    for (std::uint8_t k : view.charStyles()) {
        if (n > 0 && k >= view.styles().size()) return "style index";
    }
    for (const Cut& c : view.cuts()) {
        if (c.position < firstCut || c.position > n) return "cut outside the text";
    }
    for (const ModifSon& m : view.vocalChanges()) {
        if (m.start < 1 || m.length < 1 || m.start + static_cast<std::int64_t>(m.length) - 1 > n) return "vocalisation";
    }
    for (const StopPoint& p : view.stopPoints()) {
        if (p.first < 1 || p.first > p.last || p.last > n) return "stop point";
    }
    if (!(view.zoom() > 0.2 && view.zoom() < 10.0)) return "zoom";
    if (view.workMode() > 1) return "mode";
    if (view.segFirst() < 0 || view.segLast() > n || view.hoverLast() > n) return "work state";
    return {};
}

// Writes the view's document and reads it back: the text, styles and cuts must come back.
inline std::string CheckRoundTrip(TEditeur& view, ProgramSet& program)
{
    const std::string text = view.text();
    const std::vector<std::uint8_t> charStyles = view.charStyles();
    const std::size_t cuts = view.cuts().size();
    const std::size_t vocal = view.vocalChanges().size();
    const std::vector<StopPoint> stops = view.stopPoints();
    platform::MemoryStream out;
    WriteDocumentTo(out, view, program.Parts());
    out.Seek(0);
    ReadDocumentFrom(out, view, program.Parts());
    if (view.text() != text) return "text changed by a round trip";
    if (view.charStyles() != charStyles) return "styles changed by a round trip";
    if (view.cuts().size() != cuts) return "cuts changed by a round trip";
    if (view.vocalChanges().size() != vocal) return "vocalisations changed by a round trip";
    if (view.stopPoints() != stops) return "stop points changed by a round trip";
    return {};
}

// The same for a situation, whose reading state must come back too.
inline std::string CheckSituationRoundTrip(TEditeur& view, ProgramSet& program, bool keep)
{
    const std::string text = view.text();
    const std::uint8_t mode = view.workMode();
    const std::int32_t segFirst = view.segFirst(), segLast = view.segLast(), start = view.readingStart();
    platform::MemoryStream out;
    WriteSituationTo(out, view, program.Parts(), keep);
    out.Seek(0);
    bool keepAgain = !keep;
    ReadSituationFrom(out, view, program.Parts(), keepAgain);
    if (view.text() != text || view.workMode() != mode || keepAgain != keep) return "situation changed by a round trip";
    if (mode == 1 && (view.segFirst() != segFirst || view.segLast() != segLast || view.readingStart() != start)) {
        return "reading state changed by a round trip";
    }
    return {};
}

// The settings that files set, within the ranges of the dialogs that set them.
inline std::string CheckSettings(const ProgramSet& program)
{
    const WorkOptions& o = program.workOptions;
    if (o.readingMode > 1 || o.scanTempo < 0 || o.scanTempo > kMaxScanTempo || o.pauseUnit < kMinPauseUnit ||
        o.pauseUnit > kMaxPauseUnit || o.occultation < 0 || o.occultation > kMaxOccultation) {
        return "options out of range";
    }
    const PunctuationPauses& p = program.punctuationPauses;
    for (std::int32_t v : {p.pauseComma, p.pauseSemicolon, p.pauseColon, p.pauseParenthesis, p.pauseDash,
                           p.pauseFullStop, p.pauseQuestion, p.pauseExclamation, p.pauseEllipsis}) {
        if (v < 0 || v > kMaxPunctuationPause) return "pause out of range";
    }
    if (p.pauseParagraph < 0 || p.pauseParagraph > kMaxParagraphPause) return "paragraph pause out of range";
    const int delay = program.instruction.displayDelay;
    if (delay < kMinDisplayDelay || delay > kMaxDisplayDelay) return "display delay out of range";
    return {};
}

inline std::string FeedReaders(const std::uint8_t* data, std::size_t size)
{
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    host.view = &view;
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string problem;

    {
        platform::MemoryStream s(bytes);
        ReadDocumentFrom(s, view, program.Parts());
        problem = CheckView(view);
        if (problem.empty()) {
            // Drawing what was read exercises every position it holds.
            view.PaintView();
            problem = CheckRoundTrip(view, program);
        }
        if (!problem.empty()) return "document: " + problem;
    }
    {
        platform::MemoryStream s(bytes);
        bool keep = false;
        ReadSituationFrom(s, view, program.Parts(), keep);
        problem = CheckView(view);
        if (problem.empty()) {
            view.PaintView();
            problem = CheckSituationRoundTrip(view, program, keep);
        }
        if (view.loadingSituation()) problem = "loadingSituation left set";
        if (!problem.empty()) return "situation: " + problem;
    }
    // The whole-file check, then the reading it decides: a foreign file changes nothing; what
    // is read keeps the view's rules and every setting within the commands' ranges.
    for (const StoredFileKind kind : {StoredFileKind::Document, StoredFileKind::Situation}) {
        const char* name = kind == StoredFileKind::Document ? "checked document: " : "checked situation: ";
        // A view of its own rules before: the lists of the reads above may lie past this text.
        view.SetText("avant\r");
        PlaceReadingField(view, &ReadingState::stopPoints, std::vector<StopPoint>{});
        DocumentAccess::Of(view).ReplaceVocalChanges({});
        const StoredFileVerdict verdict = CheckStoredFile(bytes, kind);
        bool keep = false;
        const StoredFileVerdict read = kind == StoredFileKind::Document
                                           ? ReadDocumentFile(bytes, view, program.Parts())
                                           : ReadSituationFile(bytes, view, program.Parts(), keep);
        if (read != verdict) return name + std::string("the reading and the check disagree");
        if (verdict == StoredFileVerdict::Foreign && view.text() != "avant\r") return name + std::string("a foreign file changed the text");
        if (verdict == StoredFileVerdict::Damaged && !view.modified()) return name + std::string("a damaged file is not marked modified");
        problem = CheckView(view);
        if (problem.empty()) problem = CheckSettings(program);
        if (!problem.empty()) return name + problem;
    }
    {
        platform::MemoryStream options(bytes), pauses(bytes);
        ReadOptionsBlock(options, program.workOptions);
        ReadPausesBlock(pauses, program.punctuationPauses);
        platform::MemoryStream instruction(bytes);
        ReadInstruction(instruction, program.instruction);
    }
    // The nearest forms: every character of the result is one the code page holds, and no
    // input gives more than three bytes of text per byte (a ligature of three letters from a
    // character of three bytes).
    {
        const std::string text = platform::Utf8ToWin1252(std::string_view(reinterpret_cast<const char*>(data), size));
        if (text.size() > size) return "nearest forms: longer than the input";
        const std::string decoded = TextFileToWin1252(std::string_view(reinterpret_cast<const char*>(data), size));
        if (decoded.size() > size) return "text decoding: longer than the input";
    }
    ImportTextFrom(bytes, view);
    problem = CheckView(view);
    if (!problem.empty()) return "text import: " + problem;

    for (const OfficeFormat format : {OfficeFormat::Docx, OfficeFormat::Odt}) {
        const char* name = format == OfficeFormat::Docx ? "docx import: " : "odt import: ";
        const std::string before = view.text();
        try {
            ImportOfficeTextFrom(bytes, format, view);
            problem = CheckView(view);
        } catch (const OfficeTextError&) {
            if (view.text() != before) problem = "a refused file changed the text";
        }
        if (!problem.empty()) return name + problem;
        // The XML half on its own, which an archive's check sums keep mutations away from.
        try {
            const std::string utf8 = OfficeXmlToUtf8(
                std::string_view(reinterpret_cast<const char*>(data), size), format);
            if (platform::Utf8ToWin1252(utf8).size() > kOfficeTextLimit) return name + std::string("text past the limit");
        } catch (const OfficeTextError&) {
        }
    }
    return {};
}

}  // namespace fuzzing
