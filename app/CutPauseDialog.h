// The borderless prompt for the pause units of the cut at the caret.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class Tdlgtempo : public QDialog {
    Q_OBJECT
public:
    explicit Tdlgtempo(QWidget* owner = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QSpinBox* SpEditTempo = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Abort
};
