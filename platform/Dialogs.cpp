#include "platform/Dialogs.h"

#include "platform/QtCanvas.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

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
        if (chosen.pixelSize() > 0) {
            f.height = -chosen.pixelSize();
        } else {
            f.SetSize(static_cast<int>(chosen.pointSizeF() + 0.5));
        }
        f.style = static_cast<std::uint8_t>((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                                            (chosen.underline() ? fsUnderline : 0) |
                                            (chosen.strikeOut() ? fsStrikeOut : 0));
        return true;
    }

    bool ChooseColor(Color& c) override
    {
        const QColor chosen = QColorDialog::getColor(ToQColor(c), DialogParent(), QStringLiteral("Couleur"));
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
Dialogs* g_dialogs = &g_desktopDialogs;

}  // namespace

Dialogs& UserDialogs() { return *g_dialogs; }

void SetDialogs(Dialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_desktopDialogs; }

void ReportError(const std::exception& error) { UserDialogs().ShowError(error.what()); }

}  // namespace platform
