// Office documents' text: the zip archive read in memory with libzip, the document part
// inflated under a limit, its XML walked with QXmlStreamReader.
#include "store/OfficeText.h"

#include "platform/Win1252.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <new>
#include <optional>

namespace {

// How much a package's relationships may inflate to: a few hundred bytes in practice.
constexpr std::size_t kRelationshipsLimit = 1024u * 1024u;

const char* FormatName(OfficeFormat format)
{
    return format == OfficeFormat::Docx ? "Word (.docx)" : "LibreOffice (.odt)";
}

[[noreturn]] void TooLarge(std::size_t limit)
{
    throw OfficeTextError("Le texte de ce document est trop grand pour être importé (plus de " +
                          std::to_string(limit / (1024u * 1024u)) + " Mo une fois décompressé).");
}

[[noreturn]] void Damaged(OfficeFormat format)
{
    throw OfficeTextError(std::string("Ce document ") + FormatName(format) +
                          " est endommagé : son texte ne peut pas être décompressé.");
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

Archive OpenArchive(std::span<const std::uint8_t> file, OfficeFormat format)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        throw std::bad_alloc();
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) zip_source_free(source);
    // libzip takes an empty file for an empty archive; neither is a document.
    if (archive == nullptr || zip_get_num_entries(archive, 0) <= 0) {
        if (archive != nullptr) zip_discard(archive);
        throw OfficeTextError(std::string("Ce n'est pas un document ") + FormatName(format) +
                              " lisible : ce n'est pas une archive zip, ou elle est endommagée.");
    }
    return Archive(archive);
}

// The entry's bytes, inflated piece by piece so that a header that lies about the size
// cannot make us inflate more than limit; nothing when the archive has no such entry.
std::optional<std::string> ReadEntry(zip_t* archive, const std::string& name, std::size_t limit, OfficeFormat format)
{
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size refuses an honest large entry before any work.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > limit) {
        TooLarge(limit);
    }
    Entry entry(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        switch (zip_error_code_zip(zip_get_error(archive))) {
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            throw OfficeTextError(std::string("Ce document ") + FormatName(format) +
                                  " est protégé par un mot de passe : il ne peut pas être importé.");
        default: Damaged(format);
        }
    }
    std::string bytes;
    std::array<char, 16384> chunk;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0) Damaged(format);
        if (n == 0) break;
        if (static_cast<std::uint64_t>(n) > limit - bytes.size()) TooLarge(limit);
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

// The text as it is built: UTF-16 from the XML, refused once it passes the limit.
class TextSink {
public:
    explicit TextSink(std::size_t limit) : limit_(limit) {}

    void Add(QChar c, std::size_t count = 1)
    {
        if (count > limit_ || static_cast<std::size_t>(text_.size()) > limit_ - count) TooLarge(limit_);
        text_.append(QString(static_cast<qsizetype>(count), c));
    }
    void Add(QStringView s)
    {
        const auto n = static_cast<std::size_t>(s.size());
        if (n > limit_ || static_cast<std::size_t>(text_.size()) > limit_ - n) TooLarge(limit_);
        text_.append(s);
    }
    std::string Utf8() const
    {
        const QByteArray utf8 = text_.toUtf8();
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }

private:
    std::size_t limit_;
    QString text_;
};

[[noreturn]] void Malformed(const QXmlStreamReader& xml)
{
    throw OfficeTextError("Le texte de ce document est endommagé : son XML est mal formé (ligne " +
                          std::to_string(xml.lineNumber()) + ", colonne " + std::to_string(xml.columnNumber()) +
                          ").");
}

QXmlStreamReader ReaderOf(std::string_view xml)
{
    return QXmlStreamReader(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
}

// ---- Word

const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kWordStrict = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QString kCompatibility = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");

bool IsWord(const QXmlStreamReader& xml)
{
    return xml.namespaceUri() == kWordMain || xml.namespaceUri() == kWordStrict;
}

// Subtrees of a paragraph that hold no text of the paragraph's own: properties (whose w:tab
// are tab stops, not tabs), drawings and pictures with their text boxes, embedded objects,
// text moved away by a tracked change, and the newer half of an alternative (its fallback,
// read instead, holds the same for programs that do not know it).
bool SkippedInWord(const QXmlStreamReader& xml)
{
    if (xml.namespaceUri() == kCompatibility) return xml.name() == u"Choice";
    if (!IsWord(xml)) return false;
    const QStringView n = xml.name();
    return n == u"pPr" || n == u"rPr" || n == u"sectPr" || n == u"drawing" || n == u"pict" || n == u"object" ||
           n == u"moveFrom";
}

std::string WordXmlToUtf8(std::string_view bytes, std::size_t limit)
{
    QXmlStreamReader xml = ReaderOf(bytes);
    TextSink out(limit);
    bool root = false;
    int skipped = 0;  // depth inside a skipped subtree
    int runs = 0;     // depth of w:r
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!root) {
                root = true;
                if (!IsWord(xml) || xml.name() != u"document") {
                    throw OfficeTextError("Ce fichier n'est pas un document Word (.docx) : sa partie principale ne "
                                          "contient pas de texte Word.");
                }
                break;
            }
            if (skipped > 0 || SkippedInWord(xml)) {
                ++skipped;
                break;
            }
            if (!IsWord(xml)) break;
            const QStringView n = xml.name();
            if (n == u"r") {
                ++runs;
            } else if (runs > 0) {
                if (n == u"t") {
                    inText = true;
                } else if (n == u"tab" || n == u"ptab") {
                    out.Add(QLatin1Char(' '));
                } else if (n == u"cr") {
                    out.Add(QLatin1Char('\r'));
                } else if (n == u"br") {
                    const QStringView type = xml.attributes().value(xml.namespaceUri().toString(), QLatin1String("type"));
                    if (type.isEmpty() || type == u"textWrapping") out.Add(QLatin1Char('\r'));
                } else if (n == u"noBreakHyphen") {
                    out.Add(QLatin1Char('-'));
                } else if (n == u"sym") {
                    // A picture of a symbol font, which has no character of its own here.
                    out.Add(QLatin1Char('?'));
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipped > 0) {
                --skipped;
                break;
            }
            if (!IsWord(xml)) break;
            if (xml.name() == u"t") {
                inText = false;
            } else if (xml.name() == u"r") {
                runs = std::max(0, runs - 1);
            } else if (xml.name() == u"p") {
                out.Add(QLatin1Char('\r'));
            }
            break;
        case QXmlStreamReader::Characters:
            if (skipped == 0 && inText) {
                // Line ends and tabs written as characters are white space to Word, not breaks.
                QString text = xml.text().toString();
                for (QChar& c : text) {
                    if (c == u'\t' || c == u'\n' || c == u'\r') c = QLatin1Char(' ');
                }
                out.Add(text);
            }
            break;
        default: break;
        }
    }
    if (xml.hasError()) Malformed(xml);
    return out.Utf8();
}

// The main part's name, from the package's relationships; the usual name when they say none.
std::string WordMainPart(zip_t* archive)
{
    const std::string fallback = "word/document.xml";
    const std::optional<std::string> rels =
        ReadEntry(archive, "_rels/.rels", kRelationshipsLimit, OfficeFormat::Docx);
    if (!rels) return fallback;
    QXmlStreamReader xml = ReaderOf(*rels);
    // Damaged relationships are no reason to refuse the file: the usual name is tried.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("Type")).endsWith(u"/officeDocument") && a.value(QLatin1String("TargetMode")) != u"External") {
            QString target = a.value(QLatin1String("Target")).toString();
            while (target.startsWith(QLatin1Char('/'))) target.remove(0, 1);
            if (!target.isEmpty()) return target.toStdString();
        }
    }
    return fallback;
}

// ---- OpenDocument

const QString kOdfText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOdfOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kOdfDrawing = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

// Subtrees that hold no text of the paragraph's own: footnotes and endnotes, comments,
// the record of tracked changes (with the deleted text), the reading over ruby text,
// frames and shapes with their text boxes and captions.
bool SkippedInOdf(const QXmlStreamReader& xml)
{
    const QStringView ns = xml.namespaceUri();
    const QStringView n = xml.name();
    if (ns == kOdfDrawing) return true;
    if (ns == kOdfOffice) return n == u"annotation";
    if (ns == kOdfText) return n == u"note" || n == u"tracked-changes" || n == u"ruby-text";
    return false;
}

bool IsOdfWhiteSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::string OdfXmlToUtf8(std::string_view bytes, std::size_t limit)
{
    QXmlStreamReader xml = ReaderOf(bytes);
    TextSink out(limit);
    bool root = false;
    bool bodyText = false;  // office:text was found in office:body
    int body = 0;           // depth inside office:text
    int skipped = 0;
    int paragraphs = 0;     // depth of text:p and text:h
    // White space in a paragraph's characters collapses to one space, and none is kept at the
    // start or end of a line; text:s and text:tab are the spaces that count.
    bool lineStart = true;
    bool pendingSpace = false;
    const auto flushSpace = [&] {
        if (pendingSpace) out.Add(QLatin1Char(' '));
        pendingSpace = false;
        lineStart = false;
    };
    const auto endLine = [&] {
        pendingSpace = false;
        lineStart = true;
        out.Add(QLatin1Char('\r'));
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!root) {
                root = true;
                if (xml.namespaceUri() != kOdfOffice || xml.name() != u"document-content") {
                    throw OfficeTextError("Ce fichier n'est pas un document LibreOffice (.odt) : sa partie "
                                          "« content.xml » ne contient pas de texte OpenDocument.");
                }
                break;
            }
            if (body == 0) {
                if (xml.namespaceUri() == kOdfOffice && xml.name() == u"text") {
                    body = 1;
                    bodyText = true;
                }
                break;
            }
            ++body;
            if (skipped > 0 || SkippedInOdf(xml)) {
                ++skipped;
                break;
            }
            if (xml.namespaceUri() != kOdfText) break;
            const QStringView n = xml.name();
            if (n == u"p" || n == u"h") {
                ++paragraphs;
                lineStart = true;
                pendingSpace = false;
            } else if (paragraphs > 0) {
                if (n == u"s") {
                    bool ok = false;
                    const qulonglong count = xml.attributes().value(kOdfText, QLatin1String("c")).toULongLong(&ok);
                    flushSpace();
                    out.Add(QLatin1Char(' '), ok ? static_cast<std::size_t>(std::min<qulonglong>(count, SIZE_MAX)) : 1);
                } else if (n == u"tab") {
                    flushSpace();
                    out.Add(QLatin1Char(' '));
                } else if (n == u"line-break") {
                    endLine();
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (body == 0) break;
            --body;
            if (skipped > 0) {
                --skipped;
                break;
            }
            if (xml.namespaceUri() == kOdfText && (xml.name() == u"p" || xml.name() == u"h") && paragraphs > 0) {
                --paragraphs;
                endLine();
            }
            break;
        case QXmlStreamReader::Characters:
            if (skipped == 0 && paragraphs > 0) {
                for (const QChar c : xml.text()) {
                    if (IsOdfWhiteSpace(c)) {
                        if (!lineStart) pendingSpace = true;
                    } else {
                        flushSpace();
                        out.Add(c);
                    }
                }
            }
            break;
        default: break;
        }
    }
    if (xml.hasError()) Malformed(xml);
    if (!bodyText) {
        throw OfficeTextError("Ce document OpenDocument n'est pas un texte : il ne peut pas être importé "
                              "(un classeur, une présentation ou un dessin ?).");
    }
    return out.Utf8();
}

}  // namespace

std::optional<OfficeFormat> OfficeFormatOfPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".docx") return OfficeFormat::Docx;
    if (ext == ".odt") return OfficeFormat::Odt;
    return std::nullopt;
}

std::string OfficeXmlToUtf8(std::string_view xml, OfficeFormat format, std::size_t limit)
{
    return format == OfficeFormat::Docx ? WordXmlToUtf8(xml, limit) : OdfXmlToUtf8(xml, limit);
}

std::string OfficeTextToWin1252(std::span<const std::uint8_t> file, OfficeFormat format, std::size_t limit)
{
    const Archive archive = OpenArchive(file, format);
    const std::string part = format == OfficeFormat::Docx ? WordMainPart(archive.get()) : "content.xml";
    const std::optional<std::string> xml = ReadEntry(archive.get(), part, limit, format);
    if (!xml) {
        throw OfficeTextError(std::string("Ce document ") + FormatName(format) + " n'a pas de texte : la partie « " +
                              part + " » qui doit le contenir manque dans l'archive.");
    }
    return platform::Utf8ToWin1252(OfficeXmlToUtf8(*xml, format, limit));
}
