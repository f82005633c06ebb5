#include "store/Documents.h"

#include "platform/Errors.h"
#include "platform/Win1252.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/ViewBlock.h"
#include "view/uEditeur.h"
#include "view/usauve.h"

void WriteDocumentTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts)
{
    s.WriteValue<std::uint16_t>(kDocumentHeaderWord);
    WriteOptionsBlock(s, parts.workOptions);
    WriteContent(s, view, parts.punctuationPauses);
    WriteInstruction(s, parts.instruction);
}

void ReadDocumentFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts)
{
    const TEditeur::HeldStateChanges whole(view);
    std::uint16_t header = 0;
    s.ReadValue(header);
    ReadOptionsBlock(s, parts.workOptions);
    view.SetText(std::string());
    ReadContent(s, view, parts.punctuationPauses);
    if (header != 0) ReadInstruction(s, parts.instruction);
    parts.journal.Clear();
}

void WriteSituationTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool keepStopPoints)
{
    s.WriteValue<std::uint16_t>(kDocumentHeaderWord);
    WriteOptionsBlock(s, parts.workOptions);
    WriteInstruction(s, parts.instruction);
    WriteSituationView(s, view, parts.punctuationPauses, keepStopPoints);
}

void ReadSituationFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool& keepStopPoints)
{
    std::uint16_t header = 0;
    s.ReadValue(header);
    ReadOptionsBlock(s, parts.workOptions);
    ReadInstruction(s, parts.instruction);
    view.SetText(std::string());
    ReadSituationView(s, view, parts.punctuationPauses, keepStopPoints);
    parts.journal.Clear();
}

namespace {

void ResetForDamagedFile(TEditeur& view, const DocumentParts& parts)
{
    parts.workOptions = WorkOptions{};
    parts.punctuationPauses = PunctuationPauses{};
    const InstructionBounds bounds = parts.instruction.instructionBounds;
    parts.instruction = InstructionSettings{};
    parts.instruction.instructionBounds = bounds;
    view.SetText(std::string());
    view.zoom = 1.0;
    view.document().ReplaceVocalChanges({});
    view.stopPoints.clear();
}

}  // namespace

StoredFileVerdict ReadDocumentFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts)
{
    const StoredFileVerdict verdict = CheckStoredFile(bytes, StoredFileKind::Document);
    if (verdict == StoredFileVerdict::Foreign) return verdict;
    if (verdict == StoredFileVerdict::Damaged) ResetForDamagedFile(view, parts);
    platform::MemoryStream s(std::move(bytes));
    ReadDocumentFrom(s, view, parts);
    if (verdict == StoredFileVerdict::Damaged) view.document().SetModified(true);
    return verdict;
}

StoredFileVerdict ReadSituationFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts,
                                    bool& keepStopPoints)
{
    const StoredFileVerdict verdict = CheckStoredFile(bytes, StoredFileKind::Situation);
    if (verdict == StoredFileVerdict::Foreign) return verdict;
    if (verdict == StoredFileVerdict::Damaged) ResetForDamagedFile(view, parts);
    platform::MemoryStream s(std::move(bytes));
    ReadSituationFrom(s, view, parts, keepStopPoints);
    if (verdict == StoredFileVerdict::Damaged) view.document().SetModified(true);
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

void ImportTextFrom(const std::vector<std::uint8_t>& bytes, TEditeur& view, Journal& journal)
{
    const std::string text = LoneLineFeedsAsLineEnds(
        TextFileToWin1252(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    platform::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
    const TEditeur::HeldStateChanges whole(view);
    LoadPlainText(s, view);
    journal.Clear();
}

void ImportOfficeTextFrom(const std::vector<std::uint8_t>& bytes, OfficeFormat format, TEditeur& view,
                          Journal& journal)
{
    // Read whole before the view changes: a damaged file leaves the document as it was.
    const std::string text = OfficeTextToWin1252(bytes, format);
    platform::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
    const TEditeur::HeldStateChanges whole(view);
    LoadPlainText(s, view);
    journal.Clear();
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return path + ext;
    return path.substr(0, dot) + ext;
}
