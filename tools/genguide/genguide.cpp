// Renders the teacher's guide (docs/guide.md) to one HTML page for the browser, at build
// time: genguide GUIDE.md OUTFOLDER writes OUTFOLDER/guide.html and copies beside it every
// picture the guide names (images/*.png), so that the folder is the whole guide.
//
// The Markdown is cmark's (CommonMark, raw HTML left out as cmark does by default). The
// headings get the anchors that the guide's table of contents links to, made as the usual
// Markdown hosts make them: the heading's text in lower case, without punctuation, its
// spaces turned into hyphens.
#include <cmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QString Unescaped(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

QString Anchor(const QString& headingHtml)
{
    QString out;
    for (const QChar c : Unescaped(headingHtml).toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) out += c;
        else if (c == QLatin1Char(' ')) out += QLatin1Char('-');
    }
    return out;
}

bool Fail(const QString& message)
{
    std::fprintf(stderr, "genguide: %s\n", message.toLocal8Bit().constData());
    return false;
}

bool Render(const QString& source, const QString& outFolder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + source);
    const QByteArray markdown = in.readAll();
    char* rendered = cmark_markdown_to_html(markdown.constData(), static_cast<size_t>(markdown.size()), CMARK_OPT_DEFAULT);
    QString body = QString::fromUtf8(rendered);
    std::free(rendered);

    // Anchors on the headings.
    const QRegularExpression heading(QStringLiteral("<h([1-6])>(.*?)</h\\1>"));
    QString anchored;
    qsizetype at = 0;
    for (auto it = heading.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        anchored += body.mid(at, m.capturedStart() - at);
        anchored += QStringLiteral("<h%1 id=\"%2\">%3</h%1>").arg(m.captured(1), Anchor(m.captured(2)).toHtmlEscaped(), m.captured(2));
        at = m.capturedEnd();
    }
    anchored += body.mid(at);

    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>QOR — guide de l'enseignant</title>\n<style>\n"
        "body { font-family: \"Liberation Sans\", Arial, sans-serif; line-height: 1.5; color: #202020;"
        " max-width: 52em; margin: 2em auto; padding: 0 1.5em; }\n"
        "h1, h2, h3 { color: #1f3f75; line-height: 1.25; }\n"
        "h2 { border-bottom: 1px solid #c8d4e8; padding-bottom: .2em; margin-top: 2em; }\n"
        "img { max-width: 100%; border: 1px solid #c8d4e8; }\n"
        "code, kbd { background: #eef2f8; padding: 0 .25em; border-radius: 3px; }\n"
        "table { border-collapse: collapse; } td, th { border: 1px solid #c8d4e8; padding: .3em .6em; }\n"
        "a { color: #1f5fbf; }\n"
        "</style>\n</head>\n<body>\n") + anchored + QStringLiteral("</body>\n</html>\n");

    if (!QDir().mkpath(outFolder + QStringLiteral("/images"))) return Fail(QStringLiteral("cannot make ") + outFolder);
    QFile out(outFolder + QStringLiteral("/guide.html"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0)
        return Fail(QStringLiteral("cannot write ") + out.fileName());

    // The pictures the guide names, from beside the guide.
    const QString sourceFolder = QFileInfo(source).absolutePath();
    const QRegularExpression picture(QStringLiteral("<img src=\"(images/[^\"/]+)\""));
    for (auto it = picture.globalMatch(anchored); it.hasNext();) {
        const QString name = it.next().captured(1);
        const QString to = outFolder + QLatin1Char('/') + name;
        QFile::remove(to);
        if (!QFile::copy(sourceFolder + QLatin1Char('/') + name, to)) return Fail(QStringLiteral("cannot copy ") + name);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: genguide GUIDE.md OUTFOLDER\n");
        return 2;
    }
    return Render(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
