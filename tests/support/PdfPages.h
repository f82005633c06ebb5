// Reading PDF files back with poppler's tools, as a person would see them: the text in
// reading order (pdftotext) and pages rendered as images (pdftoppm).
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdfpages {

// The text of the whole file, laid out as on its pages; empty when the tool fails.
inline QString Text(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page `page` (from 1) at `dpi`; a null image when the tool fails. When savedAs is given the
// picture is also kept there.
inline QImage Page(const QString& pdf, int dpi, int page = 1, const QString& savedAs = {})
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QImage image(prefix + QStringLiteral(".png"));
    if (!savedAs.isEmpty() && !image.isNull()) image.save(savedAs);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The number of pages, from pdfinfo; 0 when the tool fails.
inline int PageCount(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    }
    return 0;
}

}  // namespace pdfpages
