// The dialogs of "Colorier les syllabes" and "Colorier les sons", and the choices they keep.
//
// Syllables: written or oral syllables, the two colours that the syllables of each word
// take in turn, and whether the silent letters are greyed. Sounds: one colour per complex
// sound (ou, on, an, in, oi, oin, ch, gn, ph, au, ai, eu, ill; DefaultSoundColours gives the
// shipped palette) and whether the silent letters are greyed. Each dialog shows a word of
// the user's choice coloured as the text will be.
//
// The choices are the user's preference, kept in the settings store under
// kSyllableColoursKey ("couleur1", "couleur2", "orales", "griser") and kSoundColoursKey (one
// value per sound, named after it, and "griser"), never in documents. A stored value that
// is missing or cannot be read as what it stands for gives the default in its place.
#pragma once

#include "platform/Color.h"
#include "view/Syllables.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct SyllableColours {
    platform::Color first = platform::MakeColor(220, 0, 0);
    platform::Color second = platform::MakeColor(0, 80, 230);
    bool oral = false;
    bool greySilent = false;

    LetterColouring Colouring() const;
};

struct SoundColours {
    std::array<platform::Color, syllables::kSoundCount> colours = DefaultSoundColours();
    bool greySilent = false;

    LetterColouring Colouring() const;
};

inline constexpr char kSyllableColoursKey[] = "Software\\KORVAN\\Brivalte\\\\syllabes";
inline constexpr char kSoundColoursKey[] = "Software\\KORVAN\\Brivalte\\\\sons";

// The user's choices, or the defaults.
SyllableColours LoadSyllableColours();
SoundColours LoadSoundColours();
// Keep the choices as the user's preference; raise SettingsError when the settings file
// cannot be written.
void SaveSyllableColours(const SyllableColours& colours);
void SaveSoundColours(const SoundColours& colours);

// A word (Windows-1252) coloured as the text would be, as rich text for a label.
QString ColouredWordHtml(const std::string& word, const LetterColouring& how);

class TdlgSyllabes : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSyllabes(QWidget* owner);

    // Shows the dialog on colours; true and the choices when confirmed with "OK".
    bool Execute(SyllableColours& colours);

    QRadioButton* RBEcrites = nullptr;  // "Syllabes écrites (ta-ble)"
    QRadioButton* RBOrales = nullptr;   // "Syllabes orales (table)"
    QPushButton* BoutCouleur1 = nullptr;
    QPushButton* BoutCouleur2 = nullptr;
    QCheckBox* ChBGriser = nullptr;     // "Griser les lettres muettes"
    QLineEdit* EditMot = nullptr;       // the preview's word
    QLabel* Apercu = nullptr;
    QPushButton* BoutOk = nullptr;
    QPushButton* BoutAnnuler = nullptr;

private:
    void ChooseInto(platform::Color& c);
    void Show();

    SyllableColours colours_;
};

class TdlgSons : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSons(QWidget* owner);

    bool Execute(SoundColours& colours);

    // One button per sound, in the order of syllables::Sound, named "BoutSon" + the sound.
    std::array<QPushButton*, syllables::kSoundCount> BoutSons{};
    QPushButton* BoutOrigine = nullptr;  // "Couleurs d'origine"
    QCheckBox* ChBGriser = nullptr;
    QLineEdit* EditMot = nullptr;
    QLabel* Apercu = nullptr;
    QPushButton* BoutOk = nullptr;
    QPushButton* BoutAnnuler = nullptr;

private:
    void Show();

    SoundColours colours_;
};
