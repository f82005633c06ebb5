// Word and LibreOffice files that no one here wrote: a French lesson with the typography of a
// word processor (narrow no-break spaces before ; ! ? and inside guillemets, a thin space in
// a number, a non-breaking hyphen, the minus, ligatures), a numbered and a bulleted list, a
// table and a footnote, converted by pandoc at test time from tests/store/office/lecon.md.
// The import gives the text as a pupil reads it in the word processor, byte for byte.
#include "store/OfficeText.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::filesystem::path SourceRoot()
{
    const char* dir = std::getenv("QOR_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

// What a reader sees, in Windows-1252: the no-break spaces kept as 0xA0, the hyphen and
// minus as "-", the ligatures as their letters, the list marks, a table row per line, and
// the footnote's call and text left out.
const std::string kLesson =
    "La rentr\xE9" "e\r"
    "Le ma\xEEtre dit\xA0: \xAB\xA0Qui a vu le chat\xA0?\xA0\xBB Il est jaune\xA0! Vraiment\xA0; c\x92" "est rare.\r"
    "Les \xE9l\xE8ves de Saint-\xC9tienne ont lu 5 000 pages en 2- 1 ans, sans efficacit\xE9 ni flamme.\r"
    "1. Lire le texte.\r"
    "2. Souligner les verbes.\r"
    "3. R\xE9pondre aux questions.\r"
    "\x96 un cahier\r"
    "\x96 une r\xE8gle\r"
    "Pr\xE9nom \xC2ge\r"
    "L\xE9" "a 9\r"
    "No\xE9 10\r"
    "Une note de bas de page ne se lit pas ici.\r"
    "Fin de la le\xE7on\xA0!\r";

}  // namespace

TEST(ConvertedOfficeFiles, ALessonReadsAsInTheWordProcessor)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) GTEST_SKIP() << "pandoc is not installed (tools/packages.txt installs it)";
    QTemporaryDir dir;
    const QString source = QString::fromStdString((SourceRoot() / "tests/store/office/lecon.md").string());
    const struct {
        const char* extension;
        OfficeFormat format;
    } formats[] = {{"docx", OfficeFormat::Docx}, {"odt", OfficeFormat::Odt}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        const QString out = dir.filePath(QStringLiteral("lecon.") + QLatin1String(f.extension));
        QProcess run;
        run.start(pandoc, {source, QStringLiteral("-o"), out});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        EXPECT_EQ(OfficeTextToWin1252(ReadBytes(out.toStdString()), f.format), kLesson);
    }
}
