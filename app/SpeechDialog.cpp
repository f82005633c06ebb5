/*
 * Lets the user choose the voice and the speech settings, applying them to the speech layer while
 * the dialog is open. The full list of voices is allItems_, and voiceItems is the part shown in
 * the combo box, so selections are carried between the two by token and text rather than by index.
 * Saved settings are loaded at creation and again at each showing, when a snapshot is taken for
 * the cancel button; OK saves what stands then. Voices of the speech service may arrive later, and
 * the list is then rebuilt around the current selection.
 */
#include "app/SpeechDialog.h"

#include "platform/Dialogs.h"
#include "platform/Win1252.h"
#include "desktop/WindowPlacement.h"
#include "speech/VoiceList.h"
#include "speech/SavedSpeechSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>

namespace {

// The dialog's width at design, and the list's.
constexpr int kDesignWidth = 289;
// The difference, 289 - 257 = 32, is a margin of 16 on each side, which FitToNames keeps when the
// list grows.
constexpr int kDesignListWidth = 257;
// How often voices that came during a speech try again to join the list.
constexpr int kRetryWhileSpeakingMs = 100;

}  // namespace

TDlgOptionSpEng::TDlgOptionSpEng(QWidget* owner, SpeechLayer& speech)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      speech_(speech)
{
    setObjectName(QStringLiteral("DlgOptionSpEng"));
    setWindowTitle(QStringLiteral("Options Synthèse vocale"));
    setFixedSize(kDesignWidth, 409);
    setModal(true);

    auto label = [&](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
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
        // The filter sees a bar lose the focus, which is when a moved volume or speed is applied.
        b->installEventFilter(this);
        return b;
    };

    LabelVoix = label("LabelVoix", "Voix", 16, 12);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(16, 30, kDesignListWidth, 24);
    ChBToutesLangues = new QCheckBox(QStringLiteral("Afficher toutes les langues"), this);
    ChBToutesLangues->setObjectName(QStringLiteral("ChBToutesLangues"));
    ChBToutesLangues->move(16, 58);
    ChBToutesLangues->adjustSize();
    LabelVolume = label("LabelVolume", "Volume", 16, 86);
    TrackBarVolume = bar("TrackBarVolume", 255, 10, 104);
    LabelSpeed = label("LabelSpeed", "Vitesse d'élocution", 16, 142);
    TrackBarSpeed = bar("TrackBarSpeed", 255, 10, 160);
    LabelLecture = label("LabelLecture", "Vitesse de lecture", 16, 198);
    TrackBarLecture = bar("TrackBarLecture", 50, 5, 216);
    TrackBarPitch = bar("TrackBarPitch", 255, 10, 272);
    LabelAigu = label("LabelAigu", "aigu", 16, 256);
    // The left position is provisional: FitToNames aligns this label with the right end of the
    // bars.
    LabelGrave = label("LabelGrave", "grave", 0, 256);

    boutParametresORg = new QPushButton(QStringLiteral("Paramètres originaux"), this);
    boutParametresORg->setObjectName(QStringLiteral("boutParametresORg"));
    boutOk = new QPushButton(QStringLiteral("OK"), this);
    boutOk->setObjectName(QStringLiteral("boutOk"));
    boutOk->setDefault(true);
    boutAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    boutAnnuler->setObjectName(QStringLiteral("boutAnnuler"));
    // This moves the list, the bars, a label and the buttons, so it can run only once they all
    // exist.
    FitToNames();

    // Qt emits activated only for a choice made by the user. Code that changes the index, as
    // ShowItems does, must call ComboBox1Change itself when the voice is to follow.
    connect(ComboBox1, &QComboBox::activated, this, [this] { platform::Guarded([this] { ComboBox1Change(); }); });
    connect(boutParametresORg, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutParametresORgClick(); }); });
    connect(boutOk, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutOkClick(); }); });
    connect(boutAnnuler, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutAnnulerClick(); }); });
    connect(ChBToutesLangues, &QCheckBox::toggled, this, [this] { platform::Guarded([this] { ChBToutesLanguesClick(); }); });

    // The speech layer reads the bars through this function. It is set before FormCreate, which
    // selects a voice and applies the volume and rate.
    speech_.positions = [this] {
        return SpeechPositions{TrackBarVolume->value(), TrackBarSpeed->value(), TrackBarPitch->value()};
    };
    TrackBarVolume->setValue(255);
    TrackBarSpeed->setValue(127);
    TrackBarLecture->setValue(50);
    TrackBarPitch->setValue(127);

    FormCreate();
}

// The function holds a pointer to this dialog and must not outlive it.
TDlgOptionSpEng::~TDlgOptionSpEng() { speech_.positions = nullptr; }

void TDlgOptionSpEng::FormCreate()
{
    platform::Guarded([this] {
        // Start-up asks no speech service: its voices come when the dialog is shown, or after
        // the first paint when the saved voice is one of them (LoadSpeechDialog).
        ListVoiceItems();
        ShowItems(-1);
        ComboBox1Change();
    });
    platform::Guarded([this] { LoadSpeechDialog(); });
}

// Runs at each showing. The settings are loaded before the snapshot is taken, so that cancelling
// returns to what the user saw on opening, not to changes left from an earlier showing.
void TDlgOptionSpEng::FormActivate()
{
    platform::Guarded([this] { FindLateVoices(); });
    platform::Guarded([this] { LoadSpeechDialog(); });
    const int index = ComboBox1->currentIndex();
    shown_.valid = true;
    shown_.token = index >= 0 && index < static_cast<int>(voiceItems.size()) ? voiceItems[static_cast<std::size_t>(index)].token : nullptr;
    shown_.text = index >= 0 && index < static_cast<int>(voiceItems.size()) ? voiceItems[static_cast<std::size_t>(index)].text : std::string();
    shown_.volume = TrackBarVolume->value();
    shown_.speed = TrackBarSpeed->value();
    shown_.pitch = TrackBarPitch->value();
    shown_.reading = TrackBarLecture->value();
}

// Replaces the whole list, including an entry that LoadSpeechDialog added for a voice still
// awaited. Indexes into allItems_ taken before this call no longer hold.
void TDlgOptionSpEng::ListVoiceItems()
{
    allItems_.clear();
    speech_.ListVoices(allItems_, false);
    allVoicesListed_ = speech_.VoicesKnown();
}

// The argument keep is an index into allItems_, not into the combo box; -1 asks for the first
// voice. The kept voice is looked up again among those shown, and the first is selected when it is
// not there. Only the list changes here, not the voice that speaks.
void TDlgOptionSpEng::ShowItems(int keep)
{
    voiceItems = ShownVoices(allItems_, ChBToutesLangues->isChecked(), keep);
    ComboBox1->clear();
    for (const VoiceItem& item : voiceItems) ComboBox1->addItem(QString::fromStdString(platform::Win1252ToUtf8(item.text)));
    int index = voiceItems.empty() ? -1 : 0;
    if (keep >= 0 && keep < static_cast<int>(allItems_.size())) {
        const VoiceItem& kept = allItems_[static_cast<std::size_t>(keep)];
        for (std::size_t i = 0; i < voiceItems.size(); ++i) {
            if (voiceItems[i].token == kept.token && voiceItems[i].text == kept.text) index = static_cast<int>(i);
        }
    }
    ComboBox1->setCurrentIndex(index);
    FitToNames();
}

// The way back from ShowItems: the selected row as an index into allItems_, or -1 without a
// selection.
int TDlgOptionSpEng::SelectedInAll() const
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= static_cast<int>(voiceItems.size())) return -1;
    const VoiceItem& selected = voiceItems[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < allItems_.size(); ++i) {
        if (allItems_[i].token == selected.token && allItems_[i].text == selected.text) return static_cast<int>(i);
    }
    return -1;
}

void TDlgOptionSpEng::FitToNames()
{
    // The list as wide as its longest name needs, with its frame and arrow, and no narrower
    // than at design; the dialog and its bars follow.
    int widest = 0;
    // All the voices are measured, not just those shown, so the dialog keeps its width when the
    // languages box is ticked or cleared.
    for (const VoiceItem& item : allItems_) {
        widest = std::max(widest, ComboBox1->fontMetrics().horizontalAdvance(QString::fromStdString(platform::Win1252ToUtf8(item.text))));
    }
    QStyleOptionComboBox option;
    option.initFrom(ComboBox1);
    option.editable = false;
    const int needed = ComboBox1->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, 16), ComboBox1).width();
    const int list = std::max(kDesignListWidth, needed + 4);
    // A needed width of 300 gives a list of 304 and a dialog of 336, with OK at 83 and Annuler at
    // 173; a needed width of 200 stays at the design's 257 and 289.
    const int width = list + (kDesignWidth - kDesignListWidth);
    setFixedSize(width, 409);
    ComboBox1->setGeometry(16, 30, list, 24);
    for (QSlider* b : {TrackBarVolume, TrackBarSpeed, TrackBarLecture, TrackBarPitch}) b->setGeometry(16, b->y(), list, 32);
    LabelGrave->move(16 + list - LabelGrave->width(), LabelGrave->y());
    boutParametresORg->setGeometry(16, 320, list, 28);
    boutOk->setGeometry(width / 2 - 85, 364, 80, 28);
    boutAnnuler->setGeometry(width / 2 + 5, 364, 80, 28);
}

bool TDlgOptionSpEng::IsSystemVoiceName(const std::string& name)
{
    // The texts of the items are in Windows-1252, where \xE8 is è; a UTF-8 literal would not
    // match. The parenthesis is left open because anything may follow.
    return name.find(" (voix du syst\xE8me") != std::string::npos;
}

void TDlgOptionSpEng::FindLateVoices()
{
    // One search at a time: finding_ stays set until ListLateVoices has got past a speech in
    // progress, so showing the dialog again meanwhile starts no second one.
    if (allVoicesListed_ || finding_) return;
    finding_ = true;
    // The answer may come after the dialog is gone; the QPointer is null by then and the answer is
    // dropped.
    QPointer<TDlgOptionSpEng> self(this);
    speech_.FindVoices([self] {
        if (self) platform::Guarded([&self] { self->ListLateVoices(); });
    });
}

void TDlgOptionSpEng::StartLateListing()
{
    // Asks only when the saved voice is one that the list is waiting for.
    if (lateWanted_) FindLateVoices();
}

void TDlgOptionSpEng::ListLateVoices()
{
    if (speech_.speaking) {
        // A change of voice would cut the text being spoken: the list waits for its end.
        QPointer<TDlgOptionSpEng> self(this);
        QTimer::singleShot(kRetryWhileSpeakingMs, this, [self] {
            if (self) platform::Guarded([&self] { self->ListLateVoices(); });
        });
        return;
    }
    finding_ = false;
    lateWanted_ = false;
    const int selected = SelectedInAll();
    // A copy, not an index or a reference, because ListVoiceItems clears the list that holds it.
    const VoiceItem kept = selected >= 0 ? allItems_[static_cast<std::size_t>(selected)] : VoiceItem{};
    ListVoiceItems();
    int keep = -1;
    bool change = false;
    for (std::size_t i = 0; i < allItems_.size() && selected >= 0; ++i) {
        const VoiceItem& item = allItems_[i];
        // A voice with a token is recognised by it alone. An awaited voice has only its saved
        // name, which may match the present text or the legacy one.
        if (kept.token ? item.token == kept.token : (item.text == kept.text || item.legacy == kept.text)) keep = static_cast<int>(i);
    }
    if (selected >= 0 && !kept.token) {
        // The saved voice that stood in the list: now the voice itself, or, when the service
        // has no such voice, the one that has been speaking meanwhile.
        change = keep >= 0;
        // Falling back on the voice that already speaks leaves change false, since there is
        // nothing to select again.
        const platform::VoiceTokenPtr current = speech_.voiceObject ? speech_.voiceObject->Voice() : nullptr;
        for (std::size_t i = 0; i < allItems_.size() && keep < 0; ++i) {
            if (current && allItems_[i].token == current) keep = static_cast<int>(i);
        }
    }
    // No voice was known before: the first one, as at creation.
    if (selected < 0) change = true;
    ShowItems(keep);
    if (change) ComboBox1Change();
}

void TDlgOptionSpEng::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    // An awaited voice has no token: it can stand selected in the list while the voice in use goes
    // on speaking.
    if (index < 0 || index >= static_cast<int>(voiceItems.size()) || !voiceItems[static_cast<std::size_t>(index)].token) return;
    // A dictionary that is refused is said; the voice is taken without it.
    platform::Guarded([&] { speech_.SelectVoice(voiceItems[static_cast<std::size_t>(index)].token); });
    // A disabled bar keeps its value, so SetSpeechBars still sets it and OK still saves it.
    TrackBarPitch->setEnabled(false);
    LabelAigu->setEnabled(false);
    LabelGrave->setEnabled(false);
    TrackBarLecture->setEnabled(false);
    LabelLecture->setEnabled(false);
}

// Moves the bars only; the voice stays, and nothing is saved before OK.
void TDlgOptionSpEng::boutParametresORgClick() { SetSpeechBars(255, 127, 127, 50); }

void TDlgOptionSpEng::ChBToutesLanguesClick() { ShowItems(SelectedInAll()); }

// Undoes what was applied while the dialog was open. The voice is selected again only if it
// differs from the current one, and the bars follow it, so that volume and rate are applied with
// the restored voice in place.
void TDlgOptionSpEng::boutAnnulerClick()
{
    if (shown_.valid) {
        int keep = -1;
        for (std::size_t i = 0; i < allItems_.size(); ++i) {
            if (allItems_[i].token == shown_.token && allItems_[i].text == shown_.text) keep = static_cast<int>(i);
        }
        if (keep >= 0 && keep != SelectedInAll()) {
            ShowItems(keep);
            ComboBox1Change();
        }
        SetSpeechBars(shown_.volume, shown_.speed, shown_.pitch, shown_.reading);
    }
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Escape and the window's close button reach a QDialog through reject, so they restore the voice
// and the bars as Annuler does.
void TDlgOptionSpEng::reject() { platform::Guarded([this] { boutAnnulerClick(); }); }

void TDlgOptionSpEng::boutOkClick()
{
    const int index = ComboBox1->currentIndex();
    // The name is what gets saved, not the token. An awaited voice is therefore saved under its
    // name even if the service has not answered yet.
    const std::string voice = index >= 0 && index < static_cast<int>(voiceItems.size()) ? voiceItems[static_cast<std::size_t>(index)].text : std::string();
    // The bars lose the focus to the button: volume and speed apply before the dialog closes.
    TrackBarExit();
    SaveSpeechSettings(voice, TrackBarVolume->value(), TrackBarSpeed->value(), TrackBarPitch->value(), TrackBarLecture->value());
    accept();
}

void TDlgOptionSpEng::TrackBarExit() { speech_.ApplyVolumeAndRate(); }

void TDlgOptionSpEng::LoadSpeechDialog()
{
    const std::optional<SavedSpeechSettings> saved = LoadSpeechSettings();
    if (!saved) {
        SetSpeechBars(255, 127, 127, 50);
        return;
    }
    // Two passes, so that an exact match on the present name wins over a legacy match standing
    // earlier in the list.
    auto savedItem = [&]() -> int {
        for (std::size_t i = 0; i < allItems_.size(); ++i) {
            if (allItems_[i].text == saved->voice) return static_cast<int>(i);
        }
        // The name under which an earlier version saved it.
        for (std::size_t i = 0; i < allItems_.size(); ++i) {
            if (allItems_[i].token && allItems_[i].legacy == saved->voice) return static_cast<int>(i);
        }
        return -1;
    };
    int item = savedItem();
    if (item < 0 && !allVoicesListed_ && IsSystemVoiceName(saved->voice)) {
        // A voice of the speech service, which has not been asked yet: it stands in the list
        // under its name until the service answers.
        VoiceItem waiting;
        waiting.text = saved->voice;
        waiting.system = true;
        // At the next load the first pass of savedItem finds this entry by its text, so it is not
        // added twice.
        allItems_.push_back(waiting);
        item = static_cast<int>(allItems_.size()) - 1;
        lateWanted_ = true;
        // While the dialog is hidden, as at creation, the wish is only noted in lateWanted_, and
        // StartLateListing acts on it later.
        if (isVisible()) FindLateVoices();
    }
    if (item >= 0) {
        ShowItems(item);
        ComboBox1Change();
    }
    // The bars take their saved values even when the saved voice was not found.
    SetSpeechBars(saved->volume, saved->speed, saved->pitch, saved->reading);
}

void TDlgOptionSpEng::SetSpeechBars(int volume, int speed, int pitch, int reading)
{
    TrackBarVolume->setValue(volume);
    TrackBarSpeed->setValue(speed);
    TrackBarLecture->setValue(reading);
    TrackBarPitch->setValue(pitch);
    // Moving a bar from code does not reach the speech layer by itself, and no focus is lost here,
    // so the values are applied explicitly.
    speech_.ApplyVolumeAndRate();
}

void TDlgOptionSpEng::showEvent(QShowEvent* event)
{
    platform::CentreOnScreen(*this);
    QDialog::showEvent(event);
    FormActivate();
}

bool TDlgOptionSpEng::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it goes on to the base class, and the bar handles its loss of
    // focus as usual.
    if (event->type() == QEvent::FocusOut && (watched == TrackBarVolume || watched == TrackBarSpeed)) {
        platform::Guarded([this] { TrackBarExit(); });
    }
    return QDialog::eventFilter(watched, event);
}
