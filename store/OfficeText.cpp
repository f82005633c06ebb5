// Office documents' text: the zip archive read in memory with libzip, the document part
// inflated under a limit, its XML walked with QXmlStreamReader. libzip is reached through the
// program's module qor-zip (platform/ZipFunctions.h), loaded at the first import.
#include "store/OfficeText.h"

#include "platform/Modules.h"
#include "platform/Win1252.h"
#include "platform/ZipFunctions.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <new>
#include <optional>

namespace {

// libzip's functions; a missing module refuses the import with its reason.
const platform::ZipFunctions& Zip()
{
    try {
        return platform::ModuleTableOf<platform::ZipFunctions>(
            platform::kZipModule, platform::kZipEntry, "les documents Word et LibreOffice ne peuvent pas être importés");
    } catch (const platform::PlatformError& e) {
        throw OfficeTextError(e.what());
    }
}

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
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { Zip().fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

Archive OpenArchive(std::span<const std::uint8_t> file, OfficeFormat format)
{
    zip_error_t error;
    Zip().error_init(&error);
    zip_source_t* source = Zip().source_buffer_create(file.data(), file.size(), 0, &error);
    if (source == nullptr) {
        Zip().error_fini(&error);
        throw std::bad_alloc();
    }
    zip_t* archive = Zip().open_from_source(source, ZIP_RDONLY, &error);
    Zip().error_fini(&error);
    if (archive == nullptr) Zip().source_free(source);
    // libzip takes an empty file for an empty archive; neither is a document.
    if (archive == nullptr || Zip().get_num_entries(archive, 0) <= 0) {
        if (archive != nullptr) Zip().discard(archive);
        throw OfficeTextError(std::string("Ce n'est pas un document ") + FormatName(format) +
                              " lisible : ce n'est pas une archive zip, ou elle est endommagée.");
    }
    return Archive(archive);
}

// The entry's bytes, inflated piece by piece so that a header that lies about the size
// cannot make us inflate more than limit; nothing when the archive has no such entry.
std::optional<std::string> ReadEntry(zip_t* archive, const std::string& name, std::size_t limit, OfficeFormat format)
{
    const zip_int64_t index = Zip().name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    Zip().stat_init(&stat);
    // The declared size refuses an honest large entry before any work.
    if (Zip().stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > limit) {
        TooLarge(limit);
    }
    Entry entry(Zip().fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        switch (Zip().error_code_zip(Zip().get_error(archive))) {
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_ENCRNOTSUPP:
            throw OfficeTextError(std::string("Ce document ") + FormatName(format) +
                                  " est protégé par un mot de passe : il ne peut pas être importé.");
        default: Damaged(format);
        }
    }
    std::string bytes;
    // The declared size, when honest, spares the doubling of a growing buffer.
    if (stat.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(stat.size, limit)));
    std::array<char, 16384> chunk;
    for (;;) {
        const zip_int64_t n = Zip().fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0) Damaged(format);
        if (n == 0) break;
        if (static_cast<std::uint64_t>(n) > limit - bytes.size()) TooLarge(limit);
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

[[noreturn]] void TooDeep()
{
    throw OfficeTextError("Le texte de ce document est imbriqué sur plus de " + std::to_string(kOfficeNestingLimit) +
                          " niveaux : ce n'est pas un document qu'un traitement de texte écrit, il ne peut pas "
                          "être importé.");
}

// The depth of the element being read, refused past kOfficeNestingLimit: the XML reader keeps
// every open element, which a few kilobytes of zip can make millions.
class Depth {
public:
    void Enter()
    {
        if (++depth_ > static_cast<int>(kOfficeNestingLimit)) TooDeep();
    }
    void Leave() { depth_ = std::max(0, depth_ - 1); }

private:
    int depth_ = 0;
};

// The text as it is built: UTF-16 from the XML, refused once it passes the limit.
class TextSink {
public:
    explicit TextSink(std::size_t limit) : limit_(limit) {}

    // Nothing yet on the current line.
    bool AtLineStart() const { return text_.isEmpty() || text_.back() == u'\r'; }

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

// The XML handed to the reader piece by piece: given whole, the reader would turn all of it
// into UTF-16 at once, twice its size again, before the first element.
class FedXml : public QXmlStreamReader {
public:
    explicit FedXml(std::string_view bytes) : bytes_(bytes) { Feed(); }

    TokenType readNext()
    {
        for (;;) {
            const TokenType token = QXmlStreamReader::readNext();
            if (error() != PrematureEndOfDocumentError || pos_ >= bytes_.size()) return token;
            Feed();
        }
    }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    void Feed()
    {
        const std::size_t n = std::min(kPiece, bytes_.size() - pos_);
        addData(QByteArray(bytes_.data() + pos_, static_cast<qsizetype>(n)));
        pos_ += n;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// ---- List marks, as a reader sees them

// A number in a list's format: decimal, letters or Roman numerals.
QString FormatNumber(int n, QStringView format)
{
    const auto letters = [n](char first) {
        QString s;
        for (int k = std::max(1, n); k > 0; k = (k - 1) / 26) s.prepend(QChar(first + (k - 1) % 26));
        return s;
    };
    const auto roman = [n](bool upper) {
        static const std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                            {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                            {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                            {1, "i"}};
        QString s;
        int k = std::clamp(n, 1, 3999);
        for (const auto& [value, text] : kParts) {
            for (; k >= value; k -= value) s += QLatin1String(text);
        }
        return upper ? s.toUpper() : s;
    };
    if (format == u"lowerLetter" || format == u"a") return letters('a');
    if (format == u"upperLetter" || format == u"A") return letters('A');
    if (format == u"lowerRoman" || format == u"i") return roman(false);
    if (format == u"upperRoman" || format == u"I") return roman(true);
    return QString::number(n);
}

// The mark of every bullet, whatever symbol the file draws: the dash that French school
// texts use, which the code page holds.
const QString kBulletMark = QStringLiteral("\u2013 ");

// Counters of the levels of one list: an item of a level counts on and starts the levels
// below it afresh.
struct ListCounters {
    std::array<int, 10> count{};
    int Next(int level, int start)
    {
        level = std::clamp(level, 0, 9);
        count[static_cast<std::size_t>(level)] = count[static_cast<std::size_t>(level)] == 0
                                                     ? start
                                                     : count[static_cast<std::size_t>(level)] + 1;
        for (std::size_t k = static_cast<std::size_t>(level) + 1; k < count.size(); ++k) count[k] = 0;
        return count[static_cast<std::size_t>(level)];
    }
};

// ---- Word

const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kWordStrict = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QString kCompatibility = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");

bool IsWord(const QXmlStreamReader& xml)
{
    return xml.namespaceUri() == kWordMain || xml.namespaceUri() == kWordStrict;
}

QStringView WordValue(const QXmlStreamReader& xml, const char* name = "val")
{
    return xml.attributes().value(xml.namespaceUri().toString(), QLatin1String(name));
}

// One level of a Word list (numbering.xml): its format ("decimal", "bullet"...), its text
// with %1..%9 standing for the levels' numbers, and its first number.
struct WordLevel {
    QString format = QStringLiteral("decimal");
    QString text = QStringLiteral("%1.");
    int start = 1;
};
struct WordNumbering {
    std::map<int, std::map<int, WordLevel>> abstractLevels;  // abstractNumId, ilvl
    std::map<int, int> abstractOfNum;                        // numId → abstractNumId

    const WordLevel* Level(int numId, int ilvl) const
    {
        const auto a = abstractOfNum.find(numId);
        if (a == abstractOfNum.end()) return nullptr;
        const auto levels = abstractLevels.find(a->second);
        if (levels == abstractLevels.end()) return nullptr;
        const auto l = levels->second.find(ilvl);
        return l == levels->second.end() ? nullptr : &l->second;
    }
};

// The list definitions of numbering.xml. Damage here is no reason to refuse the text: what
// was read is used, and items of unknown lists are numbered in decimal.
WordNumbering ReadWordNumbering(std::string_view bytes)
{
    WordNumbering numbering;
    if (bytes.empty()) return numbering;
    FedXml xml(bytes);
    Depth depth;
    int abstractId = -1;
    int ilvl = -1;
    int numId = -1;
    try {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                depth.Leave();
                if (!IsWord(xml)) continue;
                if (xml.name() == u"abstractNum") abstractId = -1;
                if (xml.name() == u"lvl") ilvl = -1;
                if (xml.name() == u"num") numId = -1;
                continue;
            }
            if (token != QXmlStreamReader::StartElement) continue;
            depth.Enter();
            if (!IsWord(xml)) continue;
            const QStringView n = xml.name();
            if (n == u"abstractNum") {
                abstractId = WordValue(xml, "abstractNumId").toInt();
            } else if (n == u"lvl" && abstractId >= 0) {
                ilvl = WordValue(xml, "ilvl").toInt();
                numbering.abstractLevels[abstractId][ilvl];
            } else if (ilvl >= 0 && abstractId >= 0) {
                WordLevel& level = numbering.abstractLevels[abstractId][ilvl];
                if (n == u"numFmt") level.format = WordValue(xml).toString();
                if (n == u"lvlText") level.text = WordValue(xml).toString();
                if (n == u"start") level.start = WordValue(xml).toInt();
            } else if (n == u"num") {
                numId = WordValue(xml, "numId").toInt();
            } else if (n == u"abstractNumId" && numId >= 0) {
                numbering.abstractOfNum[numId] = WordValue(xml).toInt();
            }
        }
    } catch (const OfficeTextError&) {
    }
    return numbering;
}

// Subtrees of a paragraph that hold no text of the paragraph's own: run properties (whose
// w:tab are tab stops, not tabs), drawings and pictures with their text boxes, embedded
// objects, text moved away by a tracked change, and the newer half of an alternative (its
// fallback, read instead, holds the same for programs that do not know it). The paragraph's
// properties are read for its list, and nothing else in them.
bool SkippedInWord(const QXmlStreamReader& xml)
{
    if (xml.namespaceUri() == kCompatibility) return xml.name() == u"Choice";
    if (!IsWord(xml)) return false;
    const QStringView n = xml.name();
    return n == u"rPr" || n == u"sectPr" || n == u"drawing" || n == u"pict" || n == u"object" || n == u"moveFrom";
}

std::string WordXmlToUtf8(std::string_view bytes, std::size_t limit, std::string_view numberingXml)
{
    const WordNumbering numbering = ReadWordNumbering(numberingXml);
    std::map<int, ListCounters> counters;
    FedXml xml(bytes);
    TextSink out(limit);
    Depth depth;
    bool root = false;
    int skipped = 0;  // depth inside a skipped subtree
    int runs = 0;     // depth of w:r
    int properties = 0;  // depth of w:pPr
    int cells = 0;       // depth of w:tc
    bool inText = false;
    int numId = 0;
    int ilvl = 0;
    // Inside a table row, cells and their paragraphs are separated by one space; so are the
    // words on either side of a page or column break.
    bool cellBreak = false;
    bool breakSpace = false;
    const auto put = [&](QStringView s) {
        if ((cellBreak || breakSpace) && !out.AtLineStart()) out.Add(QLatin1Char(' '));
        cellBreak = false;
        breakSpace = false;
        out.Add(s);
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            depth.Enter();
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
            if (n == u"p") {
                numId = 0;
                ilvl = 0;
            } else if (n == u"pPr") {
                ++properties;
            } else if (properties > 0) {
                if (n == u"numId") numId = WordValue(xml).toInt();
                if (n == u"ilvl") ilvl = WordValue(xml).toInt();
            } else if (n == u"tc") {
                ++cells;
            } else if (n == u"r") {
                ++runs;
            } else if (runs > 0) {
                if (n == u"t") {
                    inText = true;
                } else if (n == u"tab" || n == u"ptab") {
                    put(u" ");
                } else if (n == u"cr") {
                    put(u"\r");
                } else if (n == u"br") {
                    const QStringView type = WordValue(xml, "type");
                    if (type.isEmpty() || type == u"textWrapping") {
                        put(u"\r");
                    } else {
                        breakSpace = true;
                    }
                } else if (n == u"noBreakHyphen") {
                    put(u"-");
                } else if (n == u"sym") {
                    // A picture of a symbol font, which has no character of its own here.
                    put(u"?");
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            depth.Leave();
            if (skipped > 0) {
                --skipped;
                break;
            }
            if (!IsWord(xml)) break;
            if (xml.name() == u"t") {
                inText = false;
            } else if (xml.name() == u"r") {
                runs = std::max(0, runs - 1);
            } else if (xml.name() == u"pPr" && properties > 0) {
                // numId 0 takes a paragraph out of the list its style would put it in.
                if (--properties == 0 && numId > 0) {
                    // A list that numbering.xml does not define shows no mark in Word either.
                    const WordLevel* level = numbering.Level(numId, ilvl);
                    const int number = level ? counters[numId].Next(ilvl, level->start) : 0;
                    if (level && level->format == u"bullet") {
                        put(kBulletMark);
                    } else if (level && level->format != u"none") {
                        // %k is the number of level k - 1, in that level's own format.
                        QString mark = level->text;
                        for (int k = 9; k >= 1; --k) {
                            const QString tag = QLatin1Char('%') + QString::number(k);
                            if (!mark.contains(tag)) continue;
                            const WordLevel* at = numbering.Level(numId, k - 1);
                            const int value = k - 1 == ilvl ? number : std::max(1, counters[numId].count[std::clamp(k - 1, 0, 9)]);
                            mark.replace(tag, FormatNumber(value, at ? QStringView(at->format) : QStringView(u"decimal")));
                        }
                        if (!mark.isEmpty()) put(mark + QLatin1Char(' '));
                    }
                }
            } else if (xml.name() == u"p") {
                breakSpace = false;
                if (cells > 0) {
                    cellBreak = true;
                } else {
                    put(u"\r");
                }
            } else if (xml.name() == u"tc") {
                cells = std::max(0, cells - 1);
                cellBreak = true;
            } else if (xml.name() == u"tr") {
                cellBreak = false;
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
                put(text);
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
    FedXml xml(*rels);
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
const QString kOdfStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kOdfTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");

// One level of an OpenDocument list style: a bullet, or a number in a format with what
// stands before and after it and how many levels' numbers it shows ("1.2.").
struct OdfLevel {
    bool bullet = false;
    QString format = QStringLiteral("1");
    QString prefix;
    QString suffix = QStringLiteral(".");
    int start = 1;
    int shownLevels = 1;
};
using OdfListStyles = std::map<QString, std::map<int, OdfLevel>>;  // style name, level from 1

// The list styles that bytes define (content.xml's automatic styles, styles.xml's own);
// damage is no reason to refuse the text, what was read is used.
void ReadOdfListStyles(std::string_view bytes, OdfListStyles& styles)
{
    if (bytes.empty()) return;
    FedXml xml(bytes);
    Depth depth;
    QString style;
    try {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                depth.Leave();
                if (xml.namespaceUri() == kOdfText && xml.name() == u"list-style") style.clear();
                continue;
            }
            if (token != QXmlStreamReader::StartElement) continue;
            depth.Enter();
            if (xml.namespaceUri() == kOdfOffice && xml.name() == u"body") break;  // no styles past here
            if (xml.namespaceUri() != kOdfText) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"list-style") {
                style = a.value(kOdfStyle, QLatin1String("name")).toString();
            } else if (!style.isEmpty() &&
                       (xml.name() == u"list-level-style-number" || xml.name() == u"list-level-style-bullet" ||
                        xml.name() == u"list-level-style-image")) {
                OdfLevel level;
                level.bullet = xml.name() != u"list-level-style-number";
                if (!level.bullet) {
                    level.format = a.value(kOdfStyle, QLatin1String("num-format")).toString();
                    level.prefix = a.value(kOdfStyle, QLatin1String("num-prefix")).toString();
                    level.suffix = a.value(kOdfStyle, QLatin1String("num-suffix")).toString();
                    bool ok = false;
                    const int start = a.value(kOdfText, QLatin1String("start-value")).toInt(&ok);
                    if (ok) level.start = start;
                    const int shown = a.value(kOdfText, QLatin1String("display-levels")).toInt(&ok);
                    if (ok) level.shownLevels = std::clamp(shown, 1, 10);
                }
                styles[style][a.value(kOdfText, QLatin1String("level")).toInt()] = level;
            }
        }
    } catch (const OfficeTextError&) {
    }
}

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

std::string OdfXmlToUtf8(std::string_view bytes, std::size_t limit, std::string_view stylesXml)
{
    OdfListStyles listStyles;
    ReadOdfListStyles(stylesXml, listStyles);
    ReadOdfListStyles(bytes, listStyles);
    std::map<QString, ListCounters> counters;  // by the style of the outermost list
    struct OpenList {
        QString style;  // the style in force: its own, or its parent's
    };
    std::vector<OpenList> lists;
    bool markDue = false;  // a list item has begun and its first paragraph not yet

    FedXml xml(bytes);
    TextSink out(limit);
    Depth depth;
    bool root = false;
    bool bodyText = false;  // office:text was found in office:body
    int body = 0;           // depth inside office:text
    int skipped = 0;
    int paragraphs = 0;     // depth of text:p and text:h
    int cells = 0;          // depth of table:table-cell
    // White space in a paragraph's characters collapses to one space, and none is kept at the
    // start or end of a line; text:s and text:tab are the spaces that count.
    bool lineStart = true;
    bool pendingSpace = false;
    // Inside a table row, cells and their paragraphs are separated by one space.
    bool cellBreak = false;
    const auto startText = [&] {
        if (cellBreak && !out.AtLineStart()) out.Add(QLatin1Char(' '));
        cellBreak = false;
    };
    const auto flushSpace = [&] {
        startText();
        if (pendingSpace) out.Add(QLatin1Char(' '));
        pendingSpace = false;
        lineStart = false;
    };
    const auto endLine = [&] {
        pendingSpace = false;
        lineStart = true;
        out.Add(QLatin1Char('\r'));
    };
    const auto listMark = [&]() -> QString {
        const int level = static_cast<int>(lists.size());
        const QString& style = lists.back().style;
        const auto s = listStyles.find(style);
        // A list without a style that defines its level shows no mark in LibreOffice either.
        if (s == listStyles.end() || !s->second.contains(level)) return QString();
        const OdfLevel fallback;
        const auto levelOf = [&](int l) -> const OdfLevel& {
            if (s == listStyles.end()) return fallback;
            const auto it = s->second.find(l);
            return it == s->second.end() ? fallback : it->second;
        };
        const OdfLevel& here = levelOf(level);
        ListCounters& count = counters[lists.front().style];
        const int number = count.Next(level - 1, here.start);
        if (here.bullet) return kBulletMark;
        QString shown;
        for (int l = std::max(1, level - here.shownLevels + 1); l <= level; ++l) {
            if (!shown.isEmpty()) shown += QLatin1Char('.');
            const int value = l == level ? number : std::max(1, count.count[static_cast<std::size_t>(std::clamp(l - 1, 0, 9))]);
            shown += FormatNumber(value, levelOf(l).format);
        }
        if (here.format.isEmpty()) shown.clear();  // a level with no number shows only its text
        const QString mark = here.prefix + shown + here.suffix;
        return mark.isEmpty() ? QString() : mark + QLatin1Char(' ');
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            depth.Enter();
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
            const QStringView n = xml.name();
            if (xml.namespaceUri() == kOdfTable) {
                if (n == u"table-cell") ++cells;
                break;
            }
            if (xml.namespaceUri() != kOdfText) break;
            if (n == u"list") {
                const QXmlStreamAttributes a = xml.attributes();
                QString style = a.value(kOdfText, QLatin1String("style-name")).toString();
                if (style.isEmpty() && !lists.empty()) style = lists.back().style;
                if (lists.empty()) {
                    // A new list counts from its start, unless it says it goes on.
                    const bool goesOn = a.value(kOdfText, QLatin1String("continue-numbering")) == u"true" ||
                                        !a.value(kOdfText, QLatin1String("continue-list")).isEmpty();
                    if (!goesOn) counters.erase(style);
                }
                lists.push_back({style});
            } else if (n == u"list-item") {
                markDue = !lists.empty();
            } else if (n == u"list-header") {
                markDue = false;
            } else if (n == u"p" || n == u"h") {
                ++paragraphs;
                lineStart = true;
                pendingSpace = false;
                if (markDue && paragraphs == 1) {
                    markDue = false;
                    const QString mark = listMark();
                    if (!mark.isEmpty()) {
                        startText();
                        out.Add(mark);
                        lineStart = false;
                    }
                }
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
                } else if (n == u"soft-page-break") {
                    // Where the last layout broke the page: white space between two words.
                    if (!lineStart) pendingSpace = true;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            depth.Leave();
            if (body == 0) break;
            --body;
            if (skipped > 0) {
                --skipped;
                break;
            }
            if (xml.namespaceUri() == kOdfTable) {
                if (xml.name() == u"table-cell") {
                    cells = std::max(0, cells - 1);
                    cellBreak = true;
                } else if (xml.name() == u"table-row") {
                    cellBreak = false;
                    endLine();
                }
                break;
            }
            if (xml.namespaceUri() != kOdfText) break;
            if ((xml.name() == u"p" || xml.name() == u"h") && paragraphs > 0) {
                --paragraphs;
                if (paragraphs == 0 && cells > 0) {
                    pendingSpace = false;
                    lineStart = true;
                    cellBreak = true;
                } else {
                    endLine();
                }
            } else if (xml.name() == u"list" && !lists.empty()) {
                lists.pop_back();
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

std::string OfficeXmlToUtf8(std::string_view xml, OfficeFormat format, std::size_t limit, std::string_view listsXml)
{
    return format == OfficeFormat::Docx ? WordXmlToUtf8(xml, limit, listsXml) : OdfXmlToUtf8(xml, limit, listsXml);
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
    // The lists' definitions: Word's numbering part, OpenDocument's named styles. A package
    // without them still gives its text; its lists are numbered in decimal.
    const std::string listsPart = format == OfficeFormat::Docx ? "word/numbering.xml" : "styles.xml";
    const std::optional<std::string> lists = ReadEntry(archive.get(), listsPart, limit, format);
    return platform::Utf8ToWin1252(OfficeXmlToUtf8(*xml, format, limit, lists ? std::string_view(*lists) : std::string_view()));
}
