/*
 * Implements the Dialogs interface with Qt's modal boxes and keeps the pointer through which the
 * program reaches it. A request goes through UserDialogs() to the installed object, by default the
 * desktop one, which builds a dialog for that call, runs it and translates the answer into the
 * program's own types. Text crosses the border as UTF-8 both ways. The open and save dialogs share
 * one routine and differ in their mode. The desktop object holds no state between calls, but
 * showing a box needs a living QApplication.
 */
#include "platform/Dialogs.h"

#include "platform/QtCanvas.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// Looked up at each call, so a box opens over the window in use at that moment; with no active
// window the parent is null and the box stands alone.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// "Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*" as the dialog's name filters; a
// description that does not show its pattern gets it in parentheses, which the dialog needs.
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Steps over whole pairs: a last description without a pattern is dropped, and an empty
    // filter, which splits into one empty part, gives no name filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Qt separates patterns with spaces: "*.bmp;*.wav" becomes "*.bmp *.wav".
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// Returns true and sets path when the user confirms; on a cancel path keeps its earlier value.
bool RunFileDialog(const FileDialogOptions& options, std::string& path, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(DialogParent(), QString::fromStdString(options.title));
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also accept a name not yet on disk.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(NameFilters(options.filter));
    QString ext = QString::fromStdString(options.defaultExt);
    // Callers may write the extension with or without its dot: ".txt" and "txt" both give the
    // suffix "txt".
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (!options.fileName.empty()) dialog.selectFile(QString::fromStdString(options.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().constFirst().toStdString();
    return true;
}

class QtDialogs final : public Dialogs {
public:
    ModalResult Confirm(const std::string& message) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QString::fromStdString(message),
                        QMessageBox::NoButton, DialogParent());
        QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        // Escape and the window's close button count as a click on this button, so both end in
        // Cancel.
        box.setEscapeButton(cancel);
        box.exec();
        // With custom buttons the value of exec() does not name the answer, so the clicked button
        // is compared by pointer.
        if (box.clickedButton() == yes) return ModalResult::Yes;
        if (box.clickedButton() == no) return ModalResult::No;
        return ModalResult::Cancel;
    }

    ModalResult ConfirmYesNo(const std::string& message) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QString::fromStdString(message),
                        QMessageBox::NoButton, DialogParent());
        QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // Without a cancel button, Escape and closing the box must land on the answer that
        // refuses.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? ModalResult::Yes : ModalResult::No;
    }

    bool OpenFile(const FileDialogOptions& options, std::string& path) override
    {
        return RunFileDialog(options, path, QFileDialog::AcceptOpen);
    }

    bool SaveFile(const FileDialogOptions& options, std::string& path) override
    {
        return RunFileDialog(options, path, QFileDialog::AcceptSave);
    }

    void ShowError(const std::string& message) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString::fromStdString(message),
                        QMessageBox::Ok, DialogParent());
        box.exec();
    }

    bool ChooseFont(Font& f) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, ToQFont(f), DialogParent(), QStringLiteral("Police"));
        if (!ok) return false;
        f.name = chosen.family().toStdString();
        // A QFont holds its size in pixels or in points, and pixelSize() is -1 for one set in
        // points. A pixel size is stored negated: 16 pixels give a height of -16.
        if (chosen.pixelSize() > 0) {
            f.height = -chosen.pixelSize();
        } else {
            // Adding 0.5 before the cast rounds to the nearest point: 10.5 gives 11, 10.4 gives
            // 10.
            f.SetSize(static_cast<int>(chosen.pointSizeF() + 0.5));
        }
        // The style is rebuilt from the four flags, so an attribute unticked in the dialog is
        // cleared in f.
        f.style = static_cast<std::uint8_t>((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                                            (chosen.underline() ? fsUnderline : 0) |
                                            (chosen.strikeOut() ? fsStrikeOut : 0));
        return true;
    }

    bool ChooseColor(Color& c) override
    {
        const QColor chosen = QColorDialog::getColor(ToQColor(c), DialogParent(), QStringLiteral("Couleur"));
        // A cancelled dialog returns an invalid colour; c then stays as it was.
        if (!chosen.isValid()) return false;
        c = MakeColor(chosen.red(), chosen.green(), chosen.blue());
        return true;
    }

    void ShowMessage(const std::string& message) override
    {
        QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                        QString::fromStdString(message), QMessageBox::Ok, DialogParent());
        box.exec();
    }
};

QtDialogs g_desktopDialogs;
// Never null: it starts on the desktop object and SetDialogs turns a null into that object, so
// UserDialogs can dereference it unchecked.
Dialogs* g_dialogs = &g_desktopDialogs;

}  // namespace

Dialogs& UserDialogs() { return *g_dialogs; }

// The pointer is kept as given, so the caller's object must live until another one, or nullptr, is
// installed.
void SetDialogs(Dialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_desktopDialogs; }

// Goes through the installed object, so scripted dialogs receive the errors too.
void ReportError(const std::exception& error) { UserDialogs().ShowError(error.what()); }

}  // namespace platform
