// The import of Word (.docx) and LibreOffice (.odt) texts: files built here with libzip, their
// paragraphs as the view's lines, what is skipped, and the files refused with their reason
// while the document stays as it was.
#include "OfficeFiles.h"
#include "ProgramSet.h"
#include "TestHost.h"
#include "store/Documents.h"
#include "store/OfficeText.h"
#include "view/Editor.h"
#include "view/Journal.h"

#include "platform/Win1252.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using office::Docx;
using office::Odt;
using office::WordParagraph;

std::string Win1252Of(const std::vector<std::uint8_t>& file, OfficeFormat format)
{
    return OfficeTextToWin1252(file, format);
}

// One row of the text table: the archive is already built when the row is made, so the test only
// has to read it. The result is compared byte for byte, CR included.
struct TextCase {
    const char* checks;
    OfficeFormat format;
    std::vector<std::uint8_t> file;
    // Every line, the last one too, ends in \r in the rows that have paragraphs. A body without
    // any paragraph expects an empty string, not a lone \r.
    std::string expected;  // Windows-1252
};

// Builds every archive in memory on each call, so no row depends on a file on disk or on another
// row. White space is where the two formats differ. In OpenDocument a run of written white space
// such as "y \n  z" counts as one space and vanishes beside a line break, while text:s with a
// count of 3 gives exactly three. In Word a page break between "fin" and "suite" gives one space,
// but the column break that ends the paragraph gives nothing.
std::vector<TextCase> TextCases()
{
    const OfficeFormat W = OfficeFormat::Docx, O = OfficeFormat::Odt;
    return {
        {"Word: each paragraph one line ending in CR", W,
         Docx(WordParagraph("Le chat dort.") + WordParagraph("Le chien aboie.")), "Le chat dort.\rLe chien aboie.\r"},
        {"Word: empty paragraphs stay empty lines, with and without a run", W,
         Docx(WordParagraph("Un") + "<w:p/>" + "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>" +
              WordParagraph("Deux")),
         "Un\r\r\rDeux\r"},
        {"Word: a word split over runs with their properties and over several w:t", W,
         Docx("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Bon</w:t></w:r><w:r><w:t>j</w:t><w:t>our</w:t></w:r>"
              "<w:hyperlink><w:r><w:t xml:space=\"preserve\"> les amis</w:t></w:r></w:hyperlink></w:p>"),
         "Bonjour les amis\r"},
        {"Word: tab as a space, line breaks as CR, a page or column break a space between words, tab stops nothing", W,
         Docx("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
              "<w:r><w:t>Nom</w:t><w:tab/><w:t>Pr\xC3\xA9nom</w:t><w:br/><w:t>Vers</w:t><w:cr/>"
              "<w:t>fin</w:t><w:br w:type=\"page\"/><w:t>suite</w:t><w:br w:type=\"column\"/></w:r></w:p>"),
         "Nom Pr\xE9nom\rVers\rfin suite\r"},
        {"Word: accents, ligature and ellipsis in their Windows-1252 forms", W,
         Docx(WordParagraph("L'\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl\xE2\x80\xA6 \xC5\x93uvre \xE2\x82\xAC")),
         "L'\xE9t\xE9 \xE0 No\xEBl\x85 \x9Cuvre \x80\r"},
        {"Word: characters without a Windows-1252 form become ?, one per character", W,
         Docx(WordParagraph("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xC5\x9D")), "?? ? ?\r"},
        {"Word: deleted and moved-away text, field codes, text boxes and the newer alternative skipped", W,
         Docx("<w:p><w:r><w:t>Garde</w:t></w:r><w:del><w:r><w:delText>efface</w:delText></w:r></w:del>"
              "<w:moveFrom><w:r><w:t>parti</w:t></w:r></w:moveFrom>"
              "<w:r><w:instrText> PAGE </w:instrText></w:r><w:r><w:t>-moi</w:t></w:r>"
              "<w:r><w:drawing><wp:inline><w:txbxContent><w:p><w:r><w:t>cadre</w:t></w:r></w:p>"
              "</w:txbxContent></wp:inline></w:drawing></w:r>"
              "<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:r><w:t>neuf</w:t></w:r></mc:Choice>"
              "<mc:Fallback><w:r><w:t>.</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>"),
         "Garde-moi.\r"},
        {"Word: a table row is one line, its cells separated by a space; line ends inside w:t are spaces", W,
         Docx("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r>"
              "<w:t>B&#10;1</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"),
         "A1 B 1\r"},
        {"Word: the main part named by the package's relationships", W,
         office::Zip(office::WordEntries(office::WordDocumentXml(WordParagraph("Ailleurs")), "word/document2.xml")),
         "Ailleurs\r"},
        {"Word: no paragraph gives an empty text", W, Docx(""), ""},
        {"LibreOffice: paragraphs and headings each one line", O,
         Odt("<text:h text:outline-level=\"1\">Titre</text:h><text:p>Premier.</text:p><text:p>Second.</text:p>"),
         "Titre\rPremier.\rSecond.\r"},
        {"LibreOffice: empty paragraphs stay empty lines", O, Odt("<text:p>Un</text:p><text:p/><text:p></text:p><text:p>Deux</text:p>"),
         "Un\r\r\rDeux\r"},
        {"LibreOffice: nested spans and links join into the words", O,
         Odt("<text:p>Bon<text:span text:style-name=\"T1\">j<text:span>ou</text:span></text:span>r "
             "<text:a xlink:href=\"x\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">les</text:a> amis</text:p>"),
         "Bonjour les amis\r"},
        {"LibreOffice: text:s and text:tab are spaces, line-break a CR, written white space collapses", O,
         Odt("<text:p>\n   Nom<text:tab/>Pr\xC3\xA9nom<text:s text:c=\"3\"/>x<text:s/>y \n  z  <text:line-break/>  "
             "Vers<text:soft-page-break/> fin   </text:p>"),
         "Nom Pr\xE9nom   x y z\rVers fin\r"},
        {"LibreOffice: accents, ligature and ellipsis in their Windows-1252 forms", O,
         Odt("<text:p>L'\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl\xE2\x80\xA6 \xC5\x93uvre</text:p>"), "L'\xE9t\xE9 \xE0 No\xEBl\x85 \x9Cuvre\r"},
        {"LibreOffice: characters without a Windows-1252 form become ?", O,
         Odt("<text:p>\xE6\x97\xA5 \xF0\x9F\x98\x80</text:p>"), "? ?\r"},
        {"LibreOffice: notes, comments, frames and tracked deletions skipped; lists and tables kept", O,
         Odt("<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion><text:p>efface</text:p>"
             "</text:deletion></text:changed-region></text:tracked-changes>"
             "<text:p>Garde<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
             "<text:note-body><text:p>note</text:p></text:note-body></text:note>"
             "<office:annotation><dc:creator>M.</dc:creator><text:p>avis</text:p></office:annotation>"
             "<draw:frame><draw:text-box><text:p>cadre</text:p></draw:text-box></draw:frame>-moi</text:p>"
             "<text:list><text:list-item><text:p>point</text:p></text:list-item></text:list>"
             "<table:table><table:table-row><table:table-cell><text:p>case</text:p></table:table-cell>"
             "</table:table-row></table:table>"),
         "Garde-moi\rpoint\rcase\r"},
    };
}

}  // namespace

// Runs each row through the reader and compares the bytes. The checks are non-fatal, so one run
// reports every row that differs.
TEST(OfficeImport, ParagraphsBecomeLinesAndOtherContentIsSkipped)
{
    // The vector returned by the call lives until the loop ends, so the reference to each row
    // stays valid.
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.checks);
        // A refusal is caught inside the loop, so that it counts as a failure of its own row and
        // the rows after it still run.
        try {
            EXPECT_EQ(Win1252Of(c.file, c.format), c.expected);
        } catch (const OfficeTextError& e) {
            ADD_FAILURE() << "refused: " << e.what();
        }
    }
}

namespace {

// A body of `bytes` characters of text in one paragraph, well-formed XML.
struct ErrorCase {
    const char* checks;
    OfficeFormat format;
    std::vector<std::uint8_t> file;
    // UTF-8, searched for inside the message, so a row need not repeat the whole sentence. A
    // literal is split after an escape when the next letter is a hexadecimal digit: "\xA9" "e" is
    // two characters, while "\xA9e" would be read as a single escape too large for a char.
    std::string reason;  // a part of the French reason
};

// Builds the files to refuse, most of them from well-formed pieces with one thing wrong, so that
// the expected reason points at that one thing. A new row should keep to this, or another check
// may refuse the file first with another reason.
std::vector<ErrorCase> ErrorCases()
{
    const OfficeFormat W = OfficeFormat::Docx, O = OfficeFormat::Odt;
    std::vector<std::uint8_t> good = Docx(WordParagraph("Un texte assez long pour que l'archive ait du corps."));
    // A zip keeps its central directory at the end, so the first half alone has no list of entries
    // and the archive cannot be opened. That is why this row expects another reason than the
    // damaged part below.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // Bytes changed inside the deflated document part, past its local header: the archive
    // opens, the inflation or its check sum fails. Letters that do not repeat keep the part long.
    std::string letters;
    // A fixed pseudo-random sequence, the same on every run since unsigned arithmetic wraps. The
    // letter comes from the bits from 16 up, because the low bits of such a generator repeat
    // quickly. The start value 1 gives 0, so 'a'; the next x is 1103527590, whose upper part 16838
    // leaves 16 modulo 26, so 'q'.
    for (std::uint32_t x = 1; letters.size() < 4000; x = x * 1103515245u + 12345u) letters += char('a' + (x >> 16) % 26);
    std::vector<std::uint8_t> corrupted = office::Zip(office::WordEntries(office::WordDocumentXml(WordParagraph(letters))));
    const std::string partName = "word/document.xml";
    // The search stops at the first match. A zip repeats its entry names in the central directory,
    // but that comes after the data of the entries.
    const auto named = std::search(corrupted.begin(), corrupted.end(), partName.begin(), partName.end());
    const std::size_t data = static_cast<std::size_t>(named - corrupted.begin()) + partName.size();
    // Flips eight bytes, 200 past the end of the name. XOR with a non-zero value changes each of
    // them for certain. The 4000 letters carry about 4.7 bits each, so they deflate to roughly
    // 2300 bytes and the offset falls well inside them. Were the name not found, data would lie
    // past the end and the bound on i would leave the archive unchanged.
    for (std::size_t i = data + 200; i < data + 208 && i < corrupted.size(); ++i) corrupted[i] ^= 0x5A;
    // Over the limit once inflated, though almost no text: white space between the elements,
    // which only the bound on the inflation stops. Honest headers, then headers that claim a
    // small entry.
    const std::string padding(kOfficeTextLimit + 1, ' ');
    // The padding alone is one byte over the limit, so the part is too large however short the XML
    // around it is.
    const std::string huge = office::WordDocumentXml(WordParagraph("x") + padding);
    std::vector<std::uint8_t> bomb = office::Zip(office::WordEntries(huge));
    // A separate archive, since the honest one has its own row. Both expect the same kind of
    // reason, so the size claimed in the headers must not decide the outcome.
    std::vector<std::uint8_t> lyingBomb = office::WithClaimedSize(bomb, "word/document.xml", 1000);
    std::vector<std::uint8_t> lyingOdfBomb = office::WithClaimedSize(
        office::Zip(office::OdfEntries(office::OdfContentXml("<text:p>x</text:p>" + padding))),
        "content.xml", 1000);
    // Elements nested past what any word processor writes: the reader refuses them before the
    // XML reader's stack of open elements grows with them.
    std::string deepOpen, deepClose;
    // 300 levels are past the 256 named in the expected reason. As many closing tags as opening
    // ones keep the XML well formed, so that depth is the only ground for refusal.
    for (int k = 0; k < 300; ++k) {
        deepOpen += "<w:sdt>";
        deepClose += "</w:sdt>";
    }
    // The same depth for OpenDocument, here with spans inside a paragraph instead of blocks around
    // one.
    std::string deepOdfOpen, deepOdfClose;
    for (int k = 0; k < 300; ++k) {
        deepOdfOpen += "<text:span>";
        deepOdfClose += "</text:span>";
    }
    // Some rows fix which check answers. When the relationships name word/absent.xml, the reason
    // names that part although word/document.xml is in the archive, so there is no falling back to
    // the usual name. The count of 4000000000 spaces fits in 32 unsigned bits but not in signed
    // ones, and must be refused for its size although the file itself is tiny.
    return {
        {"Word elements nested 300 deep", W, Docx(deepOpen + WordParagraph("x") + deepClose),
         "imbriqu\xC3\xA9 sur plus de 256 niveaux"},
        {"OpenDocument spans nested 300 deep", O, Odt("<text:p>" + deepOdfOpen + "x" + deepOdfClose + "</text:p>"),
         "imbriqu\xC3\xA9 sur plus de 256 niveaux"},
        {"not a zip at all", W, {'B', 'o', 'n', 'j', 'o', 'u', 'r'}, "ce n'est pas une archive zip, ou elle est endommag\xC3\xA9" "e"},
        {"an empty file", O, {}, "ce n'est pas une archive zip"},
        {"a zip cut in half", W, truncated, "ce n'est pas une archive zip, ou elle est endommag\xC3\xA9" "e"},
        {"a zip whose document part is damaged", W, corrupted,
         "est endommag\xC3\xA9 : son texte ne peut pas \xC3\xAAtre d\xC3\xA9" "compress\xC3\xA9"},
        {"an entry over the limit", W, bomb, "trop grand pour \xC3\xAAtre import\xC3\xA9 (plus de 32 Mo"},
        {"an entry over the limit whose headers claim 1000 bytes", W, lyingBomb, "trop grand pour"},
        {"an OpenDocument entry over the limit whose headers claim 1000 bytes", O, lyingOdfBomb, "trop grand pour"},
        {"spaces asked for past the limit in a few bytes", O,
         Odt("<text:p><text:s text:c=\"4000000000\"/></text:p>"), "trop grand pour"},
        {"a Word zip without its document part", W, office::Zip({{"[Content_Types].xml", "<Types/>"}}),
         "la partie \xC2\xAB word/document.xml \xC2\xBB qui doit le contenir manque"},
        {"relationships naming a part that is not there", W,
         office::Zip({{"_rels/.rels", office::WordRelationships("word/absent.xml")},
                      {"word/document.xml", office::WordDocumentXml(WordParagraph("x"))}}),
         "\xC2\xAB word/absent.xml \xC2\xBB"},
        {"an OpenDocument zip without content.xml", O, office::Zip({{"mimetype", "application/vnd.oasis.opendocument.text", false}}),
         "\xC2\xAB content.xml \xC2\xBB"},
        {"a document part encrypted with a password", O,
         office::Zip({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                      {"content.xml", office::OdfContentXml("<text:p>secret</text:p>"), true, "motdepasse"}}),
         "est prot\xC3\xA9g\xC3\xA9 par un mot de passe"},
        {"Word XML cut short", W, office::Zip(office::WordEntries("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>abc")),
         "son XML est mal form\xC3\xA9 (ligne 1"},
        {"Word XML with crossed tags", W, Docx("<w:p><w:r><w:t>abc</w:r></w:t></w:p>"), "son XML est mal form\xC3\xA9"},
        {"OpenDocument XML with an undefined entity", O, Odt("<text:p>caf&eacute;</text:p>"), "son XML est mal form\xC3\xA9"},
        {"Word main part that is other XML", W, office::Zip(office::WordEntries("<html><p>x</p></html>")),
         "n'est pas un document Word"},
        {"OpenDocument content that is not a text", O,
         office::Zip(office::OdfEntries(office::OdfContentXmlOfBody("<office:spreadsheet/>"))), "n'est pas un texte"},
        {"an .odt opened as .docx", W, Odt("<text:p>x</text:p>"), "word/document.xml"},
    };
}

}  // namespace

// Uses one view for all rows and puts it back to a known text before each import, so that whatever
// an earlier row did cannot hide a change made by a later one.
TEST(OfficeImport, DamagedHugeOrForeignFilesAreRefusedWithTheirReasonAndTheDocumentStays)
{
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    // The view needs the host to be constructed, so the host can only learn of the view
    // afterwards.
    host.view = &view;
    for (const ErrorCase& c : ErrorCases()) {
        SCOPED_TRACE(c.checks);
        view.SetText("Le texte d'avant.\r");
        view.SetModified(false);
        // Goes in at the start of the text, as the comparison after the import shows, and gives
        // the undo history something to lose.
        view.InsertText("Oui. ");
        const std::int64_t journalSize = program.journal.Size();
        // With an empty history, the comparison of sizes at the end of the loop would also hold
        // for an import that had cleared it.
        ASSERT_GT(journalSize, 0);
        try {
            ImportOfficeTextFrom(c.file, c.format, view);
            // Non-fatal, so the checks on the text and the journal still run and show what the
            // accepted file did to the document.
            ADD_FAILURE() << "taken as: " << view.text();
        } catch (const OfficeTextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // Checked after the try block, whichever way the import ended.
        EXPECT_EQ(view.text(), "Oui. Le texte d'avant.\r");
        EXPECT_EQ(program.journal.Size(), journalSize) << "the undo history stays";
    }
}

// Starts from a view whose text, history and modified flag all differ from what is expected
// afterwards, so those checks cannot pass on leftover state.
TEST(OfficeImport, TheViewTakesTheTextAsAnImportedTextFile)
{
    ProgramSet program;
    TestHost host;
    TEditeur view(host, program.Services());
    host.view = &view;
    view.SetText("Ancien\r");
    view.InsertText("x");
    // Cleared after the insertion, so the flag found set below can only come from the import.
    view.SetModified(false);
    ImportOfficeTextFrom(Odt("<text:p>Le chat</text:p><text:p>dort.</text:p>"), OfficeFormat::Odt, view);
    EXPECT_EQ(view.text(), "Le chat\rdort.\r");
    EXPECT_TRUE(view.modified());
    EXPECT_TRUE(view.cuts().empty());
    EXPECT_EQ(view.styles().size(), 1u);
    EXPECT_EQ(program.journal.Size(), 0) << "a new text starts a fresh undo history";
}

// Only the extension of the last path component counts: a folder named classe.docx does not make
// its file a Word text, and neither does a file named docx without a dot. The old .doc gives no
// format.
TEST(OfficeImport, FormatsAreToldByTheExtensionInAnyCase)
{
    struct {
        const char* path;
        std::optional<OfficeFormat> format;
    } cases[] = {
        {"/classe/lecture.docx", OfficeFormat::Docx}, {"LECTURE.DOCX", OfficeFormat::Docx},
        {"/classe/lecture.odt", OfficeFormat::Odt},   {"c:\\classe\\Lecture.OdT", OfficeFormat::Odt},
        {"/classe/lecture.txt", std::nullopt},        {"/classe.docx/lecture", std::nullopt},
        {"/classe/lecture.doc", std::nullopt},        {"/classe/docx", std::nullopt},
    };
    // The path is added to the message because no trace names the row here.
    for (const auto& c : cases) EXPECT_EQ(OfficeFormatOfPath(c.path), c.format) << c.path;
}

namespace {

// Takes the source folder from the environment, else goes three levels up from this source file,
// through store and tests to the root. A seed that cannot be opened gives an empty vector and no
// error here, so it shows up only when its text is read or compared.
std::vector<std::uint8_t> SeedFile(const std::string& name)
{
    const char* dir = std::getenv("QOR_SOURCE_DIR");
    const std::filesystem::path root =
        dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream in(root / "fuzz" / "corpus" / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The fuzzer starts from these seeds: they must be files that the reader takes whole, so that
// its mutations reach the paragraphs and not only the archive's checks.
TEST(OfficeImport, TheFuzzersSeedsAreTakenWhole)
{
    // These texts are tied to the seed files: changing a seed means changing its line here. Unlike
    // the rows of the table, the Word text ends without a CR.
    const std::string word = "L'\xE9t\xE9  arrive\x85\r?\r\rcase\rb";
    const std::string odf = "Titre\rL'\xE9t\xE9 arrive  x y\r?\r\rpoint\r";
    EXPECT_EQ(OfficeTextToWin1252(SeedFile("paragraphs.docx"), OfficeFormat::Docx), word);
    EXPECT_EQ(OfficeTextToWin1252(SeedFile("paragraphs.odt"), OfficeFormat::Odt), odf);
    // Reads a bare XML part without any archive, then converts its UTF-8 result to Windows-1252.
    // Comparing it with the same strings as the zipped seeds shows that both ways in give the same
    // text.
    const auto xmlText = [](const std::vector<std::uint8_t>& xml, OfficeFormat format) {
        // A view onto the caller's bytes, not a copy. The vector passed in is a temporary that
        // lives until the whole call is done, and the converted text is complete by then.
        const std::string_view bytes(reinterpret_cast<const char*>(xml.data()), xml.size());
        return platform::Utf8ToWin1252(OfficeXmlToUtf8(bytes, format));
    };
    EXPECT_EQ(xmlText(SeedFile("document.xml"), OfficeFormat::Docx), word);
    EXPECT_EQ(xmlText(SeedFile("content.xml"), OfficeFormat::Odt), odf);
}
