/*
 * Lays out ten captioned spin edits and copies values between them and the shared pauses. Two
 * lists in the same order, kRows for the settings and SpinEdits for the widgets, let one loop
 * serve each direction: ShowPauses loads the widgets, ShownPauses reads them back. The dialog
 * object is reused, so every showing reloads the widgets and drops edits left by an earlier
 * cancel.
 */
#include "app/PunctuationPauseDialog.h"

#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "desktop/StandardIcons.h"
#include "platform/Stream.h"
#include "desktop/WindowPlacement.h"
#include "store/ReadingSettingsBlocks.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <utility>

namespace {

// The settings behind the rows, top to bottom.
constexpr std::array<std::int32_t PunctuationPauses::*, 10> kRows = {
    &PunctuationPauses::pauseComma,    &PunctuationPauses::pauseSemicolon,   &PunctuationPauses::pauseColon,
    &PunctuationPauses::pauseParenthesis, &PunctuationPauses::pauseDash,     &PunctuationPauses::pauseFullStop,
    &PunctuationPauses::pauseQuestion, &PunctuationPauses::pauseExclamation, &PunctuationPauses::pauseEllipsis,
    &PunctuationPauses::pauseParagraph,
};

// Row n starts at 14 + 30n pixels: the third at 74, the tenth at 284. With a height of 24 the
// tenth ends at 308, just above the first button at 318.
constexpr int kRowTop = 14;
constexpr int kRowStep = 30;

}  // namespace

// CustomizeWindowHint drops the default title bar buttons, so only the title and the close box
// asked for remain. Everything is placed at absolute positions, hence the fixed size.
Tdlgtempoponct::Tdlgtempoponct(PunctuationPauses& pauses, std::string defaultsFilePath, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pauses_(pauses),
      defaultsFilePath_(std::move(defaultsFilePath))
{
    setObjectName(QStringLiteral("dlgtempoponct"));
    setWindowTitle(QStringLiteral("Temporisation des ponctuations"));
    setFixedSize(304, 424);
    setModal(true);

    QFont labelFont(QStringLiteral("Arial"));
    // Sized in pixels, like the rows, so that the text keeps its proportion to the 24-pixel labels
    // whatever the screen's resolution.
    labelFont.setPixelSize(16);
    labelFont.setBold(true);

    int row = 0;
    // The label and spin edit are passed as references to pointers, so each call fills the
    // dialog's own members; the captured row counter moves the next call one row down.
    auto addRow = [&](QLabel*& label, const char* labelName, const char* caption, QSpinBox*& spin,
                      const char* spinName, int max) {
        const int top = kRowTop + row * kRowStep;
        label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setFont(labelFont);
        label->setGeometry(12, top, 222, 24);
        spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(spinName));
        spin->setRange(0, max);
        spin->setGeometry(238, top, 54, 24);
        label->setBuddy(spin);
        ++row;
    };
    // These calls must keep the order of kRows: the position on screen comes from the call order,
    // while the value comes from the index in kRows and SpinEdits.
    addRow(Label1, "Label1", ", (virgule) ..............................", SpEdVirgule, "SpEdVirgule", kMaxPunctuationPause);
    addRow(Label2, "Label2", "; (point virgule) ...................", spEdPointVirg, "spEdPointVirg", kMaxPunctuationPause);
    addRow(Label3, "Label3", ": (2 points) ............................", spEd2points, "spEd2points", kMaxPunctuationPause);
    addRow(Label4, "Label4", "( ) (parenthèses) ..................", spEdParenth, "spEdParenth", kMaxPunctuationPause);
    addRow(Label5, "Label5", "- (tiret) .....................................", SpEdTiret, "SpEdTiret", kMaxPunctuationPause);
    addRow(Label6, "Label6", ". (point) ...................................", spEdPoint, "spEdPoint", kMaxPunctuationPause);
    addRow(Label7, "Label7", "? (point d'interrogation) ....", spEdPointInt, "spEdPointInt", kMaxPunctuationPause);
    addRow(Label8, "Label8", "! (point d'exclamation) .......", spEdpointexc, "spEdpointexc", kMaxPunctuationPause);
    addRow(Label9, "Label9", "… (points de suspension) .", spEdPointsSusp, "spEdPointsSusp", kMaxPunctuationPause);
    // The paragraph pause has its own upper limit, unlike the nine punctuation marks above.
    addRow(Label10, "Label10", "(Saut paragraphe) ...............", SpEdRC, "SpEdRC", kMaxParagraphPause);

    boutdefaut = new QPushButton(QStringLiteral("Paramètres d'origine"), this);
    boutdefaut->setObjectName(QStringLiteral("boutdefaut"));
    boutdefaut->setGeometry(12, 318, 280, 28);
    BoutEnregistrer = new QPushButton(QStringLiteral("Sauvegarder comme paramètres par défaut"), this);
    BoutEnregistrer->setObjectName(QStringLiteral("BoutEnregistrer"));
    BoutEnregistrer->setGeometry(12, 350, 280, 28);
    BoutOk = new QPushButton(QStringLiteral("OK"), this);
    BoutOk->setObjectName(QStringLiteral("BoutOk"));
    BoutOk->setIcon(platform::StandardIcon(QStyle::SP_DialogOkButton));
    BoutOk->setGeometry(48, 386, 96, 28);
    BoutOk->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(platform::StandardIcon(QStyle::SP_DialogCancelButton));
    BitBtn2->setGeometry(160, 386, 96, 28);

    connect(boutdefaut, &QPushButton::clicked, this, [this] { platform::Guarded([this] { boutdefautClick(); }); });
    connect(BoutEnregistrer, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BoutEnregistrerClick(); }); });
    connect(BoutOk, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BoutOkClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last, since it needs all ten spin edits made and their ranges set.
    ShowPauses();
}

// Entry i must be the widget for kRows[i]; for instance index 3 pairs spEdParenth with
// pauseParenthesis. Swapping two entries in one list alone would show and store pauses under the
// wrong captions.
std::array<QSpinBox*, 10> Tdlgtempoponct::SpinEdits() const
{
    return {SpEdVirgule, spEdPointVirg, spEd2points, spEdParenth, SpEdTiret,
            spEdPoint,   spEdPointInt,  spEdpointexc, spEdPointsSusp, SpEdRC};
}

void Tdlgtempoponct::FormActivate() { ShowPauses(); }

void Tdlgtempoponct::boutdefautClick()
{
    // ResetPauses touches only the settings, so the widgets are reloaded afterwards.
    ResetPauses();
    ShowPauses();
}

void Tdlgtempoponct::BoutEnregistrerClick()
{
    // The pauses change only once the file holds them.
    const PunctuationPauses taken = ShownPauses();
    // The block is built in memory first, so the file is replaced in one call with complete
    // contents.
    platform::MemoryStream s;
    WritePausesBlock(s, taken);
    platform::SaveFileReplacing(defaultsFilePath_, s.Data());
    pauses_ = taken;
    accept();
}

void Tdlgtempoponct::BoutOkClick()
{
    TakePauses();
    accept();
}

// The default values live in PunctuationPauses itself; a changed default there needs no change
// here.
void Tdlgtempoponct::ResetPauses() { pauses_ = PunctuationPauses{}; }

void Tdlgtempoponct::ShowPauses()
{
    const std::array<QSpinBox*, 10> spins = SpinEdits();
    for (std::size_t i = 0; i < kRows.size(); ++i) spins[i]->setValue(pauses_.*kRows[i]);
}

void Tdlgtempoponct::TakePauses() { pauses_ = ShownPauses(); }

// Reads the widgets without touching pauses_, which lets the save write the values before adopting
// them.
PunctuationPauses Tdlgtempoponct::ShownPauses() const
{
    PunctuationPauses shown;
    const std::array<QSpinBox*, 10> spins = SpinEdits();
    for (std::size_t i = 0; i < kRows.size(); ++i) shown.*kRows[i] = spins[i]->value();
    return shown;
}

void Tdlgtempoponct::showEvent(QShowEvent* event)
{
    // Centred on the window that owns it, wherever that window is.
    if (!platform::CentreOnOwner(*this)) platform::CentreOnScreen(*this);
    QDialog::showEvent(event);
    // The constructor's load is not enough: the pauses may have changed since, and a cancelled
    // dialog still holds its edits.
    FormActivate();
}
