/*
 * Lets the user edit the work-mode options and writes them to options_ on OK, and also to the
 * defaults file when asked. FormActivate copies the options into the controls at construction and
 * at each showing; until OK, edits live only in the controls, so cancel has nothing to undo.
 * UpdateOptionControls then enables what the chosen modes allow, and it runs again as the user
 * clicks. Following the spoken word is kept apart from options_: it has its own saved setting and
 * is handed on through a callback.
 */
#include "app/WorkOptionsDialog.h"

#include "platform/Dialogs.h"
#include "desktop/QtCanvas.h"
#include "platform/SafeFile.h"
#include "desktop/StandardIcons.h"
#include "platform/Stream.h"
#include "desktop/WindowPlacement.h"
#include "speech/SavedSpeechSettings.h"
#include "store/ReadingSettingsBlocks.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

#include <utility>

namespace {

}  // namespace

ColorShape::ColorShape(QWidget* parent) : QWidget(parent) {}

void ColorShape::SetBrushColor(platform::Color c)
{
    brushColor_ = c;
    // Only schedules a repaint; paintEvent draws the new colour when control returns to the event
    // loop.
    update();
}

void ColorShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(platform::ToQColor(brushColor_));
    // One pixel short each way because the outline adds it back: 59 by 27 fills a 60 by 28 shape.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Each control is a child of the dialog, which deletes it, so the member pointers need no cleanup.
// The signals are connected after the controls have their starting values, and FormActivate comes
// last because it needs all of them to exist.
Tdlgoptions::Tdlgoptions(WorkOptions& options, std::string defaultsFilePath, std::function<void()> showSpeechOptions,
                         QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      options_(options),
      defaultsFilePath_(std::move(defaultsFilePath)),
      showSpeechOptions_(std::move(showSpeechOptions))
{
    setObjectName(QStringLiteral("dlgoptions"));
    setWindowTitle(QStringLiteral("Options du Mode travail"));
    setFixedSize(636, 347);
    setModal(true);

    auto name = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
    auto button = [&](const char* n, const char* caption, int left, int top, int width) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        name(b, n);
        b->setGeometry(left, top, width, 28);
        return b;
    };
    auto checkBox = [&](const char* n, const char* caption, int left, int top, int width) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        name(c, n);
        c->setGeometry(left, top, width, 24);
        return c;
    };
    auto label = [&](const char* n, const char* caption, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        name(l, n);
        l->move(left, top);
        l->adjustSize();
        return l;
    };

    // Left column: speech and timing.
    CHBVocalisation = checkBox("CHBVocalisation", "Vocalisation", 24, 20, 288);
    Label2 = label("Label2", "Temporisation du balayage (si non vocalisation) :", 24, 60);
    SBTemporisation = new QScrollBar(Qt::Horizontal, this);
    name(SBTemporisation, "SBTemporisation");
    // The range comes before the value, since a scroll bar clamps each value to the range it has
    // at that moment.
    SBTemporisation->setRange(0, kMaxScanTempo);
    SBTemporisation->setPageStep(2);
    SBTemporisation->setValue(20);
    SBTemporisation->setGeometry(24, 84, 288, 20);
    Label3 = label("Label3", "Unité de pause de vocalisation", 24, 128);
    SpEdPause = new QSpinBox(this);
    name(SpEdPause, "SpEdPause");
    SpEdPause->setRange(kMinPauseUnit, kMaxPauseUnit);
    SpEdPause->setGeometry(252, 124, 60, 24);
    Label3->setBuddy(SpEdPause);
    BoutSynthese = button("BoutSynthese", "Options synthèse vocale", 24, 170, 288);

    // Pointer reading is offered only through documents and the options file.
    RBBalayage = new QRadioButton(QStringLiteral("Balayage"), this);
    name(RBBalayage, "RBBalayage");
    RBBalayage->setGeometry(24, 212, 130, 24);
    RBBalayage->hide();
    RBBrivalte = new QRadioButton(QStringLiteral("Brivalte "), this);
    name(RBBrivalte, "RBBrivalte");
    RBBrivalte->setGeometry(170, 212, 130, 24);
    RBBrivalte->hide();
    Label1 = label("Label1", "occultation :", 24, 246);
    Label1->hide();
    TBoccultation = new QSlider(Qt::Horizontal, this);
    name(TBoccultation, "TBoccultation");
    TBoccultation->setRange(0, kMaxOccultation);
    TBoccultation->setValue(15);
    TBoccultation->setGeometry(120, 242, 192, 28);
    TBoccultation->hide();

    // Right column: colours and rewriting.
    boutcoulbalayage = button("boutcoulbalayage", "couleur balayage :", 340, 20, 200);
    RectCoulBalayage = new ColorShape(this);
    name(RectCoulBalayage, "RectCoulBalayage");
    RectCoulBalayage->setGeometry(552, 20, 60, 28);
    boutCoulSuspension = button("boutCoulSuspension", "couleur suspension balayage :", 340, 60, 200);
    RectCoulSuspension = new ColorShape(this);
    name(RectCoulSuspension, "RectCoulSuspension");
    RectCoulSuspension->setGeometry(552, 60, 60, 28);
    Chbreecriture = checkBox("Chbreecriture", "réécriture du texte", 340, 112, 272);
    // Set 24 pixels further in than the box above (364 against 340), as it can be used only while
    // that one is checked.
    Chbsurldrnmot = checkBox("Chbsurldrnmot", "Surlignage du dernier mot lu", 364, 142, 248);
    ChBSuivreMot = checkBox("ChBSuivreMot", "Suivre le mot lu", 340, 182, 272);
    LabelSuivreMot = new QLabel(QStringLiteral("La voix choisie n'indique pas le mot qu'elle lit : "
                                     "choisissez une voix eSpeak NG pour suivre le mot lu."), this);
    name(LabelSuivreMot, "LabelSuivreMot");
    LabelSuivreMot->setWordWrap(true);
    LabelSuivreMot->setGeometry(364, 208, 248, 48);
    LabelSuivreMot->hide();

    ChBEnreg = checkBox("ChBEnreg", "Enregistrer comme options par défaut", 24, 264, 400);
    BoutOk = button("BoutOk", "OK", 214, 304, 96);
    BoutOk->setIcon(platform::StandardIcon(QStyle::SP_DialogOkButton));
    BoutOk->setDefault(true);
    BitBtn2 = button("BitBtn2", "Annuler", 326, 304, 96);
    BitBtn2->setIcon(platform::StandardIcon(QStyle::SP_DialogCancelButton));

    // Wraps a handler so that what it throws meets platform::Guarded first and does not go
    // straight into Qt's event loop. The inner lambda copies this and handler, so it stays valid
    // after the constructor's locals are gone.
    auto guard = [this](void (Tdlgoptions::*handler)()) {
        return [this, handler] { platform::Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(CHBVocalisation, &QCheckBox::clicked, this, guard(&Tdlgoptions::CHBVocalisationClick));
    // clicked, unlike toggled, is not emitted by setChecked, so filling the controls in
    // FormActivate does not run these handlers halfway through.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RBBalayage, RBBrivalte, Chbreecriture, Chbsurldrnmot}) {
        connect(b, &QAbstractButton::clicked, this, guard(&Tdlgoptions::UpdateOptionControls));
    }
    connect(boutcoulbalayage, &QPushButton::clicked, this, guard(&Tdlgoptions::boutcoulbalayageClick));
    connect(boutCoulSuspension, &QPushButton::clicked, this, guard(&Tdlgoptions::boutCoulSuspensionClick));
    connect(BoutSynthese, &QPushButton::clicked, this, guard(&Tdlgoptions::BoutSyntheseClick));
    connect(BoutOk, &QPushButton::clicked, this, guard(&Tdlgoptions::BoutOkClick));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // valueChanged also fires when code sets the value, which is why FormActivate clears the flag
    // after filling the bar.
    connect(SBTemporisation, &QScrollBar::valueChanged, this, [this] { tempoMoved_ = true; });

    FormActivate();
}

// Reading mode 1 selects RBBrivalte and any other value RBBalayage, so OK stores such another
// value as 0. The final refresh must follow the filling, because it reads the controls and not
// options_.
void Tdlgoptions::FormActivate()
{
    if (options_.readingMode == 1) {
        RBBrivalte->setChecked(true);
    } else {
        RBBalayage->setChecked(true);
    }
    CHBVocalisation->setChecked(options_.vocalisation);
    SBTemporisation->setValue(options_.scanTempo);  // the bar keeps to its range
    // Must come after setValue. A scanTempo of kMaxScanTempo + 5 shows as kMaxScanTempo, and if
    // the bar is not moved, OK leaves the stored value as it was.
    tempoMoved_ = false;
    // The spin box clamps too, but OK writes back what it shows, so a pause unit outside the range
    // is stored as the nearest limit.
    SpEdPause->setValue(options_.pauseUnit);
    RectCoulBalayage->SetBrushColor(options_.scanColor);
    RectCoulSuspension->SetBrushColor(options_.suspendColor);
    Chbreecriture->setChecked(options_.rewriteText);
    Chbsurldrnmot->setChecked(options_.highlightLastWord);
    ChBSuivreMot->setChecked(LoadFollowSpokenWord());
    // Unchecked at each filling, so replacing the defaults has to be asked for each time.
    ChBEnreg->setChecked(false);
    UpdateOptionControls();
}

// Both callbacks may be empty: without the first, the voice counts as reporting its words, and
// without the second, OK applies nothing. The controls are refreshed at once because the
// constructor has already set them without these callbacks.
void Tdlgoptions::SetWordFollowing(std::function<bool()> voiceReportsWords, std::function<void(bool)> apply)
{
    voiceReportsWords_ = std::move(voiceReportsWords);
    applyWordFollowing_ = std::move(apply);
    UpdateOptionControls();
}

void Tdlgoptions::CHBVocalisationClick()
{
    const bool speaking = CHBVocalisation->isChecked();
    SBTemporisation->setEnabled(!speaking);
    Label2->setEnabled(!speaking);
    BoutSynthese->setEnabled(speaking);
    UpdateWordFollowing();
}

void Tdlgoptions::UpdateWordFollowing()
{
    // Asked again at each refresh and not remembered, as the chosen voice can change in between.
    const bool reports = !voiceReportsWords_ || voiceReportsWords_();
    // The box keeps its state while disabled: the preference holds for a voice chosen later.
    ChBSuivreMot->setEnabled(reports && CHBVocalisation->isChecked());
    // Depends on the voice alone: with vocalisation off and a voice that reports words, the box is
    // disabled but no notice appears.
    LabelSuivreMot->setVisible(!reports);
}

// Derives the enabled states from the check boxes and radio buttons alone and changes none of
// their checks, so it can be called at any time and repeated freely.
void Tdlgoptions::UpdateOptionControls()
{
    const bool scanning = RBBalayage->isChecked();
    const bool pointer = RBBrivalte->isChecked();
    const bool speaking = CHBVocalisation->isChecked();
    const bool rewriting = Chbreecriture->isChecked();
    // While rewriting, the segment read and the stop points show only with the last word.
    const bool marksShown = !rewriting || Chbsurldrnmot->isChecked();

    Chbreecriture->setEnabled(scanning);
    SBTemporisation->setEnabled(!speaking && !pointer);
    Label2->setEnabled(!speaking);
    BoutSynthese->setEnabled(speaking);
    // With scanning and rewriting on and the last word not highlighted, marksShown is false and
    // both colour buttons are disabled. In pointer mode this one stays enabled whatever the
    // rewriting boxes say.
    boutcoulbalayage->setEnabled(pointer || (scanning && marksShown));
    boutCoulSuspension->setEnabled(scanning && marksShown);
    Chbsurldrnmot->setEnabled(rewriting);
    TBoccultation->setEnabled(RBBrivalte->isEnabled() && pointer);
    UpdateWordFollowing();
}

void Tdlgoptions::boutcoulbalayageClick()
{
    platform::Color c = RectCoulBalayage->BrushColor();
    // c goes in as the present colour and comes back as the chosen one. The shape holds the choice
    // until OK reads it from there.
    if (platform::UserDialogs().ChooseColor(c)) RectCoulBalayage->SetBrushColor(c);
}

void Tdlgoptions::boutCoulSuspensionClick()
{
    platform::Color c = RectCoulSuspension->BrushColor();
    if (platform::UserDialogs().ChooseColor(c)) RectCoulSuspension->SetBrushColor(c);
}

void Tdlgoptions::BoutSyntheseClick()
{
    if (showSpeechOptions_) showSpeechOptions_();
}

// The order matters: options_ is updated first because the defaults block is written from it, and
// accept() comes last, so an exception while saving leaves the dialog open.
void Tdlgoptions::BoutOkClick()
{
    options_.readingMode = RBBalayage->isChecked() ? 0 : 1;
    options_.vocalisation = CHBVocalisation->isChecked();
    if (tempoMoved_) options_.scanTempo = SBTemporisation->value();
    options_.pauseUnit = SpEdPause->value();
    options_.scanColor = RectCoulBalayage->BrushColor();
    options_.suspendColor = RectCoulSuspension->BrushColor();
    options_.rewriteText = Chbreecriture->isChecked();
    options_.highlightLastWord = Chbsurldrnmot->isChecked();
    if (ChBEnreg->isChecked()) {
        // The block is built completely in memory before the file is touched, so a failure while
        // writing it out leaves the old defaults in place.
        platform::MemoryStream s;
        WriteOptionsBlock(s, options_);
        platform::SaveFileReplacing(defaultsFilePath_, s.Data());
    }
    const bool follow = ChBSuivreMot->isChecked();
    // Called on each OK, even when the choice is unchanged. A disabled box still counts with the
    // state it shows.
    if (applyWordFollowing_) applyWordFollowing_(follow);
    // Written only when it changes, so that an OK leaves a settings file it need not touch alone.
    if (follow != LoadFollowSpokenWord()) SaveFollowSpokenWord(follow);
    accept();
}

void Tdlgoptions::showEvent(QShowEvent* event)
{
    // Centred on the window that owns it, wherever that window is.
    if (!platform::CentreOnOwner(*this)) platform::CentreOnScreen(*this);
    QDialog::showEvent(event);
    // Refills the controls at each showing, so edits dropped by an earlier cancel do not reappear.
    FormActivate();
}
