/*
 * Carries the user's colouring choices between the settings store, two dialogs and the form that
 * LetterColours takes. A Load function starts from the defaults and replaces what it can read.
 * Execute gives a dialog its own working copy, which the handlers change and Show redraws; the
 * caller's structure is overwritten only when the dialog is accepted, and storing it is a separate
 * call to a Save function. Colouring turns either structure into a LetterColouring, which the
 * preview hands to ColouredWordHtml. The preview's word is handled as Windows-1252, one byte per
 * letter, and converted back to Unicode for Qt.
 */
#include "app/ColouringDialogs.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "desktop/QtCanvas.h"
#include "platform/Settings.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A stored colour is an RGB value; anything else (a system colour code, a negative number)
// is no colour a letter can take.
bool ReadColour(const platform::SettingsStore& store, const char* key, const std::string& name, platform::Color& c)
{
    if (!store.ValueExists(key, name)) return false;
    try {
        const int v = store.ReadInteger(key, name);
        // The accepted range is 0 to 16777215. On every failing path c keeps the value it came
        // with, and LoadSoundColours relies on that to keep a default.
        if (v < 0 || v > 0xFFFFFF) return false;
        c = static_cast<platform::Color>(v);
        return true;
    } catch (const platform::SettingsError&) {
        return false;
    }
}

// Only 0 and 1 count as stored flags: a 2, a missing value or one that raises SettingsError gives
// the fallback.
bool ReadFlag(const platform::SettingsStore& store, const char* key, const char* name, bool fallback)
{
    if (!store.ValueExists(key, name)) return fallback;
    try {
        const int v = store.ReadInteger(key, name);
        return v == 0 || v == 1 ? v == 1 : fallback;
    } catch (const platform::SettingsError&) {
        return fallback;
    }
}

// Called once after a group of writes: a store that reports failure becomes a SettingsError naming
// the key and the file.
void Sync(platform::SettingsStore& store, const char* key)
{
    if (!store.Sync()) {
        throw platform::SettingsError(
            platform::FormatMessage("Impossible de créer la clé %s dans le fichier \"%s\".", {key, store.Path()}));
    }
}

void Swatch(QPushButton* button, platform::Color c)
{
    QPixmap swatch(24, 16);
    swatch.fill(platform::ToQColor(c));
    button->setIcon(QIcon(swatch));
}

// Sets the caller's two button pointers through the references. The buttons belong to d at once,
// but the returned layout has no parent until the caller adds it to the dialog's own layout.
QHBoxLayout* OkCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("BoutOk"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Annuler"), d);
    cancel->setObjectName(QStringLiteral("BoutAnnuler"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return buttons;
}

QLabel* PreviewLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Apercu"));
    label->setAlignment(Qt::AlignCenter);
    // ColouredWordHtml returns markup, so the format is fixed instead of being left to Qt's
    // detection. The minimum height below keeps the dialog from shrinking when the word is empty.
    label->setTextFormat(Qt::RichText);
    label->setMinimumHeight(48);
    return label;
}

// Gives one byte per letter, which ColouredWordHtml needs because it walks the word byte by byte.
std::string PreviewWord(const QLineEdit* edit) { return platform::Utf8ToWin1252(edit->text().toStdString()); }

}  // namespace

LetterColouring SyllableColours::Colouring() const
{
    LetterColouring how;
    how.kind = oral ? LetterColouring::OralSyllables : LetterColouring::WrittenSyllables;
    how.greySilent = greySilent;
    how.grey = kSilentGrey;
    // The order matters: the syllables of a word take the entries of this list in turn.
    how.colours = {first, second};
    return how;
}

LetterColouring SoundColours::Colouring() const
{
    LetterColouring how;
    how.kind = LetterColouring::Sounds;
    how.greySilent = greySilent;
    how.grey = kSilentGrey;
    // Keeps the order of the array, where index i stands for the sound of value i + 1.
    how.colours.assign(colours.begin(), colours.end());
    return how;
}

SyllableColours LoadSyllableColours()
{
    const platform::SettingsStore& store = platform::UserSettings();
    SyllableColours c;
    // A trial copy: if "couleur1" reads well but "couleur2" is missing, read.first has already
    // changed, while c still holds both defaults.
    SyllableColours read = c;
    // The two colours are one choice: both are taken or neither.
    if (ReadColour(store, kSyllableColoursKey, "couleur1", read.first) &&
        ReadColour(store, kSyllableColoursKey, "couleur2", read.second))
        c = read;
    // The flags are read after the colours because c = read would put their defaults back. Each
    // one falls back on its own, whatever happened to the colours.
    c.oral = ReadFlag(store, kSyllableColoursKey, "orales", c.oral);
    c.greySilent = ReadFlag(store, kSyllableColoursKey, "griser", c.greySilent);
    return c;
}

void SaveSyllableColours(const SyllableColours& colours)
{
    platform::SettingsStore& store = platform::UserSettings();
    store.WriteInteger(kSyllableColoursKey, "couleur1", static_cast<int>(colours.first));
    store.WriteInteger(kSyllableColoursKey, "couleur2", static_cast<int>(colours.second));
    store.WriteInteger(kSyllableColoursKey, "orales", colours.oral ? 1 : 0);
    store.WriteInteger(kSyllableColoursKey, "griser", colours.greySilent ? 1 : 0);
    Sync(store, kSyllableColoursKey);
}

SoundColours LoadSoundColours()
{
    const platform::SettingsStore& store = platform::UserSettings();
    // Starts as the shipped palette, so the result of ReadColour can be ignored in the loop.
    // Sounds are numbered from 1 and the array from 0, hence the i + 1 there.
    SoundColours c;
    // Each sound on its own: one colour that cannot be read keeps only its own default.
    for (int i = 0; i < syllables::kSoundCount; ++i)
        ReadColour(store, kSoundColoursKey, syllables::SoundName(static_cast<syllables::Sound>(i + 1)), c.colours[static_cast<std::size_t>(i)]);
    c.greySilent = ReadFlag(store, kSoundColoursKey, "griser", c.greySilent);
    return c;
}

void SaveSoundColours(const SoundColours& colours)
{
    platform::SettingsStore& store = platform::UserSettings();
    for (int i = 0; i < syllables::kSoundCount; ++i)
        store.WriteInteger(kSoundColoursKey, syllables::SoundName(static_cast<syllables::Sound>(i + 1)),
                           static_cast<int>(colours.colours[static_cast<std::size_t>(i)]));
    // "griser" shares the key with the sounds' values, so no sound may bear that name.
    store.WriteInteger(kSoundColoursKey, "griser", colours.greySilent ? 1 : 0);
    Sync(store, kSoundColoursKey);
}

QString ColouredWordHtml(const std::string& word, const LetterColouring& how)
{
    // Positions count from 1 and the last is included, while the result is indexed from 0:
    // "tartine" asks for 1 to 7 and reads entries 0 to 6. An empty word asks for 1 to 0, skips the
    // loop and gives an empty span.
    const std::vector<std::optional<platform::Color>> colours =
        LetterColours(word, 1, static_cast<int>(word.size()), how, syllables::ProgramSyllabifier());
    QString html = QStringLiteral("<span style=\"font-size:20pt\">");
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A single byte can be converted alone because Windows-1252 has no multi-byte characters.
        // Escaping keeps a typed "<" or "&" from being taken as markup.
        const QString ch = QString::fromStdU16String(platform::Win1252ToUtf16(word.substr(i, 1))).toHtmlEscaped();
        // A letter without a colour gets no span of its own and shows in the label's text colour.
        if (colours[i]) html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(platform::ToQColor(*colours[i]).name(), ch);
        else html += ch;
    }
    return html + QStringLiteral("</span>");
}

TdlgSyllabes::TdlgSyllabes(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgsyllabes"));
    setWindowTitle(QStringLiteral("Colorier les syllabes"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Les lettres des syllabes de chaque mot prennent tour à tour ces deux couleurs ; "
                                            "surlignages, soulignements et cadres restent."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    RBEcrites = new QRadioButton(QStringLiteral("Syllabes écrites (ta-ble, é-co-le)"), this);
    RBEcrites->setObjectName(QStringLiteral("RBEcrites"));
    RBOrales = new QRadioButton(QStringLiteral("Syllabes orales (table, é-cole)"), this);
    RBOrales->setObjectName(QStringLiteral("RBOrales"));
    layout->addWidget(RBEcrites);
    layout->addWidget(RBOrales);

    auto* grid = new QGridLayout;
    BoutCouleur1 = new QPushButton(QStringLiteral("Première couleur..."), this);
    BoutCouleur1->setObjectName(QStringLiteral("BoutCouleur1"));
    BoutCouleur2 = new QPushButton(QStringLiteral("Seconde couleur..."), this);
    BoutCouleur2->setObjectName(QStringLiteral("BoutCouleur2"));
    grid->addWidget(BoutCouleur1, 0, 0);
    grid->addWidget(BoutCouleur2, 0, 1);
    layout->addLayout(grid);

    ChBGriser = new QCheckBox(QStringLiteral("Griser les lettres muettes"), this);
    ChBGriser->setObjectName(QStringLiteral("ChBGriser"));
    layout->addWidget(ChBGriser);

    auto* word = new QHBoxLayout;
    word->addWidget(new QLabel(QStringLiteral("Mot d'essai :"), this));
    EditMot = new QLineEdit(QStringLiteral("tartine"), this);
    EditMot->setObjectName(QStringLiteral("EditMot"));
    word->addWidget(EditMot);
    layout->addLayout(word);
    Apercu = PreviewLabel(this);
    layout->addWidget(Apercu);
    layout->addLayout(OkCancel(this, BoutOk, BoutAnnuler));

    // Passes a reference into colours_, so the choice lands directly in the working copy.
    connect(BoutCouleur1, &QPushButton::clicked, this, [this] { ChooseInto(colours_.first); });
    connect(BoutCouleur2, &QPushButton::clicked, this, [this] { ChooseInto(colours_.second); });
    // One connection serves both radio buttons: having the same parent, they exclude each other,
    // so choosing RBEcrites unchecks RBOrales and this runs with on false.
    connect(RBOrales, &QRadioButton::toggled, this, [this](bool on) {
        colours_.oral = on;
        Show();
    });
    connect(ChBGriser, &QCheckBox::toggled, this, [this](bool on) {
        colours_.greySilent = on;
        Show();
    });
    connect(EditMot, &QLineEdit::textChanged, this, [this] { Show(); });
}

bool TdlgSyllabes::Execute(SyllableColours& colours)
{
    // Copied before the controls are set, because setChecked can run the toggled handlers, and
    // these call Show, which would otherwise draw the colours of an earlier use.
    colours_ = colours;
    (colours.oral ? RBOrales : RBEcrites)->setChecked(true);
    ChBGriser->setChecked(colours.greySilent);
    // The handlers may have written to colours_ meanwhile; copying again makes the dialog start
    // from exactly the caller's values.
    colours_ = colours;
    // Needed even after the calls above: setChecked emits nothing when the state stays the same,
    // as with an unticked box and greySilent false, and the swatches would not be drawn.
    Show();
    // On a refusal the caller's colours are untouched, and the edits left in colours_ are replaced
    // by the next Execute.
    if (exec() != QDialog::Accepted) return false;
    colours = colours_;
    return true;
}

void TdlgSyllabes::ChooseInto(platform::Color& c)
{
    // The colour dialog works on a copy that starts at the current colour, so cancelling it
    // changes nothing and skips the redraw.
    platform::Color chosen = c;
    if (!platform::UserDialogs().ChooseColor(chosen)) return;
    c = chosen;
    Show();
}

// Redraws the swatches and the preview from colours_; it does not open the window, unlike
// QWidget::show. Whatever changes colours_ or the word must call it.
void TdlgSyllabes::Show()
{
    Swatch(BoutCouleur1, colours_.first);
    Swatch(BoutCouleur2, colours_.second);
    Apercu->setText(ColouredWordHtml(PreviewWord(EditMot), colours_.Colouring()));
}

TdlgSons::TdlgSons(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgsons"));
    setWindowTitle(QStringLiteral("Colorier les sons"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Les lettres de chaque son complexe prennent sa couleur ; les autres lettres "
                                            "gardent la leur. Cliquez sur un son pour changer sa couleur."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    static const char* const kLabels[syllables::kSoundCount] = {
        "ou", "on, om", "an, am, en, em", "in, im, ain, ein, un", "oi", "oin", "ch", "gn", "ph", "au, eau", "ai, ei",
        "eu, \xC5\x93u", "ill, il"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < syllables::kSoundCount; ++i) {
        // The same i picks the caption, the object name and the colour, so kLabels must follow the
        // order of syllables::Sound. The captions are decoded as UTF-8 because one of them holds a
        // letter written as UTF-8 bytes.
        auto* b = new QPushButton(QString::fromUtf8(kLabels[i]), this);
        b->setObjectName(QStringLiteral("BoutSon") + QString::fromLatin1(syllables::SoundName(static_cast<syllables::Sound>(i + 1))));
        BoutSons[static_cast<std::size_t>(i)] = b;
        // Three buttons to a row: "gn", at index 7, goes to row 2, column 1, both counted from 0.
        grid->addWidget(b, i / 3, i % 3);
        // i is captured by value, since the click comes long after the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, i] {
            platform::Color chosen = colours_.colours[static_cast<std::size_t>(i)];
            if (!platform::UserDialogs().ChooseColor(chosen)) return;
            colours_.colours[static_cast<std::size_t>(i)] = chosen;
            Show();
        });
    }
    layout->addLayout(grid);
    BoutOrigine = new QPushButton(QStringLiteral("Couleurs d'origine"), this);
    BoutOrigine->setObjectName(QStringLiteral("BoutOrigine"));
    layout->addWidget(BoutOrigine, 0, Qt::AlignLeft);
    connect(BoutOrigine, &QPushButton::clicked, this, [this] {
        // Restores the colours alone: greySilent stays as ticked, and "Annuler" still drops the
        // whole change.
        colours_.colours = DefaultSoundColours();
        Show();
    });

    ChBGriser = new QCheckBox(QStringLiteral("Griser les lettres muettes"), this);
    ChBGriser->setObjectName(QStringLiteral("ChBGriser"));
    layout->addWidget(ChBGriser);
    connect(ChBGriser, &QCheckBox::toggled, this, [this](bool on) {
        colours_.greySilent = on;
        Show();
    });

    auto* word = new QHBoxLayout;
    word->addWidget(new QLabel(QStringLiteral("Mot d'essai :"), this));
    EditMot = new QLineEdit(QStringLiteral("champignon"), this);
    EditMot->setObjectName(QStringLiteral("EditMot"));
    word->addWidget(EditMot);
    layout->addLayout(word);
    // Connected after the first word is set, so Show cannot run here before Apercu exists.
    connect(EditMot, &QLineEdit::textChanged, this, [this] { Show(); });
    Apercu = PreviewLabel(this);
    layout->addWidget(Apercu);
    layout->addLayout(OkCancel(this, BoutOk, BoutAnnuler));
}

bool TdlgSons::Execute(SoundColours& colours)
{
    // The copy comes before and after setting the box for the same reasons as in
    // TdlgSyllabes::Execute.
    colours_ = colours;
    ChBGriser->setChecked(colours.greySilent);
    colours_ = colours;
    Show();
    if (exec() != QDialog::Accepted) return false;
    colours = colours_;
    return true;
}

void TdlgSons::Show()
{
    // Pairs button i with colour i, which needs every entry of BoutSons to have been filled by the
    // constructor.
    for (std::size_t i = 0; i < BoutSons.size(); ++i) Swatch(BoutSons[i], colours_.colours[i]);
    Apercu->setText(ColouredWordHtml(PreviewWord(EditMot), colours_.Colouring()));
}
