/*
 * Builds a small frameless prompt at fixed pixel positions: a number box and two picture buttons
 * that end the dialog as accepted or rejected. The number stays in the public SpEditTempo, where
 * the code that opens the dialog can read it.
 */
#include "app/CutPauseDialog.h"

#include "desktop/StandardIcons.h"
#include "view/Document.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

Tdlgtempo::Tdlgtempo(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dlgtempo"));
    setFixedSize(126, 94);
    GroupBox1 = new QGroupBox(QStringLiteral("Temporisation"), this);
    GroupBox1->setGeometry(0, 0, 126, 94);
    SpEditTempo = new QSpinBox(GroupBox1);
    SpEditTempo->setObjectName(QStringLiteral("SpEditTempo"));
    // The spin box holds typed and assigned values within this range, so no negative pause can
    // come out.
    SpEditTempo->setRange(0, kMaxCutPause);
    SpEditTempo->setValue(0);
    SpEditTempo->setGeometry(10, 22, 50, 24);
    Label1 = new QLabel(QStringLiteral("unités"), GroupBox1);
    Label1->setGeometry(66, 24, 56, 20);

    // Picture buttons: their captions are emptied so that only the pictures show.
    BitBtn1 = new QPushButton(QString(), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(platform::StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setGeometry(10, 56, 48, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QString(), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(platform::StandardIcon(QStyle::SP_DialogCancelButton));
    // Mirrors the first button: 68 + 48 ends at 116, leaving the same 10 pixels to the right edge
    // of 126.
    BitBtn2->setGeometry(68, 56, 48, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}
