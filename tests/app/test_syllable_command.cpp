// "Colorier les syllabes" in the "Edition" menu, driven offscreen with scripted colour
// dialogs: offered in preparation mode only, its dialog preset with the user's colours and
// keeping the chosen ones in the settings store, the selection or the whole text coloured,
// one "Défaire" for all, the colours saved and read back with the document, and a clear
// message when the French patterns are missing.
#include "MainWindowFixture.h"
#include "Modal.h"
#include "ScriptedDialogs.h"
#include "app/udlgsyllabes.h"
#include "platform/Hyphenation.h"
#include "platform/Settings.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using platform::Color;
using platform::MakeColor;

constexpr Color kOrange = MakeColor(255, 200, 120);
constexpr Color kGreen = MakeColor(150, 230, 150);

struct SyllableCommand : MainWindowFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;

    void SetUp() override
    {
        store = std::make_unique<platform::SettingsStore>(dir.path().toStdString() + "/qor.ini");
        platform::SetUserSettings(store.get());
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        platform::SetUserSettings(nullptr);
    }

    void Given(const std::string& text)
    {
        view().SetText(text);
        view().SetCaret(1);
        window->RefreshControls();
    }
    // Runs the command; in its dialog, clicks the colour buttons named (1, 2), then OK or
    // "Annuler".
    void Colour(std::vector<int> buttons, bool ok, TdlgSyllabes** seen = nullptr)
    {
        WhileModal([&] { window->Colorierlessyllabes1->trigger(); },
                   [&](QDialog& d) {
                       auto* dialog = qobject_cast<TdlgSyllabes*>(&d);
                       ASSERT_NE(dialog, nullptr);
                       if (seen) *seen = dialog;
                       EXPECT_EQ(dialog->windowTitle().toStdString(), "Colorier les syllabes");
                       for (int b : buttons) (b == 1 ? dialog->BoutCouleur1 : dialog->BoutCouleur2)->click();
                       (ok ? dialog->BoutOk : dialog->BoutAnnuler)->click();
                   });
    }
    const StyleEntry& At(int k) { return view().styles()[view().charStyles()[static_cast<std::size_t>(k)]]; }
    // '.' no highlight, '1' and '2' the two colours, '?' another.
    std::string Marks(Color a, Color b)
    {
        std::string s;
        for (int k = 1; k <= view().Length(); ++k) {
            const StyleEntry& e = At(k);
            s += !e.highlight ? '.' : e.color == a ? '1' : e.color == b ? '2' : '?';
        }
        return s;
    }
};

}  // namespace

TEST_F(SyllableCommand, IsOfferedInPreparationModeWhenThereIsAText)
{
    EXPECT_EQ(window->Colorierlessyllabes1->text().toStdString(), "Colorier les &syllabes");
    Given("");
    EXPECT_FALSE(window->Colorierlessyllabes1->isEnabled()) << "no text";
    Given("Le chocolat.\r");
    EXPECT_TRUE(window->Colorierlessyllabes1->isEnabled()) << "preparation mode";
    window->Modetravail1->trigger();
    EXPECT_FALSE(window->Colorierlessyllabes1->isEnabled()) << "work mode";
}

TEST_F(SyllableCommand, ColoursTheWholeTextInTheChosenColoursKeepsThemAndIsUndoneAtOnce)
{
    Given("Le chocolat fondu.\r");
    const SyllableColours defaults;
    dialogs.colors = {kOrange, kGreen};
    TdlgSyllabes* dialog = nullptr;
    Colour({1, 2}, true, &dialog);
    // The dialog opened on the defaults, with nothing stored yet.
    ASSERT_EQ(dialogs.colorPresets.size(), 2u);
    EXPECT_EQ(dialogs.colorPresets[0], defaults.first);
    EXPECT_EQ(dialogs.colorPresets[1], defaults.second);
    //                                 Le chocolat fondu.<CR>
    EXPECT_EQ(Marks(kOrange, kGreen), "11.11122111.11122..");
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "couleur1"), static_cast<int>(kOrange));
    EXPECT_EQ(store->ReadInteger(kSyllableColoursKey, "couleur2"), static_cast<int>(kGreen));
    EXPECT_TRUE(window->Dfaire1->isEnabled());

    window->Dfaire1->trigger();
    EXPECT_EQ(Marks(kOrange, kGreen), "...................") << "one undo takes every syllable back";
    EXPECT_FALSE(program.journal.CanUndo());
    window->Refaire1->trigger();
    EXPECT_EQ(Marks(kOrange, kGreen), "11.11122111.11122..");

    // The next time the dialog opens on the kept colours; "Annuler" changes nothing.
    const auto size = program.journal.Size();
    window->Dfaire1->trigger();
    Colour({1}, false);
    ASSERT_EQ(dialogs.colorPresets.size(), 3u);
    EXPECT_EQ(dialogs.colorPresets[2], kOrange);
    EXPECT_EQ(Marks(kOrange, kGreen), "...................");
    EXPECT_EQ(program.journal.Size(), size) << "a cancelled dialog records nothing";
}

TEST_F(SyllableCommand, ColoursOnlyTheSelectionCutAsItsWholeWords)
{
    Given("Le chocolat fondu.\r");
    view().SetSelStart(6);
    view().SetSelLength(9);  // "ocolat fo"
    const SyllableColours c;
    Colour({}, true);
    //                             Le chocolat fondu.<CR>
    EXPECT_EQ(Marks(c.first, c.second), ".....122111.11.....");
}

TEST_F(SyllableCommand, StoredColoursThatAreNoColoursGiveTheDefaults)
{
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
        EXPECT_EQ(got.first, defaults.first) << row.checks;
        EXPECT_EQ(got.second, defaults.second) << row.checks;
    }
    store->WriteInteger(kSyllableColoursKey, "couleur1", static_cast<int>(kOrange));
    store->WriteInteger(kSyllableColoursKey, "couleur2", static_cast<int>(kGreen));
    EXPECT_EQ(LoadSyllableColours().first, kOrange);
    EXPECT_EQ(LoadSyllableColours().second, kGreen);
}

TEST_F(SyllableCommand, TheColoursAreSavedWithTheDocumentAndReadBack)
{
    Given("Le chocolat fondu.\r");
    dialogs.colors = {kOrange, kGreen};
    Colour({1, 2}, true);
    const std::string coloured = Marks(kOrange, kGreen);
    const std::vector<std::uint8_t> chars(view().charStyles().begin(), view().charStyles().end());
    const std::vector<StyleEntry> table = view().styles();

    const std::string path = dir.path().toStdString() + "/syllabes.qor";
    dialogs.savePaths.push_back(path);
    window->Enregistrersous1->trigger();
    dialogs.answers.push_back(platform::ModalResult::Yes);  // "Vider le texte" asks first
    window->Viderletexte1->trigger();
    ASSERT_EQ(view().Length(), 0);
    // The preference changes; the document keeps its own colours.
    store->WriteInteger(kSyllableColoursKey, "couleur1", 0x123456);
    dialogs.openPaths.push_back(path);
    dialogs.answers.push_back(platform::ModalResult::No);  // the emptied text is not saved
    window->Ouvrir1->trigger();

    EXPECT_EQ(view().text(), "Le chocolat fondu.\r");
    EXPECT_EQ(Marks(kOrange, kGreen), coloured);
    EXPECT_EQ(std::vector<std::uint8_t>(view().charStyles().begin(), view().charStyles().end()), chars);
    ASSERT_EQ(view().styles().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(view().styles()[i].color, table[i].color) << i;
        EXPECT_EQ(view().styles()[i].highlight, table[i].highlight) << i;
        EXPECT_EQ(view().styles()[i].font.name, table[i].font.name) << i;
    }
}

TEST_F(SyllableCommand, WithoutTheFrenchPatternsItSaysSoAndOpensNoDialog)
{
    Given("Le chocolat.\r");
    platform::SetFrenchPatterns(nullptr);
    // Should a dialog open after all, it is closed so that the test cannot hang.
    bool dialogOpened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            d->reject();
        }
    });
    guard.start(50);
    window->Colorierlessyllabes1->trigger();
    platform::ResetFrenchPatterns();
    EXPECT_FALSE(dialogOpened);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0],
              "Les motifs de coupure des mots français sont introuvables (fichier hyph_fr.dic du paquet hyphen-fr "
              "dans /usr/share/hyphen/) : les syllabes ne peuvent pas être coloriées.");
    EXPECT_FALSE(program.journal.CanUndo());
}
