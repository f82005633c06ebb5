/*
 * Lets the user choose the voice and set the speech bars, and ties both to the speech layer. Row i
 * of the voice box stands for voiceItems[i], so the two are refilled together. Creation lists the
 * voices known so far and then loads the saved settings; showing the dialog completes the list and
 * loads them again. Bar values reach the speech layer through the positions callback, which lives
 * as long as the dialog, when volume and rate are applied. Only OK saves.
 */
#include "speech/DlgSpeng.h"

#include "platform/Dialogs.h"
#include "platform/Win1252.h"
#include "speech/uBasreg.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TDlgOptionSpEng::TDlgOptionSpEng(QWidget* owner, SpeechLayer& speech)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      speech_(speech)
{
    setObjectName(QStringLiteral("DlgOptionSpEng"));
    setWindowTitle(Text("Options Synthèse vocale"));
    setFixedSize(289, 409);
    setModal(true);

    auto label = [&](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(Text(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto bar = [&](const char* name, int max, int ticks, int top) {
        auto* b = new QSlider(Qt::Horizontal, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(0, max);
        b->setTickPosition(QSlider::TicksBelow);
        b->setTickInterval(ticks);
        b->setPageStep(ticks);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setGeometry(16, top, 257, 32);
        // The filter is installed on all four bars, but eventFilter acts only for volume and
        // speed.
        b->installEventFilter(this);
        return b;
    };

    LabelVoix = label("LabelVoix", "Voix", 16, 12);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(16, 30, 257, 24);
    LabelVolume = label("LabelVolume", "Volume", 16, 70);
    TrackBarVolume = bar("TrackBarVolume", 255, 10, 88);
    LabelSpeed = label("LabelSpeed", "Vitesse d'élocution", 16, 130);
    TrackBarSpeed = bar("TrackBarSpeed", 255, 10, 148);
    LabelLecture = label("LabelLecture", "Vitesse de lecture", 16, 190);
    TrackBarLecture = bar("TrackBarLecture", 50, 5, 208);
    TrackBarPitch = bar("TrackBarPitch", 255, 10, 262);
    LabelAigu = label("LabelAigu", "aigü", 16, 250);
    LabelGrave = label("LabelGrave", "grave", 0, 250);
    // The right edge is 273, that of the bars (16 + 257); the width is known only once the label
    // has adjusted its size.
    LabelGrave->move(273 - LabelGrave->width(), 250);

    boutParametresORg = new QPushButton(Text("Paramètres originaux"), this);
    boutParametresORg->setObjectName(QStringLiteral("boutParametresORg"));
    boutParametresORg->setGeometry(16, 320, 257, 28);
    boutOk = new QPushButton(QStringLiteral("OK"), this);
    boutOk->setObjectName(QStringLiteral("boutOk"));
    boutOk->setGeometry(105, 364, 80, 28);
    boutOk->setDefault(true);

    // The activated signal comes only from a choice by the user, so code that calls
    // setCurrentIndex must call ComboBox1Change itself when the voice has to change.
    connect(ComboBox1, &QComboBox::activated, this, [this] { platform::Guarded([this] { ComboBox1Change(); }); });
    connect(boutParametresORg, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutParametresORgClick(); }); });
    connect(boutOk, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutOkClick(); }); });

    // The callback reads the bars through this, so they must exist before it is set, and the
    // destructor must clear it.
    speech_.positions = [this] {
        return SpeechPositions{TrackBarVolume->value(), TrackBarSpeed->value(), TrackBarPitch->value()};
    };
    TrackBarVolume->setValue(255);
    TrackBarSpeed->setValue(127);
    TrackBarLecture->setValue(50);
    TrackBarPitch->setValue(127);

    FormCreate();
}

TDlgOptionSpEng::~TDlgOptionSpEng() { speech_.positions = nullptr; }

void TDlgOptionSpEng::FormCreate()
{
    platform::Guarded([this] {
        // Start-up does not wait for a speech service that is still looking for its voices,
        // unless the saved voice may be one of them (LoadSpeechDialog).
        ListVoiceItems(false);
        // With no voices the index is -1, and ComboBox1Change returns without selecting anything.
        ComboBox1->setCurrentIndex(voiceItems.empty() ? -1 : 0);
        ComboBox1Change();
    });
    platform::Guarded([this] { LoadSpeechDialog(); });
}

void TDlgOptionSpEng::FormActivate()
{
    // The list is completed first, so that the saved voice is looked up among the late voices too.
    platform::Guarded([this] { ListLateVoices(); });
    platform::Guarded([this] { LoadSpeechDialog(); });
}

void TDlgOptionSpEng::ListVoiceItems(bool wait)
{
    voiceItems.clear();
    speech_.ListVoices(voiceItems, wait);
    allVoicesListed_ = speech_.VoicesKnown();
    ComboBox1->clear();
    // Only the display is converted to UTF-8; the item keeps its Windows-1252 text, which is what
    // is saved and compared.
    for (const VoiceItem& item : voiceItems) ComboBox1->addItem(QString::fromStdString(platform::Win1252ToUtf8(item.text)));
}

void TDlgOptionSpEng::ListLateVoices()
{
    if (allVoicesListed_) return;
    const int index = ComboBox1->currentIndex();
    // The token is kept rather than the row, because refilling clears voiceItems and a late voice
    // may shift the rows: a voice at row 0 can come back at row 2.
    const platform::VoiceTokenPtr selected = index >= 0 && index < static_cast<int>(voiceItems.size()) ? voiceItems[static_cast<std::size_t>(index)].token : nullptr;
    ListVoiceItems(true);
    for (std::size_t i = 0; i < voiceItems.size(); ++i) {
        // Only the row is restored; the voice is not selected again in the speech layer.
        if (selected && voiceItems[i].token == selected) ComboBox1->setCurrentIndex(static_cast<int>(i));
    }
    if (!selected && !voiceItems.empty()) {
        // No voice was known before: the first one, as at creation.
        ComboBox1->setCurrentIndex(0);
        ComboBox1Change();
    }
}

void TDlgOptionSpEng::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= static_cast<int>(voiceItems.size()) || !voiceItems[static_cast<std::size_t>(index)].token) return;
    // A dictionary that is refused is said; the voice is taken without it.
    platform::Guarded([&] { speech_.SelectVoice(voiceItems[static_cast<std::size_t>(index)].token); });
    // Pitch and reading speed cannot be moved by hand once a voice is taken, yet their values are
    // still loaded, reset and saved.
    TrackBarPitch->setEnabled(false);
    LabelAigu->setEnabled(false);
    LabelGrave->setEnabled(false);
    TrackBarLecture->setEnabled(false);
    LabelLecture->setEnabled(false);
}

void TDlgOptionSpEng::boutParametresORgClick() { SetSpeechBars(255, 127, 127, 50); }

void TDlgOptionSpEng::boutOkClick()
{
    const int index = ComboBox1->currentIndex();
    // With no row chosen, an empty voice name is saved.
    const std::string voice = index >= 0 && index < static_cast<int>(voiceItems.size()) ? voiceItems[static_cast<std::size_t>(index)].text : std::string();
    // The bars lose the focus to the button: volume and speed apply before the dialog closes.
    TrackBarExit();
    SaveSpeechSettings(voice, TrackBarVolume->value(), TrackBarSpeed->value(), TrackBarPitch->value(), TrackBarLecture->value());
    accept();
}

void TDlgOptionSpEng::TrackBarExit() { speech_.ApplyVolumeAndRate(); }

void TDlgOptionSpEng::LoadSpeechDialog()
{
    // As this also runs at every show, bar changes closed without OK give way to the saved values.
    // With nothing saved, the bars take their defaults and the voice stays as it is.
    const std::optional<SavedSpeechSettings> saved = LoadSpeechSettings();
    if (!saved) {
        SetSpeechBars(255, 127, 127, 50);
        return;
    }
    // Searches by text, and the first match wins. It is called again after a refill because
    // earlier row numbers no longer hold.
    auto savedItem = [&]() -> int {
        for (std::size_t i = 0; i < voiceItems.size(); ++i) {
            if (voiceItems[i].text == saved->voice) return static_cast<int>(i);
        }
        return -1;
    };
    int item = savedItem();
    // Waiting for the remaining voices is accepted only here, when the saved voice is missing from
    // an incomplete list.
    if (item < 0 && !allVoicesListed_) {
        ListLateVoices();
        item = savedItem();
    }
    if (item >= 0) {
        ComboBox1->setCurrentIndex(item);
        ComboBox1Change();
    }
    SetSpeechBars(saved->volume, saved->speed, saved->pitch, saved->reading);
}

void TDlgOptionSpEng::SetSpeechBars(int volume, int speed, int pitch, int reading)
{
    // The sliders clamp to their ranges, so a saved speed of 300 becomes 255.
    TrackBarVolume->setValue(volume);
    TrackBarSpeed->setValue(speed);
    TrackBarLecture->setValue(reading);
    TrackBarPitch->setValue(pitch);
    // Setting a bar from code causes no loss of focus, so the new values must be applied here.
    speech_.ApplyVolumeAndRate();
}

void TDlgOptionSpEng::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Moved before the base handler, which would otherwise choose a position itself. On a free
        // area of 1920 by 1040 at the origin, the centre (959, 519) less (144, 204) gives (815,
        // 315).
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    FormActivate();
}

bool TDlgOptionSpEng::eventFilter(QObject* watched, QEvent* event)
{
    // A dragged bar takes effect when it loses the focus, not while it moves. The event is still
    // passed on, so the slider handles it as usual.
    if (event->type() == QEvent::FocusOut && (watched == TrackBarVolume || watched == TrackBarSpeed)) {
        platform::Guarded([this] { TrackBarExit(); });
    }
    return QDialog::eventFilter(watched, event);
}
