// Printing on the desktop: the commands "Imprimer" (Qt's print dialog, titled "Imprimer",
// then the page on the chosen printer or PDF file) and "Aperçu avant impression" (the page as
// it will print, with what does not fit on it), over the page of view/Print.h.
//
// A page is composed completely, measured as on the printer, before its job begins, and the
// job then only draws it: a failure while composing never starts a job, and a job that fails
// once begun is aborted (a PDF file it began is removed, since Qt's PDF engine, which also
// feeds CUPS printers, cannot abort). Every failure shows "Impossible d'imprimer sur " and the
// printer's name (a PDF file's path) in a plain message box. The page is always portrait,
// whatever the dialog was given. A machine without any printer prints to a PDF file, which the
// dialog proposes in the documents folder.
#pragma once

#include "view/Print.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class TEditeur;

namespace platform {
class RecordingCanvas;
class QtCanvas;
}  // namespace platform

// A page composed for a printer's current settings, ready to be drawn on it or on its preview.
class ComposedPage {
public:
    // header: UTF-8, as the date label and the pupil's name give it.
    ComposedPage(TEditeur& view, const QString& header, const InstructionPrinter& printInstruction, QPrinter& printer);
    ~ComposedPage();
    ComposedPage(const ComposedPage&) = delete;
    ComposedPage& operator=(const ComposedPage&) = delete;

    const PrintedPage& Summary() const { return summary_; }
    void DrawOn(platform::Canvas& canvas) const;

private:
    std::unique_ptr<QImage> measureDevice_;
    std::unique_ptr<platform::QtCanvas> measure_;
    std::unique_ptr<platform::RecordingCanvas> page_;
    PrintedPage summary_;
};

// The printer of the program's print commands: it keeps the choices of the last dialog.
QPrinter& ProgramPrinter();

// The name the failure message gives: the printer's, or the path of the PDF file.
QString PrinterName(const QPrinter& printer);

// Prints the page on a printer already chosen. False, after the message, when it failed.
bool PrintOnPrinter(QPrinter& printer, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction);

// "Imprimer": the print dialog on ProgramPrinter(), then the page. False when the dialog was
// cancelled (nothing printed, nothing shown) or the printing failed.
bool PrintWithDialog(QWidget* parent, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction);

// "Aperçu avant impression": the page as `printer` will print it and, beside it, how many lines
// of the text it cannot hold; "Imprimer" there goes on with the print dialog on that printer.
class TPrintPreview : public QDialog {
    Q_OBJECT
public:
    TPrintPreview(QWidget* parent, TEditeur& view, const QString& header, InstructionPrinter printInstruction,
                  QPrinter& printer);

    QPrintPreviewWidget* Preview = nullptr;
    QLabel* LabelLignes = nullptr;
    QPushButton* BoutImprimer = nullptr;
    QPushButton* BoutFermer = nullptr;

    // Whether "Imprimer" printed the page.
    bool Printed() const { return printed_; }

private:
    void PaintPage(QPrinter* printer);
    void BoutImprimerClick();

    TEditeur& view_;
    QString header_;
    InstructionPrinter printInstruction_;
    QPrinter& printer_;
    bool printed_ = false;
};

// Shows the preview of ProgramPrinter() modally.
void ShowPrintPreview(QWidget* parent, TEditeur& view, const QString& header, const InstructionPrinter& printInstruction);
