// The punctuation-pause dialog "Temporisation des ponctuations": the pause units that a new
// cut takes after each kind of punctuation mark and at a paragraph end.
//
// The dialog edits the program-wide pauses it is given; it owns none of its own. The spin
// edits are loaded from them at every activation (a value outside a spin edit's range shows
// clamped, and OK stores what is shown) and written back only by OK and by the save as
// defaults. "Paramètres d'origine" changes the pauses at once, not only the dialog, so a
// cancel after it keeps the originals. A save that fails writes nothing and changes nothing:
// the error goes to the default error report and the dialog stays open.
#pragma once

#include "speech/ReadingSettings.h"

#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPushButton;
class QSpinBox;

class Tdlgtempoponct : public QDialog {
    Q_OBJECT
public:
    // pauses: the program-wide settings, which outlive the dialog. defaultsFilePath: the file
    // of the default pauses ("tempoponct.par" in the program folder), created or replaced
    // by "Sauvegarder comme paramètres par défaut".
    Tdlgtempoponct(PunctuationPauses& pauses, std::string defaultsFilePath, QWidget* owner = nullptr);

    // Row by row, in the order of PunctuationPauses.
    QLabel* Label1 = nullptr;
    QSpinBox* SpEdVirgule = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* spEdPointVirg = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* spEd2points = nullptr;
    QLabel* Label4 = nullptr;
    QSpinBox* spEdParenth = nullptr;
    QLabel* Label5 = nullptr;
    QSpinBox* SpEdTiret = nullptr;
    QLabel* Label6 = nullptr;
    QSpinBox* spEdPoint = nullptr;
    QLabel* Label7 = nullptr;
    QSpinBox* spEdPointInt = nullptr;
    QLabel* Label8 = nullptr;
    QSpinBox* spEdpointexc = nullptr;
    QLabel* Label9 = nullptr;
    QSpinBox* spEdPointsSusp = nullptr;
    QLabel* Label10 = nullptr;
    QSpinBox* SpEdRC = nullptr;
    QPushButton* boutdefaut = nullptr;       // "Paramètres d'origine"
    QPushButton* BoutEnregistrer = nullptr;  // "Sauvegarder comme paramètres par défaut"
    QPushButton* BoutOk = nullptr;
    QPushButton* BitBtn2 = nullptr;          // cancel

    void FormActivate();
    void boutdefautClick();
    // Raises the platform's file error when the file cannot be written.
    void BoutEnregistrerClick();
    void BoutOkClick();

    // The pauses back to their defaults: 2, 3, 3, 4, 4, 6, 6, 6, 6, 10.
    void ResetPauses();
    // The pauses into the spin edits.
    void ShowPauses();
    // The spin edits into the pauses.
    void TakePauses();

    const std::string& DefaultsFilePath() const { return defaultsFilePath_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the spin edits show, as pauses.
    PunctuationPauses ShownPauses() const;
    std::array<QSpinBox*, 10> SpinEdits() const;

    PunctuationPauses& pauses_;
    const std::string defaultsFilePath_;
};
