// The document and situation files read into values and written from them, the whole-file
// check taken all at once, and the text of imported files (store/Documents.h).
#include "store/Documents.h"

#include "platform/Errors.h"
#include "platform/Win1252.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/ViewBlock.h"

void WriteDocumentTo(platform::Stream& s, const SavedView& view, const DocumentParts& parts)
{
    s.WriteValue<std::uint16_t>(kDocumentHeaderWord);
    WriteOptionsBlock(s, parts.workOptions);
    WriteContent(s, view, parts.punctuationPauses);
    WriteInstruction(s, parts.instruction);
}

void ReadDocumentFrom(platform::Stream& s, StoredView& view, const DocumentParts& parts)
{
    std::uint16_t header = 0;
    s.ReadValue(header);
    ReadOptionsBlock(s, parts.workOptions);
    ReadContent(s, view, parts.punctuationPauses);
    if (header != 0) ReadInstruction(s, parts.instruction);
}

void WriteSituationTo(platform::Stream& s, const SavedView& view, const DocumentParts& parts, bool keepStopPoints)
{
    s.WriteValue<std::uint16_t>(kDocumentHeaderWord);
    WriteOptionsBlock(s, parts.workOptions);
    WriteInstruction(s, parts.instruction);
    WriteSituationView(s, view, parts.punctuationPauses, keepStopPoints);
}

void ReadSituationFrom(platform::Stream& s, StoredView& view, const DocumentParts& parts, bool& keepStopPoints)
{
    std::uint16_t header = 0;
    s.ReadValue(header);
    ReadOptionsBlock(s, parts.workOptions);
    ReadInstruction(s, parts.instruction);
    ReadSituationView(s, view, parts.punctuationPauses, keepStopPoints);
}

namespace {

// Copies of what a file replaces, read into and taken only once the whole file has been read.
struct ReadParts {
    WorkOptions workOptions;
    PunctuationPauses punctuationPauses;
    InstructionSettings instruction;

    explicit ReadParts(const DocumentParts& parts)
        : workOptions(parts.workOptions), punctuationPauses(parts.punctuationPauses), instruction(parts.instruction)
    {
    }
    DocumentParts Parts() { return {workOptions, punctuationPauses, instruction}; }
    void MoveTo(const DocumentParts& parts)
    {
        parts.workOptions = std::move(workOptions);
        parts.punctuationPauses = std::move(punctuationPauses);
        parts.instruction = std::move(instruction);
    }
};

void ResetForDamagedFile(StoredView& view, ReadParts& parts)
{
    parts.workOptions = WorkOptions{};
    parts.punctuationPauses = PunctuationPauses{};
    const InstructionBounds bounds = parts.instruction.instructionBounds;
    parts.instruction = InstructionSettings{};
    parts.instruction.instructionBounds = bounds;
    view.zoom = 1.0;
    view.vocalChanges.clear();
    view.stopPoints.clear();
}

template <typename ReadFrom>
StoredFileVerdict ReadWholeFile(std::vector<std::uint8_t> bytes, StoredFileKind kind, StoredView& view,
                                const DocumentParts& parts, ReadFrom&& readFrom)
{
    const StoredFileVerdict verdict = CheckStoredFile(bytes, kind);
    if (verdict == StoredFileVerdict::Foreign) return verdict;
    StoredView read = view;
    ReadParts readParts(parts);
    if (verdict == StoredFileVerdict::Damaged) ResetForDamagedFile(read, readParts);
    platform::MemoryStream s(std::move(bytes));
    readFrom(s, read, readParts.Parts());
    if (verdict == StoredFileVerdict::Damaged) read.modified = true;
    view = std::move(read);
    readParts.MoveTo(parts);
    return verdict;
}

}  // namespace

StoredFileVerdict ReadDocumentFile(std::vector<std::uint8_t> bytes, StoredView& view, const DocumentParts& parts)
{
    return ReadWholeFile(std::move(bytes), StoredFileKind::Document, view, parts,
                         [](platform::Stream& s, StoredView& v, const DocumentParts& p) { ReadDocumentFrom(s, v, p); });
}

StoredFileVerdict ReadSituationFile(std::vector<std::uint8_t> bytes, StoredView& view, const DocumentParts& parts,
                                    bool& keepStopPoints)
{
    bool keep = keepStopPoints;
    const StoredFileVerdict verdict =
        ReadWholeFile(std::move(bytes), StoredFileKind::Situation, view, parts,
                      [&keep](platform::Stream& s, StoredView& v, const DocumentParts& p) {
                          ReadSituationFrom(s, v, p, keep);
                      });
    keepStopPoints = keep;
    return verdict;
}

std::string NotADocumentMessage(const std::string& path)
{
    return platform::FormatMessage("Le fichier \"%s\" n'est pas un document QOR.", {path});
}

std::string DamagedDocumentMessage(const std::string& path)
{
    return platform::FormatMessage("Le fichier \"%s\" est endommagé : seule une partie a pu être lue.", {path});
}

std::string TextFileToWin1252(std::string_view bytes)
{
    // The byte-order mark says UTF-8 whatever follows; it is never part of the text.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kBom)) return platform::Utf8ToWin1252(bytes.substr(kBom.size()));
    // Without it, UTF-8 is told from Windows-1252 by its characters of several bytes, which
    // an 8-bit French text almost never forms by chance (its accents stand alone before
    // letters): a text with at least as many of them as bytes that are not UTF-8 is UTF-8
    // with a few damaged bytes, each of which becomes "?".
    const platform::Utf8Census census = platform::CountUtf8(bytes);
    if (census.multiByte > 0 && census.multiByte >= census.invalidBytes) return platform::Utf8ToWin1252(bytes);
    return std::string(bytes);
}

namespace {

// A text file written on Linux ends its lines with a lone LF, which the view would keep as an
// ordinary character, its paragraphs run together: such an LF becomes the view's CR. Whether
// an LF is lone is decided on the file's bytes, so that LF LF stays two line ends.
std::string LoneLineFeedsAsLineEnds(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out[i] = '\r';
    }
    return out;
}

}  // namespace

std::string ImportedText(const std::vector<std::uint8_t>& bytes)
{
    return LoneLineFeedsAsLineEnds(
        TextFileToWin1252(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: in "C:\a.b\texte" the dot is at 4 and
    // the separator at 6, so ext is appended. The cut drops the old dot, so ext must bring its
    // own.
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return path + ext;
    return path.substr(0, dot) + ext;
}
