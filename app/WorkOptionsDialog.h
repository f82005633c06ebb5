// The work-mode options dialog "Options du Mode travail": scanning or pointer reading, with
// or without speech, the time per character without speech, the pause unit, the colours of
// the segment being read and of the stop points, and the rewriting of the text.
//
// The dialog edits the program-wide options it is given; it owns none of its own. Every
// activation loads the controls from them, unchecks "Enregistrer comme options par défaut"
// and recomputes which controls are enabled; only OK writes them back, and OK with that box
// checked then saves them as the defaults. A failed save leaves the options taken by OK in
// force and the dialog open.
//
// The time bar shows `scanTempo` in milliseconds per character (0..40). A stored tempo
// outside that range is shown at the nearest end and kept as it is until the bar is moved.
// The reading-mode radio buttons and the occultation bar are hidden: the radio buttons carry
// `readingMode` through the dialog, the occultation bar never touches `occultation`.
//
// "Suivre le mot lu" is the user's preference, not an option of the documents: it is loaded
// from the user's settings store at every activation and saved there by OK, never into the
// options file. It can be chosen only with vocalisation and a voice that reports the words it
// speaks; with another voice it is disabled and a French hint says why.
#pragma once

#include "platform/Color.h"
#include "speech/ReadingSettings.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;

// A rectangle filled with a colour and outlined in black. It keeps the colour value as given,
// system colour codes included, so that a colour passes through the dialog unchanged.
class ColorShape : public QWidget {
    Q_OBJECT
public:
    explicit ColorShape(QWidget* parent = nullptr);

    platform::Color BrushColor() const { return brushColor_; }
    void SetBrushColor(platform::Color c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Color brushColor_ = platform::clWhite;
};

class Tdlgoptions : public QDialog {
    Q_OBJECT
public:
    // options: the program-wide options, which outlive the dialog. defaultsFilePath: the file
    // of the default options ("optionsqor.opt" in the program folder). showSpeechOptions:
    // shows the speech options dialog modally ("Options synthèse vocale").
    Tdlgoptions(WorkOptions& options, std::string defaultsFilePath, std::function<void()> showSpeechOptions,
                QWidget* owner = nullptr);

    QRadioButton* RBBalayage = nullptr;   // hidden
    QRadioButton* RBBrivalte = nullptr;   // hidden
    QCheckBox* CHBVocalisation = nullptr;
    QLabel* Label2 = nullptr;
    QScrollBar* SBTemporisation = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* SpEdPause = nullptr;
    QPushButton* BoutSynthese = nullptr;
    QPushButton* boutcoulbalayage = nullptr;
    ColorShape* RectCoulBalayage = nullptr;
    QPushButton* boutCoulSuspension = nullptr;
    ColorShape* RectCoulSuspension = nullptr;
    QCheckBox* Chbreecriture = nullptr;
    QCheckBox* Chbsurldrnmot = nullptr;
    QLabel* Label1 = nullptr;             // hidden
    QSlider* TBoccultation = nullptr;     // hidden
    QCheckBox* ChBSuivreMot = nullptr;
    QLabel* LabelSuivreMot = nullptr;     // the hint shown while the voice cannot follow
    QCheckBox* ChBEnreg = nullptr;
    QPushButton* BoutOk = nullptr;
    QPushButton* BitBtn2 = nullptr;       // cancel

    void FormActivate();
    void CHBVocalisationClick();
    void boutcoulbalayageClick();
    void boutCoulSuspensionClick();
    void BoutSyntheseClick();
    // Raises the platform's file error when the defaults cannot be saved.
    void BoutOkClick();

    // Which controls are enabled, from the states of the radio buttons and check boxes.
    void UpdateOptionControls();
    // "Suivre le mot lu" enabled with vocalisation and a voice that reports its words; the hint
    // shown when the voice does not.
    void UpdateWordFollowing();

    const std::string& DefaultsFilePath() const { return defaultsFilePath_; }

    // voiceReportsWords: whether the current voice reports its words (asked at every
    // activation and when "Vocalisation" changes); apply: hands the preference chosen by OK to
    // the view. Without them the voice counts as reporting its words and nothing is applied.
    void SetWordFollowing(std::function<bool()> voiceReportsWords, std::function<void(bool)> apply);

protected:
    void showEvent(QShowEvent* event) override;

private:
    WorkOptions& options_;
    const std::string defaultsFilePath_;
    const std::function<void()> showSpeechOptions_;
    // The time bar has been moved since the activation: OK takes its position.
    bool tempoMoved_ = false;
    std::function<bool()> voiceReportsWords_;
    std::function<void(bool)> applyWordFollowing_;
};
