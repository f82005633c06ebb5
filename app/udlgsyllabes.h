// The syllables' dialog of "Colorier les syllabes": the two highlight colours that the
// syllables of each word take in turn, each chosen in the colour dialog, and a word coloured
// with them. The colours are the user's preference, kept in the settings store under
// kSyllableColoursKey ("couleur1", "couleur2"), never in documents; without a stored
// preference (or with one that cannot be read as colours) the dialog opens on the defaults.
#pragma once

#include "platform/Color.h"

#include <QDialog>

class QLabel;
class QPushButton;

struct SyllableColours {
    platform::Color first = platform::MakeColor(255, 180, 180);
    platform::Color second = platform::MakeColor(168, 200, 255);
};

inline constexpr char kSyllableColoursKey[] = "Software\\KORVAN\\Brivalte\\\\syllabes";

// The user's colours, or the defaults.
SyllableColours LoadSyllableColours();
// Keeps the colours as the user's preference; raises SettingsError when the settings file
// cannot be written.
void SaveSyllableColours(const SyllableColours& colours);

class TdlgSyllabes : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSyllabes(QWidget* owner);

    // Shows the dialog on colours; true and the chosen colours when confirmed with "OK".
    bool Execute(SyllableColours& colours);

    QLabel* Label1 = nullptr;
    QPushButton* BoutCouleur1 = nullptr;
    QPushButton* BoutCouleur2 = nullptr;
    QLabel* Apercu = nullptr;  // "chocolat" in its three syllables
    QPushButton* BoutOk = nullptr;
    QPushButton* BoutAnnuler = nullptr;

private:
    void ChooseInto(platform::Color& c);
    void ShowColours();

    SyllableColours colours_;
};
