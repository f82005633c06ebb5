// The about box: which program and version is running, "QOR" above the version and the
// date of the build ("0.1    05/02/2014"). Closed with its "OK" button (also Enter), Escape,
// its close box or the system's close key.
#pragma once

#include <QDialog>

class QLabel;

class TdlgInfo : public QDialog {
    Q_OBJECT
public:
    explicit TdlgInfo(QWidget* owner);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    class QPushButton* BoutOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
