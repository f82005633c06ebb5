/*
 * Reads and writes the pair of highlight colours in the user's settings, and lets the user change
 * them in a modal dialog. The dialog works on its own copy, colours_: the colour buttons change
 * it, the preview is redrawn from it, and Execute hands it back only on OK. The dialog itself
 * never touches the settings, so loading before Execute and saving after it are separate calls.
 */
#include "app/udlgsyllabes.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/QtCanvas.h"
#include "platform/Settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A stored colour is an RGB value; anything else (a system colour code, a negative number)
// is no colour the highlights can take.
bool ReadColour(const platform::SettingsStore& store, const char* name, platform::Color& c)
{
    if (!store.ValueExists(kSyllableColoursKey, name)) return false;
    try {
        const int v = store.ReadInteger(kSyllableColoursKey, name);
        // Both ends are accepted, 0 and 0xFFFFFF; -1 or 0x1000000 is refused, and c is then left
        // as it was.
        if (v < 0 || v > 0xFFFFFF) return false;
        c = static_cast<platform::Color>(v);
        return true;
    } catch (const platform::SettingsError&) {
        // A value that cannot be read as an integer counts as absent, so a damaged setting does
        // not stop the loading.
        return false;
    }
}

// QColor::name() gives the "#rrggbb" form that the preview's style attributes need: red 255, green
// 180, blue 180 becomes "#ffb4b4".
QString Html(platform::Color c) { return platform::ToQColor(c).name(); }

}  // namespace

SyllableColours LoadSyllableColours()
{
    const platform::SettingsStore& store = platform::UserSettings();
    SyllableColours c;
    // A scratch copy, because the first read may succeed and the second fail: with a good
    // "couleur1" and a "couleur2" of -1, read.first has changed but c still holds both defaults.
    SyllableColours read = c;
    // The two are one choice: both are taken or neither.
    if (ReadColour(store, "couleur1", read.first) && ReadColour(store, "couleur2", read.second)) c = read;
    return c;
}

void SaveSyllableColours(const SyllableColours& colours)
{
    platform::SettingsStore& store = platform::UserSettings();
    store.WriteInteger(kSyllableColoursKey, "couleur1", static_cast<int>(colours.first));
    store.WriteInteger(kSyllableColoursKey, "couleur2", static_cast<int>(colours.second));
    // Both values are written before the single Sync, whose result tells whether they reached the
    // file; a failure is raised to the caller.
    if (!store.Sync()) {
        throw platform::SettingsError(platform::FormatMessage("Impossible de créer la clé %s dans le fichier \"%s\".",
                                                              {kSyllableColoursKey, store.Path()}));
    }
}

TdlgSyllabes::TdlgSyllabes(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgsyllabes"));
    setWindowTitle(QStringLiteral("Colorier les syllabes"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Les syllabes de chaque mot sont surlignées tour à tour de ces deux couleurs."), this);
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* grid = new QGridLayout;
    BoutCouleur1 = new QPushButton(QStringLiteral("Première couleur..."), this);
    BoutCouleur1->setObjectName(QStringLiteral("BoutCouleur1"));
    BoutCouleur2 = new QPushButton(QStringLiteral("Seconde couleur..."), this);
    BoutCouleur2->setObjectName(QStringLiteral("BoutCouleur2"));
    grid->addWidget(BoutCouleur1, 0, 0);
    grid->addWidget(BoutCouleur2, 0, 1);
    layout->addLayout(grid);

    Apercu = new QLabel(this);
    Apercu->setObjectName(QStringLiteral("Apercu"));
    Apercu->setAlignment(Qt::AlignCenter);
    Apercu->setTextFormat(Qt::RichText);
    layout->addWidget(Apercu);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BoutOk = new QPushButton(QStringLiteral("OK"), this);
    BoutOk->setObjectName(QStringLiteral("BoutOk"));
    BoutOk->setDefault(true);
    BoutAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    BoutAnnuler->setObjectName(QStringLiteral("BoutAnnuler"));
    buttons->addWidget(BoutOk);
    buttons->addWidget(BoutAnnuler);
    layout->addLayout(buttons);

    // The member is passed by reference, so ChooseInto changes colours_ itself and the preview it
    // redraws shows the new choice.
    connect(BoutCouleur1, &QPushButton::clicked, this, [this] { ChooseInto(colours_.first); });
    connect(BoutCouleur2, &QPushButton::clicked, this, [this] { ChooseInto(colours_.second); });
    connect(BoutOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BoutAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

bool TdlgSyllabes::Execute(SyllableColours& colours)
{
    colours_ = colours;
    // The constructor leaves the swatches and the preview empty, so they must be filled before
    // exec; this also resets them when the same dialog is run again.
    ShowColours();
    // Escape and the close box also end in Rejected, leaving the caller's colours untouched.
    if (exec() != QDialog::Accepted) return false;
    colours = colours_;
    return true;
}

void TdlgSyllabes::ChooseInto(platform::Color& c)
{
    // The colour dialog starts from the current colour and works on a copy, so cancelling it
    // changes nothing.
    platform::Color chosen = c;
    if (!platform::UserDialogs().ChooseColor(chosen)) return;
    c = chosen;
    ShowColours();
}

void TdlgSyllabes::ShowColours()
{
    for (auto [button, colour] : {std::pair{BoutCouleur1, colours_.first}, std::pair{BoutCouleur2, colours_.second}}) {
        QPixmap swatch(24, 16);
        swatch.fill(platform::ToQColor(colour));
        button->setIcon(QIcon(swatch));
    }
    // The %1 marker stands twice and arg fills both places, so "cho" and "lat" take the first
    // colour and "co" the second, the same alternation as in a text.
    Apercu->setText(QStringLiteral("<span style=\"font-size:16pt\"><span style=\"background-color:%1\">cho</span>"
                                   "<span style=\"background-color:%2\">co</span>"
                                   "<span style=\"background-color:%1\">lat</span></span>")
                        .arg(Html(colours_.first), Html(colours_.second)));
}
