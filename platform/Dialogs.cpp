#include "platform/Dialogs.h"

#include <QApplication>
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
