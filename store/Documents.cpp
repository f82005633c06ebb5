#include "store/Documents.h"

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

std::string TextFileToWin1252(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kBom)) {
        const std::string_view rest = bytes.substr(kBom.size());
        // A byte-order mark before bytes that are not UTF-8 after all: the file is kept as it
        // is, mark included, like any other 8-bit file.
        if (platform::IsValidUtf8(rest)) return platform::Utf8ToWin1252(rest);
        return std::string(bytes);
    }
    bool ascii = true;
    for (unsigned char c : bytes) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii && platform::IsValidUtf8(bytes)) return platform::Utf8ToWin1252(bytes);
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
