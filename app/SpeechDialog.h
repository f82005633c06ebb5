// The speech options dialog "Options Synthèse vocale": the voice, volume, speaking speed,
// reading speed and pitch. Created once at start-up (which gives the program its voice and
// dictionary before anything is spoken) and kept, hidden, for the whole run. The speech
// layer that it is given reads its bars as long as the dialog exists; the layer outlives it.
//
// The list shows the French voices first, each once, and the other languages behind "Afficher
// toutes les langues" (speech/VoiceList); the selected voice stays in the list whatever the
// filter, and the dialog is as wide as its longest voice name needs. The voices of the
// desktop's speech service are asked for only when the dialog is shown, or after the main
// window's first paint (StartLateListing) when the saved voice is one of them; nothing waits
// for them: until they come, the saved voice stands in the list under its name, selected,
// and the voice selected so far speaks. "Annuler", Escape and the close box put back the
// voice and the bars of the moment the dialog was shown and save nothing.
#pragma once

#include "speech/SpeechLayer.h"

#include <QDialog>

#include <vector>

class QCheckBox;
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
    QCheckBox* ChBToutesLangues = nullptr;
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
    QPushButton* boutAnnuler = nullptr;

    // The voice items behind ComboBox1, in the same order: texts in Windows-1252.
    std::vector<VoiceItem> voiceItems;

    void FormCreate();
    void FormActivate();
    void ComboBox1Change();
    void boutParametresORgClick();
    void boutOkClick();
    void boutAnnulerClick();
    void ChBToutesLanguesClick();
    void TrackBarExit();

    void LoadSpeechDialog();
    void SetSpeechBars(int volume, int speed, int pitch, int reading);

    // Fills the list with the voices known, without asking a speech service (selects nothing).
    void ListVoiceItems();
    // The voices of a speech service, asked for unless they are known or being looked for;
    // ListLateVoices adds them once they are there.
    void FindLateVoices();
    // The voices left out so far, added with the selected item kept.
    void ListLateVoices();
    // After the main window's first paint: the speech service's voices are asked for when the
    // saved voice is one of them.
    void StartLateListing();
    // A saved voice name that belongs to the desktop's speech service.
    static bool IsSystemVoiceName(const std::string& name);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the items of allItems_ that the filter lets through, with the item of keep
    // selected (an index into allItems_; -1: the first).
    void ShowItems(int keep);
    // The index into allItems_ of the selected item, or -1.
    int SelectedInAll() const;
    // Places the controls for a list wide enough for every voice name.
    void FitToNames();

    SpeechLayer& speech_;
    std::vector<VoiceItem> allItems_;
    bool allVoicesListed_ = true;
    bool lateWanted_ = false;
    bool finding_ = false;
    // What the dialog showed when it was shown, put back by "Annuler".
    struct Shown {
        bool valid = false;
        platform::VoiceTokenPtr token;
        std::string text;
        int volume = 255, speed = 127, pitch = 127, reading = 50;
    } shown_;
};
