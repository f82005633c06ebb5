#include "platform/Dialogs.h"

#include "desktop/QtCanvas.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Types.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace platform {

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

// "Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*" as the dialog's name filters; a
// description that does not show its pattern gets it in parentheses, which the dialog needs.
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// The font dialog lists the faces installed here. A document names its faces as the user
// knows them ("Arial"), which the system may only serve through a metric-compatible
// substitute ("Liberation Sans"): the dialog opens on the face that really draws the text,
// at the font's size and style, and keeps the document's name when that face is kept.
QFont FontDialogPreset(const Font& f)
{
    // The canvas's font gives the pixel size, also for a positive (cell) height.
    const QFont drawn = ToQFont(f);
    QFont preset(QFontInfo(drawn).family());
    preset.setPointSize(std::max(1, MulDiv(drawn.pixelSize(), 72, PixelsPerInch())));
    preset.setBold(f.Bold());
    preset.setItalic(f.Italic());
    preset.setUnderline(f.Underline());
    preset.setStrikeOut(f.StrikeOut());
    // The dialog looks the style up by its translated name ("Gras"), which the faces' own
    // style names ("Bold") never match; it would then open on the face's first style. It is
    // given the face's own name of the style with the font's weight and slant.
    const QString family = preset.family();
    const int weight = f.Bold() ? QFont::Bold : QFont::Normal;
    QString closest;
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style) != f.Italic()) continue;
        if (QFontDatabase::weight(family, style) == weight) {
            closest = style;
            break;
        }
        if (closest.isEmpty() && QFontDatabase::bold(family, style) == f.Bold()) closest = style;
    }
    if (!closest.isEmpty()) preset.setStyleName(closest);
    return preset;
}

// Qt's file list writes sizes and dates in the system's locale ("12/22/26 7:23 PM" under an
// English one); the program writes them in French like everything else.
class FrenchFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale french(QLocale::French, QLocale::France);
        switch (index.column()) {
        case 1: return files->isDir(source) ? QString() : french.formattedDataSize(files->size(source));
        case 3: return french.toString(files->lastModified(source), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }
};

bool RunFileDialog(const FileDialogOptions& options, std::string& path, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(DialogParent(), QString::fromStdString(options.title));
    // The desktop's own dialog would speak the desktop's language, not the program's French.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new FrenchFileList(&dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(NameFilters(options.filter));
    QString ext = QString::fromStdString(options.defaultExt);
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    // A name typed without an extension takes that of the chosen filter (the sound formats
    // of the export), or the default one under the filter of every file.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, ext](const QString& filter) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        dialog.setDefaultSuffix(m.hasMatch() ? m.captured(1) : ext);
    });
    if (!options.folder.empty()) dialog.setDirectory(QString::fromStdString(options.folder));
    if (!options.fileName.empty()) dialog.selectFile(QString::fromStdString(options.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().constFirst().toStdString();
    return true;
}

class QtProgress final : public Progress {
public:
    QtProgress(const std::string& title, const std::string& label)
        : dialog_(QString::fromStdString(label), QStringLiteral("Annuler"), 0, 1, DialogParent())
    {
        dialog_.setWindowTitle(QString::fromStdString(title));
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
        started_.start();
    }
    void SetProgress(int done, int total) override
    {
        if (dialog_.maximum() != std::max(total, 1)) dialog_.setMaximum(std::max(total, 1));
        const int value = std::clamp(done, 0, std::max(total, 1));
        const bool moved = value != dialog_.value();
        // Once it shows, a modal dialog runs the messages when its value moves.
        dialog_.setValue(value);
        // A step that lasts (a long segment) neither moves the value nor lets the dialog
        // estimate how long the rest takes: the dialog shows after its delay all the same,
        // and its cancel button keeps answering.
        if (!dialog_.isVisible() && started_.elapsed() >= dialog_.minimumDuration()) dialog_.show();
        if (dialog_.isVisible() && !moved) QCoreApplication::processEvents();
    }
    bool Cancelled() override { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
    QElapsedTimer started_;
};

// A message box breaks its lines at spaces only: a long path would widen the box beyond the
// screen or be cut. Inside a word, a break opportunity (a zero-width space) follows each
// separator of a path, and a part of 40 characters with none is broken where it stands.
QString Wrappable(const std::string& message)
{
    const QChar breakHere(0x200B);
    QString out;
    int run = 0;
    for (const QChar c : QString::fromStdString(message)) {
        out += c;
        if (c.isSpace()) {
            run = 0;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            out += breakHere;
            run = 0;
        } else if (++run >= 40) {
            out += breakHere;
            run = 0;
        }
    }
    return out;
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
        box.setEscapeButton(cancel);
        box.exec();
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
        // Every question asked this way is about undoing work (a file replaced, the text
        // emptied): Enter keeps what is there.
        box.setDefaultButton(no);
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
        QMessageBox box(QMessageBox::Critical, QStringLiteral("QOR"), QString::fromStdString(message),
                        QMessageBox::Ok, DialogParent());
        box.setText(Wrappable(message));
        box.exec();
    }

    bool ChooseFont(Font& f) override
    {
        const QFont preset = FontDialogPreset(f);
        QFontDialog dialog(preset, DialogParent());
        dialog.setOption(QFontDialog::DontUseNativeDialog, true);
        dialog.setWindowTitle(QStringLiteral("Police"));
        if (dialog.exec() != QDialog::Accepted) return false;
        const QFont chosen = dialog.selectedFont();
        if (chosen.family() != preset.family()) f.name = chosen.family().toStdString();
        // A size left as it was keeps the exact height, which points round.
        if (chosen.pixelSize() > 0) {
            f.height = -chosen.pixelSize();
        } else if (chosen.pointSize() != preset.pointSize()) {
            f.SetSize(chosen.pointSize());
        }
        f.style = static_cast<std::uint8_t>((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                                            (chosen.underline() ? fsUnderline : 0) |
                                            (chosen.strikeOut() ? fsStrikeOut : 0));
        return true;
    }

    bool ChooseColor(Color& c) override
    {
        QColorDialog dialog(ToQColor(c), DialogParent());
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        dialog.setWindowTitle(QStringLiteral("Couleur"));
        if (dialog.exec() != QDialog::Accepted) return false;
        const QColor chosen = dialog.selectedColor();
        if (!chosen.isValid()) return false;
        c = MakeColor(chosen.red(), chosen.green(), chosen.blue());
        return true;
    }

    std::unique_ptr<Progress> ShowProgress(const std::string& title, const std::string& label) override
    {
        return std::make_unique<QtProgress>(title, label);
    }

    void ShowMessage(const std::string& message) override
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("QOR"),
                        QString::fromStdString(message), QMessageBox::Ok, DialogParent());
        box.setText(Wrappable(message));
        box.exec();
    }
};

QtDialogs g_desktopDialogs;
Dialogs* g_dialogs = &g_desktopDialogs;

// The settings store speaks through whatever dialogs are installed when it speaks.
const bool g_settingsUser = [] {
    SetSettingsUser({[](const std::string& message) { UserDialogs().ShowError(message); },
                     [](const std::string& question) { return UserDialogs().ConfirmYesNo(question) == ModalResult::Yes; }});
    return true;
}();

}  // namespace

Dialogs& UserDialogs() { return *g_dialogs; }

void SetDialogs(Dialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_desktopDialogs; }

bool MayReplaceFile(const std::string& path)
{
    return !FileExists(path) ||
           UserDialogs().ConfirmYesNo("le fichier " + path + "\r" + "existe déjà voulez-vous le remplacer ?") == ModalResult::Yes;
}

void ReportError(const std::exception& error) { UserDialogs().ShowError(error.what()); }

}  // namespace platform
