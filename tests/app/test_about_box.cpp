// The about box tells which program runs: its name, its version and the date it was built.
#include "app/AboutDialog.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// QOR_SOURCE_DIR wins when it is set. Otherwise the root is found from this source's own path: the
// three parent_path() calls give tests/app, then tests, then the root.
fs::path SourceDir()
{
    const char* dir = std::getenv("QOR_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// The version the project declares in its build file.
QString ProjectVersion()
{
    QFile file(QString::fromStdString((SourceDir() / "CMakeLists.txt").string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // \s+ also matches line breaks, so the declaration may span several lines. From "project(qor
    // VERSION 1.2.3" the capture is "1.2.3".
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(project\(qor\s+VERSION\s+([0-9.]+))")).match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

TEST(AboutBox, ShowsTheProgramsNameThenItsVersionAndBuildDate)
{
    TdlgInfo info(nullptr);
    EXPECT_EQ(info.Label1->text().toStdString(), "QOR");

    const QString line = info.Label2->text();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(^(\S+)    (\d\d/\d\d/\d\d\d\d)$)")).match(line);
    ASSERT_TRUE(m.hasMatch()) << "\"" << line.toStdString() << "\": the version, four spaces, the date";
    const QString version = ProjectVersion();
    // An empty version means that the build file could not be opened or did not match; stopping
    // here tells that apart from a box showing the wrong version.
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(m.captured(1).toStdString(), version.toStdString()) << "the project's version";
    // The pattern above checks digits only: 31/02/2025 matches it, but gives an invalid date here.
    // The day comes first.
    const QDate built = QDate::fromString(m.captured(2), QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(built.isValid()) << m.captured(2).toStdString();
    EXPECT_LE(built, QDate::currentDate());
    EXPECT_GE(built, QDate(2024, 1, 1));

    // Both texts show in full at their places in the box, in Arial 19 pixels high.
    struct Place {
        const QLabel* label;
        QPoint topLeft;
    };
    for (const Place& p : {Place{info.Label1, QPoint(40, 104)}, Place{info.Label2, QPoint(40, 152)}}) {
        const std::string text = p.label->text().toStdString();
        EXPECT_EQ(p.label->pos(), p.topLeft) << text;
        EXPECT_EQ(p.label->font().pixelSize(), 19) << text;
        // The width needed is measured with the label's own font, so the check follows whichever
        // font the machine really supplies.
        EXPECT_GE(p.label->width(), p.label->fontMetrics().horizontalAdvance(p.label->text())) << text;
        EXPECT_LE(p.label->geometry().right(), info.width()) << text;
    }
}

}  // namespace
