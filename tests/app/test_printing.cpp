// Printing on the desktop, checked on real output: the page printed to a PDF file offscreen
// and read back with poppler (pdftotext for the words and where they stand, pdftoppm for the
// picture); the print dialog on a machine without printers; the failures; the preview.
#include "Modal.h"
#include "PdfPages.h"
#include "ProgramSet.h"
#include "ScriptedDialogs.h"
#include "TestHost.h"
#include "app/Printing.h"
#include "app/QorApplication.h"
#include "platform/Shell.h"
#include "view/Editor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

platform::Font Arial(int height)
{
    platform::Font f;
    f.name = "Arial";
    f.height = height;
    // Black is set explicitly so that the text cannot be taken for one of the colours the tests
    // search for on the page.
    f.color = platform::clBlack;
    return f;
}

// One byte per character, with a carriage return at the end of each paragraph; \xE0 is the letter
// à. Positions in the view count from 1 and find() counts from 0, hence the + 1 wherever a
// position is looked up here.
const std::string kText =
    "Le petit chat boit son lait. Il ronronne au soleil, les yeux mi-clos, et ne pense \xE0 rien.\r"
    "La souris passe sans bruit.\r";
const QString kHeader = QStringLiteral("Le 05/03/2025   Zoé");
const std::string kInstruction = "Trouve les mots qui riment.\r\nEntoure-les en rouge.";

// Gives each test its own view on a host 950 pixels wide, a temporary folder for its files and
// recorded dialogs. The width matters: the scale of the printed page is worked out from it.
struct PrintingTest : ::testing::Test {
    PrintingTest()
    {
        // The host gets its font before the view is built on it, and the text is given the same
        // font afterwards, so both agree at the start of a test.
        host.parentFont = Arial(-29);
        view = std::make_unique<TEditeur>(host, program.Services());
        host.view = view.get();
        view->SetText(kText);
        view->SetBaseFont(Arial(-29));
    }

    QString PdfPath(const QString& name) const { return dir.filePath(name); }
    // Prepares a printer that writes to a file. Nothing is created at this point; the file appears
    // when a print job begins, which is what lets the failure tests check that none is left.
    std::unique_ptr<QPrinter> PdfPrinter(const QString& path) const
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    }
    // Prints with the fixed header and returns what PrintOnPrinter reports, so that a test varies
    // only the view, the printer or the instruction.
    bool Print(QPrinter& printer, const std::string& instruction = kInstruction)
    {
        return PrintOnPrinter(printer, *view, kHeader, InstructionBlockPrinter(instruction));
    }
    // The words of page 1 with their boxes in points, from pdftotext -bbox.
    struct Word {
        QString text;
        // Measured from the top left corner of the paper with y growing downwards, so a larger
        // yMin is lower on the page.
        double xMin, yMin, xMax, yMax;
    };
    static std::vector<Word> Words(const QString& pdf)
    {
        QProcess p;
        // The final dash sends the result to standard output, from which it is read without a
        // second file. If the tool cannot be started, the output is empty and so is the list of
        // words.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression word(
            QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        std::vector<Word> words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // The text is the fifth capture and the box the first four, so the order here differs
            // from that of the expression. The text is taken as written, with character entities
            // left undecoded.
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
        }
        return words;
    }

    // Members are destroyed in reverse order: the view goes first, while the host and the program
    // it was built on still exist, and the folder with its files goes last.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ProgramSet program;
    TestHost host{{950, 500}};
    std::unique_ptr<TEditeur> view;
};

TEST_F(PrintingTest, APdfPageHoldsHeaderInstructionAndTextInOrderAtTheirPlaces)
{
    // A zoom other than 1 keeps the two margins apart: the header's does not depend on the zoom,
    // the text's does.
    view->SetZoom(1.2);
    const int petit = static_cast<int>(kText.find("petit")) + 1;
    const int souris = static_cast<int>(kText.find("La souris")) + 1;
    // Both ends are included. From petit to petit + 10 there are 11 characters, counting the space
    // after "chat", and souris + 8 closes a run of 9.
    view->ApplyHighlight(petit, petit + 10, platform::MakeColor(255, 255, 0));  // "petit chat "
    view->ApplyUnderline(souris, souris + 8, platform::MakeColor(255, 0, 0));  // "La souris"
    const QString pdf = PdfPath(QStringLiteral("page.pdf"));
    auto printer = PdfPrinter(pdf);
    printer->setPageOrientation(QPageLayout::Landscape);  // portrait wins
    ASSERT_TRUE(Print(*printer));
    EXPECT_TRUE(dialogs.messages.empty());
    // The view is marked as printing only during the job; the mark must be gone once the call
    // returns.
    EXPECT_FALSE(view->printing());

    EXPECT_EQ(pdfpages::PageCount(pdf), 1);
    const QString text = pdfpages::Text(pdf);
    const QStringList inOrder = {QStringLiteral("Le 05/03/2025"), QStringLiteral("Zoé"), QStringLiteral("Consigne"),
                                 QStringLiteral("Trouve les mots qui riment."), QStringLiteral("Entoure-les en rouge."),
                                 QStringLiteral("Le petit chat boit son lait."), QStringLiteral("à rien."),
                                 QStringLiteral("La souris passe sans bruit.")};
    // Each search starts after the previous hit, so finding every part also proves their order.
    // When a part is missing the position stays where it was, and the parts after it are still
    // checked.
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << " in\n" << text.toStdString();
        if (found >= 0) at = found + part.size();
    }

    // Where the words stand: the page's printable area begins at the paper's margins; the
    // header 20 view pixels to the right of it, the text 20 x zoom, both times the scale.
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    ASSERT_LT(paint.width(), paint.height()) << "portrait";
    // Printer pixels for one view pixel: the width of the host's view is spread over the printable
    // width of the page.
    const double scale = static_cast<double>(printer->width()) / 950;
    // Points for one printer pixel. At 1200 dots per inch, for example, 1200 pixels make one inch,
    // which is 72 points.
    const double pt = 72.0 / printer->resolution();
    // The program's coordinates start at the printable area but the word boxes start at the edge
    // of the paper, so the left margin is added before converting.
    const auto at72 = [&](double pixels) { return (paint.left() + pixels) * pt; };
    const std::vector<Word> words = Words(pdf);
    // Returns the first match in the order of the list. A missing word is recorded as a failure,
    // and an empty box is returned so that the remaining checks still run.
    const auto first = [&](const QString& w) {
        for (const Word& word : words) {
            if (word.text == w) return word;
        }
        ADD_FAILURE() << "no word " << w.toStdString();
        return Word{};
    };
    // Glyphs stand a little to the right of their origin (their side bearing).
    EXPECT_NEAR(first(QStringLiteral("Consigne")).xMin, at72(platform::RoundHalfEven(20 * scale)), 2.0);
    const Word la = first(QStringLiteral("La"));
    // The text keeps its screen width, centred: one and a half margins on each side.
    const int margin = platform::RoundHalfEven(20 * 1.2 * scale);
    // In view pixels, a zoom of 1.2 gives a margin of 24. Three of them take 72 from 950 and leave
    // a line of 878, which, once centred, has 36 on each side: one and a half margins.
    const int lineWidth = printer->width() - 3 * margin;
    EXPECT_NEAR(la.xMin, at72((printer->width() - lineWidth) / 2), 2.0) << "the text's margin";
    EXPECT_GT(la.yMin, first(QStringLiteral("rouge.")).yMax) << "the text below the instruction";

    // The picture: a white page with the highlight in yellow, and no text beyond the right
    // margin of the text (the instruction's rules reach further).
    std::size_t firstOfText = 0;
    // "rouge." closes the instruction, so the word after it is the first of the text. The loop
    // stops one short of the end so that k + 1 is a valid index.
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k].text == QStringLiteral("rouge.")) firstOfText = k + 1;
    }
    ASSERT_GT(firstOfText, 0u);
    // From points to the pixels of a picture at 100 dots per inch: 72 points make 100 pixels.
    const int textTop = static_cast<int>(words[firstOfText].yMin * 100 / 72);
    const QImage picture = pdfpages::Page(pdf, 100, 1, QString::fromLocal8Bit(qgetenv("QOR_PRINT_PAGE_PNG")));
    ASSERT_FALSE(picture.isNull());
    int yellow = 0;
    int inkBeyondMargin = 0;
    // The right end of a text line, taken from printer pixels to the pixels of the picture. As
    // above, the paper's left margin is added because the picture shows the whole sheet.
    const int rightMargin =
        static_cast<int>((paint.left() + printer->width() - (printer->width() - lineWidth) / 2) * 100.0 / printer->resolution());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Ranges rather than exact colours, because the edges of shapes are blended with the
            // white of the page when the picture is made.
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80) ++yellow;
            if (y >= textTop && x > rightMargin && qGray(p) < 128) ++inkBeyondMargin;
        }
    }
    EXPECT_GT(yellow, 200) << "the highlight is printed in its colour";
    EXPECT_EQ(inkBeyondMargin, 0);
}

TEST_F(PrintingTest, DuringAScanTheSegmentBeingReadPrintsInTheScanColour)
{
    // As the scan leaves the view while it speaks "La souris passe sans bruit."
    view->SetWorkMode(1);
    // The state of a scan is planted in the view, so no speech is needed. It has to be in place
    // before printing, which reads the segment and its colour.
    PlaceReadingField(*view, &ReadingState::scanning, true);
    PlaceReadingField(*view, &ReadingState::segFirst, static_cast<int>(kText.find("La souris")) + 1);
    // The last position is the closing carriage return, so size - 1 is the full stop before it and
    // the segment ends with its sentence.
    PlaceReadingField(*view, &ReadingState::segLast, static_cast<int>(kText.size()) - 1);
    program.workOptions.scanColor = platform::MakeColor(0, 255, 255);
    const QString pdf = PdfPath(QStringLiteral("balayage.pdf"));
    auto printer = PdfPrinter(pdf);
    ASSERT_TRUE(Print(*printer));
    // The page is on file by now and the checks below read only that file, so the scan can be
    // ended.
    PlaceReadingField(*view, &ReadingState::scanning, false);

    const QImage picture = pdfpages::Page(pdf, 100);
    ASSERT_FALSE(picture.isNull());
    // The segment's band: the rows that hold aqua, which must be those of its one line.
    int aqua = 0;
    // Both start outside the picture. If no aqua pixel is found they stay there, and no word can
    // then count as inside the band.
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) < 60 && qGreen(p) > 200 && qBlue(p) > 200) {
                ++aqua;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(aqua, 500);
    int checked = 0;
    for (const Word& w : Words(pdf)) {
        // The word boxes are in points and the band in pixels at 100 dots per inch, hence the
        // conversion. Two pixels of slack absorb the rounding.
        const bool inBand = w.yMin * 100 / 72 >= top - 2 && w.yMax * 100 / 72 <= bottom + 2;
        if (w.text == QStringLiteral("souris") || w.text == QStringLiteral("bruit.")) {
            EXPECT_TRUE(inBand) << w.text.toStdString() << " is in the segment";
            ++checked;
        } else if (w.text == QStringLiteral("chat") || w.text == QStringLiteral("Consigne")) {
            EXPECT_FALSE(inBand) << w.text.toStdString() << " is not";
            ++checked;
        }
    }
    // Each of the four words occurs once on the page. A lower count would mean that a word was not
    // found and its check never ran.
    EXPECT_EQ(checked, 4);
}

TEST_F(PrintingTest, AnInstructionWordWiderThanThePageIsPrintedInFull)
{
    std::string word;
    // 120 characters without a space, so the only way to fit the word on the page is to break it
    // inside.
    for (int k = 0; k < 12; ++k) word += "abcdefghij";
    const QString pdf = PdfPath(QStringLiteral("word.pdf"));
    auto printer = PdfPrinter(pdf);
    ASSERT_TRUE(Print(*printer, "Lis " + word + " puis relis."));
    QString text = pdfpages::Text(pdf);
    const qsizetype from = text.indexOf(QStringLiteral("Lis"));
    const qsizetype to = text.indexOf(QStringLiteral("puis relis."));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    // Starts 3 characters further on to skip "Lis" itself. Removing the white space joins the
    // pieces again, so a lost or doubled character at a line break would show in the comparison.
    QString between = text.mid(from + 3, to - from - 3);
    between.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(between.toStdString(), word) << "broken over lines, every character printed once";
    EXPECT_GE(text.count(QStringLiteral("abcdefghij")), 3) << "the word spans several lines";
}

TEST_F(PrintingTest, ATextLongerThanThePagePrintsItsFirstPageOnly)
{
    std::string text;
    for (int k = 1; k <= 120; ++k) text += "Ligne " + std::to_string(k) + "\r";
    view->SetText(text);
    view->SetBaseFont(Arial(-29));
    const QString pdf = PdfPath(QStringLiteral("long.pdf"));
    auto printer = PdfPrinter(pdf);
    ASSERT_TRUE(Print(*printer));
    EXPECT_EQ(pdfpages::PageCount(pdf), 1);

    // Composes the same page again from the same inputs, without printing it, because the summary
    // of lines is needed here and PrintOnPrinter returns only success or failure.
    const ComposedPage page(*view, kHeader, InstructionBlockPrinter(kInstruction), *printer);
    const PrintedPage& summary = page.Summary();
    EXPECT_EQ(summary.lineCount, 120);
    ASSERT_GT(summary.linesBelowPage, 0);
    const int lastWhole = summary.lineCount - summary.linesBelowPage;
    const QString printed = pdfpages::Text(pdf);
    const auto shows = [&](int k) {
        // The word boundaries keep "Ligne 1" from matching inside "Ligne 12".
        return printed.contains(QRegularExpression(QStringLiteral("\\bLigne %1\\b").arg(k)));
    };
    EXPECT_TRUE(shows(1));
    EXPECT_TRUE(shows(lastWhole));
    // The line just after the last whole one is left out here; the exact number of printed lines
    // is checked in the test on the bottom of the page.
    EXPECT_FALSE(shows(lastWhole + 2)) << "below the page";
    EXPECT_FALSE(shows(120));
}

TEST_F(PrintingTest, WithoutPrintersTheDialogOffersAPdfFileInTheDocumentsFolder)
{
    // Installed before the dialog is made, because its title and its file entry are compared in
    // French.
    ASSERT_TRUE(QorApplication::InstallFrenchTexts(*qApp));
    // The machine that runs the test may have printers. The checks on the fallback entry apply
    // only without them; otherwise the test picks the last entry, which prints to a file.
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();
    const QString pdf = PdfPath(QStringLiteral("dialogue.pdf"));
    bool printed = false;
    // The first function blocks inside the modal dialog while the second inspects and answers it.
    // A failed ASSERT in the second leaves that function only, not the test.
    WhileModal([&] { printed = PrintWithDialog(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction)); },
               [&](QDialog& dialog) {
                   EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Imprimer");
                   auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                   ASSERT_NE(printers, nullptr);
                   if (noPrinter) {
                       ASSERT_EQ(printers->count(), 1);
                       EXPECT_EQ(printers->currentText().toStdString(), "Imprimer dans un fichier (PDF)");
                       auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                       ASSERT_NE(file, nullptr);
                       // Both paths are cleaned so that a doubled or redundant separator does not
                       // count as a difference.
                       EXPECT_EQ(QDir::cleanPath(file->text()).toStdString(),
                                 QDir::cleanPath(QString::fromStdString(platform::DocumentsFolder()) + "/qor.pdf").toStdString());
                       file->setText(pdf);
                   } else {
                       const int toFile = printers->count() - 1;
                       printers->setCurrentIndex(toFile);
                       if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(pdf);
                   }
                   dialog.accept();
               });
    EXPECT_TRUE(printed);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(pdfpages::Text(pdf).contains(QStringLiteral("La souris passe sans bruit.")));
    // The program's printer is shared between tests, so the file name is cleared to keep it from
    // reaching the next one.
    ProgramPrinter().setOutputFileName(QString());
}

TEST_F(PrintingTest, CancellingTheDialogPrintsAndShowsNothing)
{
    const QString pdf = PdfPath(QStringLiteral("annule.pdf"));
    // Set in advance so that a print made despite the cancel would land in a known place, where
    // its absence can be checked.
    ProgramPrinter().setOutputFileName(pdf);
    // Starts as true so that the check below passes only if the call really returned false.
    bool printed = true;
    WhileModal([&] { printed = PrintWithDialog(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction)); },
               [](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(dialogs.messages.empty());
    ProgramPrinter().setOutputFileName(QString());
}

TEST_F(PrintingTest, FailuresSayOnWhatThePrintingFailedAndLeaveNoHalfPage)
{
    // A link to the full device takes the whole file and keeps none of it, as a full disk.
    const QString full = PdfPath(QStringLiteral("plein.pdf"));
    // On Linux a write to this device fails for lack of space although opening it succeeds. The
    // failure therefore comes after the job has begun, unlike in the other two cases.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), full));
    const struct {
        QString path;
        bool instructionFails;
        const char* checks;
    } cases[] = {
        {QStringLiteral("/dossier/inexistant/page.pdf"), false, "a file that cannot be created: no job begins"},
        {PdfPath(QStringLiteral("consigne.pdf")), true, "a failure while the page is composed: no job begins"},
        {full, false, "a job that fails once begun is aborted and its file removed"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the single message expected below belongs to this case.
        dialogs.messages.clear();
        auto printer = PdfPrinter(c.path);
        // The failing printer throws while the page is being composed, with a path that could be
        // written to. The return type is spelled out because a body that only throws would
        // otherwise be deduced as void.
        const InstructionPrinter instruction = c.instructionFails
                                                   ? InstructionPrinter([](platform::Canvas&, int, int, int) -> int {
                                                         throw std::runtime_error("consigne illisible");
                                                     })
                                                   : InstructionBlockPrinter(kInstruction);
        EXPECT_FALSE(PrintOnPrinter(*printer, *view, kHeader, instruction)) << c.checks;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.checks;
        // The same wording for all three causes: it names the file that was to be printed, not the
        // reason for the failure.
        EXPECT_EQ(dialogs.messages[0], "Impossible d'imprimer sur " + QDir::toNativeSeparators(c.path).toStdString())
            << c.checks;
        // exists() follows a link to its target and isSymLink() looks at the link itself. Both are
        // needed because in the last case the target is the device, which remains.
        EXPECT_FALSE(QFileInfo(c.path).exists() || QFileInfo(c.path).isSymLink()) << c.checks;
        EXPECT_FALSE(view->printing()) << c.checks;
    }
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full"))) << "the device itself is left alone";
}

TEST_F(PrintingTest, ThePreviewShowsThePageAndSaysHowManyLinesDoNotFit)
{
    std::string text;
    for (int k = 1; k <= 120; ++k) text += "Ligne " + std::to_string(k) + "\r";
    view->SetText(text);
    view->SetBaseFont(Arial(-29));
    auto printer = PdfPrinter(PdfPath(QStringLiteral("apercu.pdf")));
    const int below = ComposedPage(*view, kHeader, InstructionBlockPrinter(kInstruction), *printer).Summary().linesBelowPage;
    // More than one line is required because the label is compared in its plural form below.
    ASSERT_GT(below, 1);

    TPrintPreview preview(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction), *printer);
    EXPECT_EQ(preview.windowTitle().toStdString(), "Aperçu avant impression");
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Exposed only means that the window is on screen; the wait gives the preview time to draw its
    // page before it is grabbed.
    QTest::qWait(200);
    EXPECT_EQ(preview.LabelLignes->text().toStdString(),
              std::to_string(below) + " lignes du texte ne tiennent pas sur la page : elles ne seront pas imprimées.");
    EXPECT_EQ(preview.Preview->pageCount(), 1);
    // The label's corner is translated to the coordinates of the preview window so that it can be
    // compared with the position of the page.
    const QRect label(preview.LabelLignes->mapTo(&preview, QPoint(0, 0)), preview.LabelLignes->size());
    EXPECT_GE(label.left(), preview.Preview->geometry().right()) << "beside the page";
    EXPECT_EQ(preview.BoutImprimer->text().toStdString(), "Imprimer");
    EXPECT_EQ(preview.BoutFermer->text().toStdString(), "Fermer");

    // The page is drawn: ink near its top (the header) and near its bottom (the text runs on).
    const QImage shot = preview.Preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // When this variable is set, a picture of the window is saved under that name for looking at;
    // the checks do not depend on it.
    if (const QByteArray keep = qgetenv("QOR_PREVIEW_PNG"); !keep.isEmpty()) preview.grab().save(QString::fromLocal8Bit(keep));
    // Counts rows, not pixels: one dark pixel is enough and the rest of the row is skipped. A
    // solid dark area in one place therefore cannot replace lines spread down the page.
    int inkRows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 60) {
                ++inkRows;
                break;
            }
        }
    }
    EXPECT_GT(inkRows, shot.height() / 4) << "lines of text from top to bottom of the page";

    // "Imprimer" goes on with the print dialog; cancelled, the preview stays.
    WhileModal([&] { QTest::mouseClick(preview.BoutImprimer, Qt::LeftButton); },
               [](QDialog& dialog) {
                   EXPECT_EQ(dialog.windowTitle().toStdString(), "Imprimer");
                   dialog.reject();
               });
    EXPECT_FALSE(preview.Printed());
    EXPECT_TRUE(preview.isVisible());

    // A text that fits says so.
    view->SetText("Le chat dort.\r");
    // The trailing underscore is needed because short is a keyword. The label is read without
    // showing the window, so its text is already set by the constructor.
    TPrintPreview short_(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction), *printer);
    EXPECT_EQ(short_.LabelLignes->text().toStdString(), "Tout le texte tient sur la page.");
}

}  // namespace

namespace {

// The margins of what is printed, in points from the paper's edges: the leftmost and the
// rightmost ink of the words that `keep` accepts.
struct Margins {
    // Both start far beyond any sheet so that the first word replaces them through min(). A value
    // still at 1e9 means that no word was found. As both are distances from an edge, the smallest
    // belongs to the outermost word.
    double left = 1e9;
    double right = 1e9;
};

}  // namespace

TEST_F(PrintingTest, TheRightMarginEqualsTheLeftOneOnThePage)
{
    // Short words, in a small font, that wrap on several lines: a line ends at most one word
    // short of its limit.
    std::string words;
    // The text and the instruction each repeat a word of their own, so the word alone tells which
    // block a box belongs to.
    for (int k = 0; k < 160; ++k) words += "mi ";
    std::string instruction;
    for (int k = 0; k < 120; ++k) instruction += "lu ";
    view->SetText(words + "\r");
    view->SetBaseFont(Arial(-11));
    const QString pdf = PdfPath(QStringLiteral("marges.pdf"));
    auto printer = PdfPrinter(pdf);
    ASSERT_TRUE(Print(*printer, instruction));
    // The whole sheet, not the printable area, since the word boxes are measured from its edges.
    const QRectF paper = printer->pageLayout().fullRect(QPageLayout::Point);
    const std::vector<Word> all = Words(pdf);
    Margins text, block;
    double widest = 0;
    for (const Word& w : all) {
        // Words of the header and the title match neither and are skipped, so they cannot affect
        // the margins.
        Margins* m = w.text == QStringLiteral("mi") ? &text : w.text == QStringLiteral("lu") ? &block : nullptr;
        if (!m) continue;
        m->left = std::min(m->left, w.xMin);
        m->right = std::min(m->right, paper.width() - w.xMax);
        widest = std::max(widest, w.xMax - w.xMin);
    }
    ASSERT_LT(text.left, 1e9);
    ASSERT_LT(block.left, 1e9);
    // A line may end one word and its space short of its limit; a glyph's side bearing is
    // a fraction of a point.
    const double space = widest;
    const struct {
        const char* name;
        Margins m;
    } cases[] = {{"the text", text}, {"the instruction", block}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a left margin of 30 points and a widest word of 8, the right one must lie above 29
        // and below 30 + 8 + 8 + 1 = 47: never tighter than the left, and looser by one word and
        // its space at most.
        EXPECT_GT(c.m.right, c.m.left - 1.0) << "left " << c.m.left << " pt, right " << c.m.right << " pt";
        EXPECT_LT(c.m.right, c.m.left + widest + space + 1.0) << "left " << c.m.left << " pt, right " << c.m.right << " pt";
    }

    // The instruction's rules end where its lines may: its longest rule (under the block) is
    // as far from the right edge as from the left one. Seen on the page at 200 dpi.
    const QImage page = pdfpages::Page(pdf, 200);
    ASSERT_FALSE(page.isNull());
    // The initial length is -1, so the first run found is taken whatever its length.
    int bestLeft = 0, bestRight = -1;
    // Half the page is enough, because the instruction is printed above the text.
    for (int y = 0; y < page.height() / 2; ++y) {
        int x = 0;
        // Splits the row into runs: the first inner loop skips light pixels and the second crosses
        // dark ones. The run covers start up to but not including x, and the longest of all rows
        // is kept.
        while (x < page.width()) {
            while (x < page.width() && qGray(page.pixel(x, y)) >= 128) ++x;
            const int start = x;
            while (x < page.width() && qGray(page.pixel(x, y)) < 128) ++x;
            if (x - start > bestRight - bestLeft) {
                bestLeft = start;
                bestRight = x;
            }
        }
    }
    // One pixel at 200 dots per inch is 0.127 mm, so the tolerance of 0.5 mm below is about four
    // pixels.
    const double mm = 25.4 / 200;
    const double ruleLeft = bestLeft * mm;
    const double ruleRight = (page.width() - bestRight) * mm;
    // Makes sure that a rule was measured and not the stroke of a letter.
    EXPECT_GT(bestRight - bestLeft, page.width() / 2) << "a rule across the page";
    EXPECT_NEAR(ruleRight, ruleLeft, 0.5) << "rule from " << ruleLeft << " mm to " << ruleRight << " mm from the edges";
}

TEST_F(PrintingTest, ALineAcrossTheBottomOfThePageIsNotPrintedAndThePreviewSaysSo)
{
    std::string text;
    for (int k = 1; k <= 120; ++k) text += "Ligne " + std::to_string(k) + "\r";
    view->SetText(text);
    view->SetBaseFont(Arial(-29));
    // The different spacings move the lines down by different amounts, so the edge of the page
    // meets them at different heights.
    for (const int spacing : {0, 7, 20, 33}) {
        SCOPED_TRACE(spacing);
        PlaceSettingsField(*view, &ViewSettings::lineSpacing, spacing);
        const QString pdf = PdfPath(QStringLiteral("bas-%1.pdf").arg(spacing));
        auto printer = PdfPrinter(pdf);
        ASSERT_TRUE(Print(*printer));
        // The composed page is a temporary that ends with this statement, so the summary is copied
        // rather than held by reference.
        const PrintedPage summary = ComposedPage(*view, kHeader, InstructionBlockPrinter(kInstruction), *printer).Summary();
        ASSERT_GT(summary.linesBelowPage, 0);
        int printed = 0;
        // Each line carries the word once, and a comparison adds 1 or 0. A line drawn only in part
        // would still put its word in the file and make the count too high.
        for (const Word& w : Words(pdf)) printed += w.text == QStringLiteral("Ligne");
        EXPECT_EQ(printed, summary.lineCount - summary.linesBelowPage) << "no sliver of the line across the bottom";
        // Nothing is drawn below the last whole line (the page seen at 100 dpi).
        const QImage page = pdfpages::Page(pdf, 100);
        ASSERT_FALSE(page.isNull());
        const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
        // The lower edge of the printable area, from printer pixels to the pixels of a picture at
        // 100 dots per inch.
        const int bottom = static_cast<int>((paint.top() + paint.height()) * 100.0 / printer->resolution());
        int lowestInk = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                // Rows are visited from top to bottom, so the last assignment is the lowest dark
                // row.
                if (qGray(page.pixel(x, y)) < 128) lowestInk = y;
            }
        }
        EXPECT_LT(lowestInk, bottom);
        std::vector<Word> lines;
        for (const Word& w : Words(pdf)) {
            if (w.text == QStringLiteral("Ligne")) lines.push_back(w);
        }
        ASSERT_FALSE(lines.empty());
        // The row is converted back to points to compare it with the word box, with two points
        // allowed for rounding.
        EXPECT_LE(lowestInk * 72.0 / 100, lines.back().yMax + 2.0) << "the last ink is the last whole line's";

        TPrintPreview preview(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction), *printer);
        EXPECT_EQ(preview.LabelLignes->text().toStdString(), LinesBelowPageText(summary.linesBelowPage));
    }
}

TEST_F(PrintingTest, ThePreviewShowsUnderlinesAndFramesAsThePageDoes)
{
    view->SetText("Le chat dort. La souris passe sans bruit.\r");
    view->SetBaseFont(Arial(-29));
    // Positions 1 to 13 are the first sentence with its full stop and 15 to 41 the second. The
    // space at 14 has neither style, so the underline and the frame do not touch.
    view->ApplyUnderline(1, 13, platform::MakeColor(255, 0, 0));
    view->ApplyFrame(15, 41, platform::MakeColor(0, 0, 255));
    const QString pdf = PdfPath(QStringLiteral("styles.pdf"));
    auto printer = PdfPrinter(pdf);
    ASSERT_TRUE(Print(*printer));
    // Takes the test for a colour as a parameter of deduced type, because each lambda has its own
    // type. The true results add up as ones.
    const auto count = [](const QImage& image, auto wanted) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += wanted(QColor(image.pixel(x, y)));
        }
        return n;
    };
    // Wide ranges, because thin lines are blended with the white around them when the page is
    // scaled down.
    const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; };
    const auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 110 && c.green() < 110; };
    const QImage page = pdfpages::Page(pdf, 60);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(count(page, red), 20) << "the underline on the page";
    EXPECT_GT(count(page, blue), 40) << "the frame on the page";

    TPrintPreview preview(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction), *printer);
    // A fixed size set before showing, so that the page is drawn large enough for the thin lines
    // to leave the pixels counted below.
    preview.resize(700, 900);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::qWait(200);
    const QImage shot = preview.Preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(count(shot, red), 20) << "the underline in the preview";
    EXPECT_GT(count(shot, blue), 40) << "the frame in the preview";
}

TEST_F(PrintingTest, ThePrintDialogIsInFrenchAndItsFileFieldCannotHangIt)
{
    ASSERT_TRUE(QorApplication::InstallFrenchTexts(*qApp));
    // Catches the case where no dialog appeared: the checks in the second function would then not
    // run, and the test would pass without having looked at anything.
    bool inspected = false;
    WhileModal([&] { PrintWithDialog(nullptr, *view, kHeader, InstructionBlockPrinter(kInstruction)); },
               [&](QDialog& dialog) {
                   inspected = true;
                   auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
                   ASSERT_NE(properties, nullptr);
                   // The ampersand marks the access key and is not part of the visible caption, so
                   // it is removed before comparing.
                   EXPECT_EQ(properties->text().remove(QLatin1Char('&')).toStdString(), "Propriétés");
                   auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                   ASSERT_NE(printers, nullptr);
                   // The last entry prints to a file; it is chosen before the file field is used.
                   printers->setCurrentIndex(printers->count() - 1);
                   auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                   ASSERT_NE(file, nullptr);
                   EXPECT_EQ(file->completer(), nullptr) << "nothing lists the folders as they are typed";
                   file->setFocus();
                   file->clear();
                   // Typed key by key, as completion would react to each one. The wait leaves time
                   // for a late reaction, after which the field must hold exactly what was typed.
                   QTest::keyClicks(file, QStringLiteral("/proc/"));
                   QTest::qWait(300);
                   EXPECT_EQ(file->text().toStdString(), "/proc/");
                   // The dialog is cancelled, so nothing is printed to the path just typed.
                   dialog.reject();
               });
    EXPECT_TRUE(inspected);
}
