// "Colorier les syllabes" and "Colorier les sons" in the "Edition" menu, driven offscreen
// with scripted colour dialogs: offered in preparation mode only, their dialogs preset with
// the user's choices and keeping the chosen ones in the settings store, the selection or the
// whole text coloured in the letters' own colour while highlights, underlines and frames
// stay, one "Défaire" for each colouring, and the colours saved and read back with the
// document.
#include "MainWindowFixture.h"
#include "Modal.h"
#include "ScriptedDialogs.h"
#include "app/ColouringDialogs.h"
#include "desktop/QtCanvas.h"
#include "platform/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

namespace {

using platform::Color;
using platform::MakeColor;

// Orange and green serve as letter colours, yellow and violet as highlight and frame colours. The
// values all differ, so a decoration colour that ended up on the letters could not pass for an
// expected syllable colour.
constexpr Color kOrange = MakeColor(255, 140, 0);
constexpr Color kGreen = MakeColor(0, 160, 60);
constexpr Color kYellow = MakeColor(255, 255, 0);
constexpr Color kViolet = MakeColor(128, 0, 255);

// With the variable set (tools/screenshot-syllables.sh), the dialog's picture for the guide.
void SavePicture(QDialog& d, const char* variable)
{
    if (const char* path = std::getenv(variable)) d.grab().save(QString::fromLocal8Bit(path));
}

// Fixture that runs the two commands through their real dialogs and then reads the result from the
// view's style data. Character positions in its helpers count from 1. A test queues the answers to
// nested dialogs in `dialogs` before it triggers the command that asks for them.
struct SyllableCommand : MainWindowFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed first, while the temporary directory that holds its
    // file still exists.
    std::unique_ptr<platform::SettingsStore> store;

    void SetUp() override
    {
        // The settings go to a file in the temporary directory, so what one test keeps does not
        // reach the next. The store is installed before the base SetUp, so that anything the
        // window reads while it is being built already comes from it.
        store = std::make_unique<platform::SettingsStore>(dir.path().toStdString() + "/qor.ini");
        platform::SetUserSettings(store.get());
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes while the store is still installed, then the
        // global pointer is cleared before the fixture's destructor frees the store it points to.
        MainWindowFixture::TearDown();
        platform::SetUserSettings(nullptr);
    }

    // The text is put straight into the view rather than typed, so the controls are refreshed by
    // hand. The first test reads the enabled state of the commands right after this call, and
    // triggering a disabled QAction does nothing.
    void Given(const std::string& text)
    {
        view().SetText(text);
        view().SetCaret(1);
        window->RefreshControls();
    }
    // Runs "Colorier les syllabes"; in its dialog, sets the form and the greying, clicks the
    // colour buttons named (1, 2), then OK or "Annuler".
    void Colour(std::vector<int> buttons, bool ok, TdlgSyllabes** seen = nullptr, int oral = -1, int grey = -1)
    {
        // The first callback opens the dialog; the second receives it while it is open and has to
        // close it with one of its two buttons.
        WhileModal([&] { window->Colorierlessyllabes1->trigger(); },
                   [&](QDialog& d) {
                       auto* dialog = qobject_cast<TdlgSyllabes*>(&d);
                       ASSERT_NE(dialog, nullptr);
                       if (seen) *seen = dialog;
                       EXPECT_EQ(dialog->windowTitle().toStdString(), "Colorier les syllabes");
                       // For `oral` and `grey`, -1 leaves the dialog as it opened, which lets a
                       // test see the kept choices at work; 0 and 1 force the choice. Here 1 picks
                       // the oral form and 0 the written one.
                       if (oral >= 0) (oral ? dialog->RBOrales : dialog->RBEcrites)->setChecked(true);
                       if (grey >= 0) dialog->ChBGriser->setChecked(grey == 1);
                       // Clicking a colour button asks for a colour, so `dialogs.colors` needs one
                       // queued entry per button named, in the same order.
                       for (int b : buttons) (b == 1 ? dialog->BoutCouleur1 : dialog->BoutCouleur2)->click();
                       // Taken after the choices are made and before the closing click, so the
                       // picture shows the dialog as it was filled in.
                       SavePicture(d, "QOR_SYLLABLES_DIALOG_SCREENSHOT");
                       (ok ? dialog->BoutOk : dialog->BoutAnnuler)->click();
                   });
    }
    // Runs "Colorier les sons"; clicks the buttons of the sounds named, then OK.
    void ColourSounds(std::vector<syllables::Sound> sounds, bool ok, int grey = -1, QString* preview = nullptr)
    {
        WhileModal([&] { window->Colorierlessons1->trigger(); },
                   [&](QDialog& d) {
                       auto* dialog = qobject_cast<TdlgSons*>(&d);
                       ASSERT_NE(dialog, nullptr);
                       EXPECT_EQ(dialog->windowTitle().toStdString(), "Colorier les sons");
                       if (grey >= 0) dialog->ChBGriser->setChecked(grey == 1);
                       // The buttons are stored from index 0 while the values of Sound used here
                       // start at 1, hence the -1. The same shift applies wherever a sound indexes
                       // a colour array.
                       for (syllables::Sound s : sounds) dialog->BoutSons[static_cast<std::size_t>(s) - 1]->click();
                       // Read after the colour clicks and before the dialog closes, so the text
                       // already reflects the colours just picked.
                       if (preview) *preview = dialog->Apercu->text();
                       SavePicture(d, "QOR_SOUNDS_DIALOG_SCREENSHOT");
                       (ok ? dialog->BoutOk : dialog->BoutAnnuler)->click();
                   });
    }
    // Two lookups: the character's entry in charStyles() is an index into the table styles(). `k`
    // is used unshifted, so the first character's style sits at index 1 and slot 0 belongs to no
    // character that these helpers visit.
    const StyleEntry& At(int k) { return view().styles()[view().charStyles()[static_cast<std::size_t>(k)]]; }
    // Each character's letter colour: '1' and '2' the two colours, 'g' the grey of the silent
    // letters, '.' the text's own colour, '?' another.
    std::string Marks(Color a, Color b)
    {
        // The result has one mark per character, the final carriage return included, so it can be
        // laid under the text and compared by eye. The tests run in order: a colour equal to `a`
        // gives '1' even if it also equals `b`. Entry 0 of the style table stands for the text's
        // own colour.
        std::string s;
        for (int k = 1; k <= view().Length(); ++k) {
            const Color c = At(k).font.color;
            s += c == a ? '1' : c == b ? '2' : c == kSilentGrey ? 'g' : c == view().styles()[0].font.color ? '.' : '?';
        }
        return s;
    }
    // Everything of each character's style but its letters' colour.
    std::string Decorations()
    {
        // Writes out the contents of the styles, not their indexes: colouring moves characters to
        // other table entries, so the indexes change even when every decoration stays. `e.color`
        // is the decoration's colour; the letters' `e.font.color` is left out on purpose.
        std::string s;
        for (int k = 1; k <= view().Length(); ++k) {
            const StyleEntry& e = At(k);
            s += e.font.name + "/" + std::to_string(e.font.Size()) + "/" + std::to_string(e.font.style) + "/" +
                 std::to_string(e.color) + "/" + (e.highlight ? "h" : "") + (e.underline ? "u" : "") + (e.frame ? "f" : "") + " ";
        }
        return s;
    }
    // A copy, so that it stays as a snapshot while later commands change the view. Slot 0 is
    // included.
    std::vector<std::uint8_t> CharStyles() { return {view().charStyles().begin(), view().charStyles().end()}; }
    // With the variable set (tools/screenshot-syllables.sh), the document as it stands is saved
    // there through "Enregistrer sous", for the program to show.
    void KeepDocument(const char* variable)
    {
        if (const char* path = std::getenv(variable)) {
            // The path is queued before the trigger because the save dialog takes its answer from
            // there. Without the variable nothing is queued, so no stray path is left for a later
            // save.
            dialogs.savePaths.push_back(path);
            window->Enregistrersous1->trigger();
        }
    }
};

}  // namespace

TEST_F(SyllableCommand, BothCommandsAreOfferedInPreparationModeWhenThereIsAText)
{
    EXPECT_EQ(window->Colorierlessyllabes1->text().toStdString(), "Colorier les &syllabes");
    EXPECT_EQ(window->Colorierlessons1->text().toStdString(), "Colorier les so&ns");
    Given("");
    EXPECT_FALSE(window->Colorierlessyllabes1->isEnabled()) << "no text";
    EXPECT_FALSE(window->Colorierlessons1->isEnabled()) << "no text";
    Given("Le chocolat.\r");
    EXPECT_TRUE(window->Colorierlessyllabes1->isEnabled()) << "preparation mode";
    EXPECT_TRUE(window->Colorierlessons1->isEnabled()) << "preparation mode";
    window->Modetravail1->trigger();
    EXPECT_FALSE(window->Colorierlessyllabes1->isEnabled()) << "work mode";
    EXPECT_FALSE(window->Colorierlessons1->isEnabled()) << "work mode";
}

// The teacher's text: "chat" highlighted, "la souris" framed, "papillon" underlined.
TEST_F(SyllableCommand, SyllablesThenSoundsColourTheLettersKeepEveryDecorationAndAreUndoneOneByOne)
{
    Given("Le chat et la souris ont vu le papillon.\r");
    // Both ends of the range are included: 4 to 7 is "chat", 12 to 20 "la souris" with its space,
    // 32 to 39 "papillon".
    view().ApplyHighlight(4, 7, kYellow);
    view().ApplyFrame(12, 20, kViolet);
    view().ApplyUnderline(32, 39, MakeColor(255, 0, 0));
    const std::string decorations = Decorations();
    const std::vector<std::uint8_t> plain = CharStyles();
    const std::vector<StyleEntry> plainTable = view().styles();

    const SyllableColours defaults;
    dialogs.colors = {kOrange, kGreen};
    Colour({1, 2}, true);
    // The scripted dialogs note the colour each colour dialog opened on. This is an ASSERT because
    // the next lines index the list.
    ASSERT_EQ(dialogs.colorPresets.size(), 2u);
    EXPECT_EQ(dialogs.colorPresets[0], defaults.first) << "the dialog opened on the defaults";
    EXPECT_EQ(dialogs.colorPresets[1], defaults.second);
    //                                 Le chat et la souris ont vu le papillon.<CR>
    EXPECT_EQ(Marks(kOrange, kGreen), "11.1111.11.11.111222.111.11.11.11221111..");
    EXPECT_EQ(Decorations(), decorations) << "highlight, frame, underline and fonts stay";
    // Clicking OK stores the choices, and the next opening of the dialog starts from them.
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "couleur1"), static_cast<int>(kOrange));
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "couleur2"), static_cast<int>(kGreen));
    const std::vector<std::uint8_t> syllables = CharStyles();
    const std::size_t tableSize = view().styles().size();
    KeepDocument("QOR_SYLLABLES_DOCUMENT");

    // Colouring again gives the same, and makes no new entry.
    Colour({}, true);
    // No button is clicked this time, so the dialog works from the kept orange and green. Equal
    // indexes and an equal table size show that the existing entries were reused; comparing
    // colours alone would miss duplicates.
    EXPECT_EQ(CharStyles(), syllables);
    EXPECT_EQ(view().styles().size(), tableSize);

    // The sounds over the syllables: ch, ou, on, ill in their colours, the rest as it was.
    const SoundColours palette;
    const auto colour = [&](syllables::Sound s) { return palette.colours[static_cast<std::size_t>(s) - 1]; };
    ColourSounds({}, true);
    using syllables::Sound;
    // Positions counted from 1 in the sentence: "ch" of chat is 4-5, "ou" of souris 16-17, "on" of
    // ont 22-23, "ill" of papillon 35-37 and its "on" 38-39.
    const int ch = 4, ou = 16, on = 22, ill = 35, on2 = 38;
    EXPECT_EQ(At(ch).font.color, colour(Sound::CH));
    EXPECT_EQ(At(ch + 1).font.color, colour(Sound::CH));
    EXPECT_EQ(At(ch + 2).font.color, kOrange) << "the a of chat keeps its syllable's colour";
    EXPECT_EQ(At(ou).font.color, colour(Sound::OU));
    EXPECT_EQ(At(ou + 1).font.color, colour(Sound::OU));
    // Position 18 is the r of "ris", the second syllable of souris, so it keeps the second colour
    // although the "ou" just before it was recoloured.
    EXPECT_EQ(At(ou + 2).font.color, kGreen) << "ris";
    EXPECT_EQ(At(on).font.color, colour(Sound::ON));
    for (int k = ill; k < ill + 3; ++k) EXPECT_EQ(At(k).font.color, colour(Sound::ILL)) << k;
    EXPECT_EQ(At(on2).font.color, colour(Sound::ON));
    EXPECT_EQ(At(1).font.color, kOrange) << "Le";
    EXPECT_EQ(Decorations(), decorations);
    const std::vector<std::uint8_t> sounds = CharStyles();
    const std::vector<StyleEntry> soundsTable = view().styles();
    KeepDocument("QOR_SOUNDS_DOCUMENT");

    // Saved and read back the same.
    const std::string path = dir.path().toStdString() + "/syllabes.qor";
    dialogs.savePaths.push_back(path);
    window->Enregistrersous1->trigger();
    // The answers are used in order: this Yes confirms the emptying, and the No queued further
    // down declines to save the emptied text when the file is opened.
    dialogs.answers.push_back(platform::ModalResult::Yes);  // "Vider le texte" asks first
    window->Viderletexte1->trigger();
    ASSERT_EQ(view().Length(), 0);
    dialogs.openPaths.push_back(path);
    dialogs.answers.push_back(platform::ModalResult::No);  // the emptied text is not saved
    window->Ouvrir1->trigger();
    EXPECT_EQ(view().text(), "Le chat et la souris ont vu le papillon.\r");
    // Compares raw indexes, so the style table must come back in the same order as well as with
    // the same contents; the loop below then checks the entries one by one.
    EXPECT_EQ(CharStyles(), sounds);
    ASSERT_EQ(view().styles().size(), soundsTable.size());
    for (std::size_t i = 0; i < soundsTable.size(); ++i) {
        EXPECT_EQ(view().styles()[i].font.color, soundsTable[i].font.color) << i;
        EXPECT_EQ(view().styles()[i].color, soundsTable[i].color) << i;
        EXPECT_EQ(view().styles()[i].highlight, soundsTable[i].highlight) << i;
        EXPECT_EQ(view().styles()[i].underline, soundsTable[i].underline) << i;
        EXPECT_EQ(view().styles()[i].frame, soundsTable[i].frame) << i;
    }
}

TEST_F(SyllableCommand, EachColouringIsOneUndoAndOneRedo)
{
    Given("Le chat et la souris ont vu le papillon.\r");
    view().ApplyHighlight(4, 7, kYellow);
    const std::vector<std::uint8_t> plain = CharStyles();
    Colour({}, true);
    const std::vector<std::uint8_t> syllables = CharStyles();
    ColourSounds({}, true);
    const std::vector<std::uint8_t> sounds = CharStyles();
    // Makes sure each colouring really changed something; otherwise the undo checks below would
    // pass without proving anything.
    ASSERT_NE(syllables, plain);
    ASSERT_NE(sounds, syllables);

    window->Dfaire1->trigger();
    EXPECT_EQ(CharStyles(), syllables) << "one undo takes the sounds back";
    window->Dfaire1->trigger();
    EXPECT_EQ(CharStyles(), plain) << "one more the syllables";
    EXPECT_TRUE(At(4).highlight);
    window->Refaire1->trigger();
    EXPECT_EQ(CharStyles(), syllables);
    window->Refaire1->trigger();
    EXPECT_EQ(CharStyles(), sounds);

    // A cancelled dialog records nothing.
    const auto size = program.journal.Size();
    // Measured after both redos, so the size must stay as it is through two cancelled dialogs, and
    // the characters must keep the sounds' colours.
    Colour({}, false);
    ColourSounds({}, false);
    EXPECT_EQ(program.journal.Size(), size);
    EXPECT_EQ(CharStyles(), sounds);
}

TEST_F(SyllableCommand, OralSyllablesAndGreyedSilentLettersAreKeptForTheNextTime)
{
    Given("La table du chat.\r");
    const SyllableColours c;
    // The two 1s choose the oral form and the greying. In "table" the final e is silent, so t, a,
    // b, l make one syllable (1111) and the e is grey (g); in "chat" the t is grey.
    Colour({}, true, nullptr, 1, 1);
    //                     La table du chat.<CR>
    EXPECT_EQ(Marks(c.first, c.second), "11.1111g.11.111g..") << "oral: table in one; the silent e and t grey";
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "orales"), 1);
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "griser"), 1);
    // The dialog opens on the kept choices.
    bool oral = false, grey = false;
    // Opened directly rather than through Colour, because the two choices have to be read before
    // the dialog closes. It is cancelled, so this look changes nothing that was kept.
    WhileModal([&] { window->Colorierlessyllabes1->trigger(); },
               [&](QDialog& d) {
                   auto* dialog = qobject_cast<TdlgSyllabes*>(&d);
                   ASSERT_NE(dialog, nullptr);
                   oral = dialog->RBOrales->isChecked();
                   grey = dialog->ChBGriser->isChecked();
                   dialog->BoutAnnuler->click();
               });
    EXPECT_TRUE(oral);
    EXPECT_TRUE(grey);

    // Written syllables, nothing greyed: ta-ble.
    Colour({}, true, nullptr, 0, 0);
    // The explicit 0s are needed: with -1 the kept oral form and greying would apply again. Now
    // "table" is cut ta-ble (11222), and the t of "chat" takes its syllable's colour.
    EXPECT_EQ(Marks(c.first, c.second), "11.11222.11.1111..");
}

TEST_F(SyllableCommand, OnlyTheSelectionIsColouredCutAsItsWholeWords)
{
    Given("Le chocolat fondu.\r");
    view().SetSelStart(6);
    // Covers positions 6 to 14. "chocolat" is cut cho-co-lat, so the selected o takes colour 1,
    // "co" colour 2 and "lat" colour 1; "fo" takes the colour of "fon", the first syllable of its
    // word. The unselected "ch" and "ndu" stay as they were.
    view().SetSelLength(9);  // "ocolat fo"
    const SyllableColours c;
    Colour({}, true);
    //                             Le chocolat fondu.<CR>
    EXPECT_EQ(Marks(c.first, c.second), ".....122111.11.....");
}

TEST_F(SyllableCommand, TheSoundsDialogChangesOneSoundsColourAndShowsItsWord)
{
    Given("Un bonbon.\r");
    dialogs.colors = {kOrange};
    QString preview;
    ColourSounds({syllables::Sound::ON}, true, -1, &preview);
    // The preview is rich text, so a colour shows up in it by its name. CH was not clicked, so its
    // default colour is the one to look for.
    EXPECT_TRUE(preview.contains(platform::ToQColor(DefaultSoundColours()[static_cast<std::size_t>(syllables::Sound::CH) - 1]).name()))
        << "champignon shows its ch";
    // Positions 5 and 8 are the o of each "on" in "bonbon": one change of colour reaches both.
    EXPECT_EQ(At(5).font.color, kOrange);
    EXPECT_EQ(At(8).font.color, kOrange);
    EXPECT_EQ(At(4).font.color, view().styles()[0].font.color) << "b keeps its colour";
    EXPECT_EQ(At(1).font.color, DefaultSoundColours()[static_cast<std::size_t>(syllables::Sound::IN) - 1]) << "un";
    // Read back through the store, so this checks what was kept, apart from what was drawn.
    EXPECT_EQ(LoadSoundColours().colours[static_cast<std::size_t>(syllables::Sound::ON) - 1], kOrange);
    EXPECT_EQ(LoadSoundColours().colours[0], DefaultSoundColours()[0]) << "the others stay";
}

TEST_F(SyllableCommand, StoredValuesThatAreNoColoursGiveTheDefaults)
{
    // `first` and `second` are what gets stored as couleur1 and couleur2. An empty string means
    // the value is not written, "text" is stored as a string, and anything else as an integer.
    struct Row {
        std::string first, second, checks;
    };
    const SyllableColours defaults;
    const Row rows[] = {
        {"text", "255", "a string where a colour is"},
        {"-1", "255", "a negative value"},
        {"4278190085", "255", "a system colour code"},
        {"255", "", "only one of the two"},
    };
    for (const Row& row : rows) {
        // Without this a row would inherit values from the one before: the last row leaves
        // couleur2 unwritten and would find the 255 stored by the third.
        store->DeleteValue(kSyllableColoursKey, "couleur1");
        store->DeleteValue(kSyllableColoursKey, "couleur2");
        const auto write = [&](const char* name, const std::string& v) {
            if (v.empty()) return;
            if (v == "text") store->WriteString(kSyllableColoursKey, name, v);
            else store->WriteInteger(kSyllableColoursKey, name, static_cast<int>(std::stoll(v)));
        };
        write("couleur1", row.first);
        write("couleur2", row.second);
        const SyllableColours got = LoadSyllableColours();
        // The two colours stand or fall together: in the first three rows couleur2 holds 255, yet
        // it too falls back because couleur1 is unusable.
        EXPECT_EQ(got.first, defaults.first) << row.checks;
        EXPECT_EQ(got.second, defaults.second) << row.checks;
    }
    store->WriteInteger(kSyllableColoursKey, "couleur1", static_cast<int>(kOrange));
    store->WriteInteger(kSyllableColoursKey, "couleur2", static_cast<int>(kGreen));
    EXPECT_EQ(LoadSyllableColours().first, kOrange);
    EXPECT_EQ(LoadSyllableColours().second, kGreen);
    // One sound's colour that cannot be read keeps only its own default.
    store->WriteString(kSoundColoursKey, "ou", "rouge");
    // Unlike the syllable pair, the sounds are read one by one: this valid colour must survive
    // next to the unreadable "ou".
    store->WriteInteger(kSoundColoursKey, "on", static_cast<int>(kOrange));
    store->WriteInteger(kSoundColoursKey, "griser", 7);
    const SoundColours sounds = LoadSoundColours();
    EXPECT_EQ(sounds.colours[0], DefaultSoundColours()[0]);
    EXPECT_EQ(sounds.colours[1], kOrange);
    // A stored 7 reads as off, so the value is not simply taken as true for being non-zero.
    EXPECT_FALSE(sounds.greySilent) << "7 is no flag";
}
