#include "app/Printing.h"

#include "platform/Dialogs.h"
#include "desktop/QtCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

namespace {

QPrinter* g_printer = nullptr;

void ReleaseProgramPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

// A machine without printers prints to a PDF file; the dialog shows the file it proposes.
void ProposePdfFile(QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) return;
    printer.setOutputFileName(QString::fromStdString(platform::DocumentsFolder()) + QStringLiteral("qor.pdf"));
}

void ShowFailure(const QPrinter& printer)
{
    platform::UserDialogs().ShowMessage("Impossible d'imprimer sur " + PrinterName(printer).toStdString());
}

bool IsPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Qt's PDF engine reports no failed write (a full disk): a PDF file is complete when it ends
// with its end-of-file marker.
bool OutputComplete(const QPrinter& printer)
{
    if (!IsPdfFile(printer)) return true;
    QFile file(printer.outputFileName());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    if (size > 64 && !file.seek(size - 64)) return false;
    return file.read(64).contains("%%EOF");
}

// Qt's PDF engine, also behind CUPS printers, cannot abort a job: what it began is ended and
// a PDF file it wrote is removed, so that no half page remains. A path that names a device
// is left alone.
void AbortJob(QPrinter& printer, platform::QtCanvas& canvas)
{
    printer.abort();
    if (canvas.IsActive()) canvas.End();
    if (!IsPdfFile(printer)) return;
    const QFileInfo info(printer.outputFileName());
    if (info.isSymLink() || info.isFile()) QFile::remove(printer.outputFileName());
}

}  // namespace

ComposedPage::ComposedPage(TEditeur& view, const QString& header, const InstructionPrinter& printInstruction,
                           QPrinter& printer)
{
    // Measured on an image of the printer's resolution: the canvas answers for the resolution,
    // not the device, so the page is laid out exactly as on the printer.
    const int dpi = printer.logicalDpiY();
    measureDevice_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    measureDevice_->setDotsPerMeterX(dotsPerMeter);
    measureDevice_->setDotsPerMeterY(dotsPerMeter);
    measure_ = std::make_unique<platform::QtCanvas>(measureDevice_.get());
    page_ = std::make_unique<platform::RecordingCanvas>(*measure_);
    const PageGeometry geometry{printer.width(), printer.height(), dpi};
    summary_ = PrintDocument(view, platform::Utf8ToWin1252(header.toStdString()), *page_, geometry, printInstruction);
}

ComposedPage::~ComposedPage() = default;

void ComposedPage::DrawOn(platform::Canvas& canvas) const { page_->ReplayOn(canvas); }

QPrinter& ProgramPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // Released with the application, while the print plugins are still there.
        qAddPostRoutine(ReleaseProgramPrinter);
    }
    return *g_printer;
}

QString PrinterName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) return QStringLiteral("un fichier PDF");
        return QDir::toNativeSeparators(printer.outputFileName());
    }
    return printer.printerName().isEmpty() ? QStringLiteral("l'imprimante") : printer.printerName();
}

bool PrintOnPrinter(QPrinter& printer, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction)
{
    // Whatever orientation the dialog was given.
    printer.setPageOrientation(QPageLayout::Portrait);
    std::unique_ptr<ComposedPage> page;
    try {
        page = std::make_unique<ComposedPage>(view, header, printInstruction, printer);
    } catch (const std::exception&) {
        ShowFailure(printer);
        return false;
    }
    platform::QtCanvas canvas(&printer);
    if (!canvas.IsActive()) {
        ShowFailure(printer);
        return false;
    }
    bool done = true;
    try {
        page->DrawOn(canvas);
    } catch (const std::exception&) {
        done = false;
    }
    if (done) done = canvas.End() && OutputComplete(printer);
    if (!done) {
        AbortJob(printer, canvas);
        ShowFailure(printer);
    }
    return done;
}

namespace {

bool ChooseAndPrint(QWidget* parent, QPrinter& printer, TEditeur& view, const QString& header,
                    const InstructionPrinter& printInstruction)
{
    ProposePdfFile(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimer"));
    // One page: no page range to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The file field's completer lists a folder as it is typed and asks the system about
    // every entry, which blocks the window on special folders ("/proc/"): the path is typed
    // or chosen with the field's button instead.
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        if (field->completer()) field->setCompleter(nullptr);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    return PrintOnPrinter(printer, view, header, printInstruction);
}

}  // namespace

bool PrintWithDialog(QWidget* parent, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction)
{
    return ChooseAndPrint(parent, ProgramPrinter(), view, header, printInstruction);
}

TPrintPreview::TPrintPreview(QWidget* parent, TEditeur& view, const QString& header, InstructionPrinter printInstruction,
                             QPrinter& printer)
    : QDialog(parent), view_(view), header_(header), printInstruction_(std::move(printInstruction)), printer_(printer)
{
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    printer_.setPageOrientation(QPageLayout::Portrait);

    Preview = new QPrintPreviewWidget(&printer_, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TPrintPreview::PaintPage);

    LabelLignes = new QLabel(this);
    LabelLignes->setObjectName(QStringLiteral("LabelLignes"));
    LabelLignes->setWordWrap(true);
    LabelLignes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bigger = LabelLignes->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.2);
    LabelLignes->setFont(bigger);

    BoutImprimer = new QPushButton(QStringLiteral("Imprimer"), this);
    BoutImprimer->setObjectName(QStringLiteral("BoutImprimer"));
    BoutFermer = new QPushButton(QStringLiteral("Fermer"), this);
    BoutFermer->setObjectName(QStringLiteral("BoutFermer"));
    BoutFermer->setDefault(true);
    connect(BoutImprimer, &QPushButton::clicked, this, &TPrintPreview::BoutImprimerClick);
    connect(BoutFermer, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(LabelLignes);
    side->addStretch(1);
    side->addWidget(BoutImprimer);
    side->addWidget(BoutFermer);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Preview, 1);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(260);
    layout->addWidget(sideWidget);

    // The sentence is there before the page is first drawn.
    const ComposedPage page(view_, header_, printInstruction_, printer_);
    LabelLignes->setText(QString::fromStdString(LinesBelowPageText(page.Summary().linesBelowPage)));

    // A portrait page as tall as most of the screen, and the side panel.
    int height = 800;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) height = screen->availableGeometry().height() * 85 / 100;
    resize(height * 210 / 297 + 260 + 40, height);
}

void TPrintPreview::PaintPage(QPrinter* printer)
{
    const ComposedPage page(view_, header_, printInstruction_, *printer);
    platform::QtCanvas canvas(printer);
    page.DrawOn(canvas);
    LabelLignes->setText(QString::fromStdString(LinesBelowPageText(page.Summary().linesBelowPage)));
}

void TPrintPreview::BoutImprimerClick()
{
    printed_ = ChooseAndPrint(this, printer_, view_, header_, printInstruction_);
    if (printed_) {
        accept();
    } else {
        // The dialog may have chosen another printer or paper.
        Preview->updatePreview();
    }
}

void ShowPrintPreview(QWidget* parent, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction)
{
    TPrintPreview preview(parent, view, header, printInstruction, ProgramPrinter());
    preview.exec();
}
