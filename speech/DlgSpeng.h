// The speech options dialog "Options Synthèse vocale": the voice, volume, speaking speed,
// reading speed and pitch. Created once at start-up (which gives the program its voice and
// dictionary before anything is spoken) and kept, hidden, for the whole run. The speech
// layer that it is given reads its bars as long as the dialog exists; the layer outlives it.
// The voices of a speech service that answers late are added when the dialog is shown, or at
// creation when the saved voice is not among those known.
#pragma once

#include "speech/Usapi.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class TDlgOptionSpEng : public QDialog {
    Q_OBJECT
public:
    TDlgOptionSpEng(QWidget* owner, SpeechLayer& speech);
    ~TDlgOptionSpEng() override;

    QLabel* LabelVoix = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* LabelVolume = nullptr;
    QSlider* TrackBarVolume = nullptr;
    QLabel* LabelSpeed = nullptr;
    QSlider* TrackBarSpeed = nullptr;
    QLabel* LabelLecture = nullptr;
    QSlider* TrackBarLecture = nullptr;
    QLabel* LabelAigu = nullptr;
    QLabel* LabelGrave = nullptr;
    QSlider* TrackBarPitch = nullptr;
    QPushButton* boutParametresORg = nullptr;
    QPushButton* boutOk = nullptr;

    // The voice items behind ComboBox1, in the same order: texts in Windows-1252.
    std::vector<VoiceItem> voiceItems;

    void FormCreate();
    void FormActivate();
    void ComboBox1Change();
    void boutParametresORgClick();
    void boutOkClick();
    void TrackBarExit();

    void LoadSpeechDialog();
    void SetSpeechBars(int volume, int speed, int pitch, int reading);

    // Fills voiceItems and ComboBox1; wait: also with the voices of a speech service that
    // has not answered yet (selects nothing).
    void ListVoiceItems(bool wait);
    // The voices left out so far, added with the selected item kept.
    void ListLateVoices();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SpeechLayer& speech_;
    bool allVoicesListed_ = true;
};
