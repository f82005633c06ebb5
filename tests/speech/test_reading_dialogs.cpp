// The reading-settings dialogs, offscreen, on settings of the test's own: the punctuation
// pauses, the work-mode options and the vocalisation prompt. Their default files go to a
// folder of the test; the colour dialog and the error report are scripted.
#include "platform/Color.h"
#include "platform/SafeFile.h"
#include "platform/Win1252.h"
#include "speech/ReadingSettings.h"
#include "platform/Settings.h"
#include "speech/SavedSpeechSettings.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"

#include "ByteImages.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Captions and object names are compared as UTF-8 std::string, so they can be set against the
// plain literals of the tests.
std::string Utf8(const QString& s) { return s.toStdString(); }

// A file that cannot be opened gives an empty result, the same as an empty file. Tests that need
// to know whether a file is there ask fs::exists instead.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps the bytes as given, and opening for output drops what the file held before.
// The stream closes on return, so a dialog that saves afterwards finds the file complete.
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit value, little-endian.
Bytes Le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// The ways a default file can fail to be written, for a test folder.
struct Unwritable {
    // The path handed to a dialog as its default file, and the text that SCOPED_TRACE shows when a
    // check fails for it.
    std::string path;
    const char* what;
};

// Neither case depends on permission bits. Calling it again for the same folder is harmless,
// because create_directory on an existing folder only returns false.
std::vector<Unwritable> UnwritablePaths(const QTemporaryDir& dir)
{
    const std::string base = dir.path().toStdString();
    // The folder has to exist: without it the second path would be an ordinary new file name, and
    // the save that is meant to fail would succeed. The folder "absent" of the first path is left
    // uncreated.
    fs::create_directory(base + "/dossier");
    return {
        {base + "/absent/defaut.par", "its folder does not exist"},
        {base + "/dossier", "it names a folder"},
    };
}

// The dialog's centre is its owner's, wherever the owner is; within the width of a window
// frame, which the window system may add only once the dialog shows.
void ExpectCentredOn(const QWidget& dialog, const QWidget& owner)
{
    // Both centres are taken from the frame geometry, so a title bar on either window counts
    // towards its centre.
    const QPoint d = dialog.frameGeometry().center() - owner.frameGeometry().center();
    // The left and top widths of the dialog's frame. The right and bottom margins are not used
    // below and stay 0.
    const QMargins frame(dialog.geometry().left() - dialog.frameGeometry().left(),
                         dialog.geometry().top() - dialog.frameGeometry().top(), 0, 0);
    // The extra pixel covers the rounding of a centre to whole pixels. Without a frame the
    // tolerance is 1 both ways; with a frame of 4 at the left and 24 at the top it would be 5
    // across and 25 down.
    EXPECT_LE(std::abs(d.x()), frame.left() + 1) << d.x();
    EXPECT_LE(std::abs(d.y()), frame.top() + 1) << d.y();
}

// Clicks a check box on its indicator: the middle of a wide box may lie past its caption.
void ClickBox(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// --- Punctuation pauses ---------------------------------------------------------------------

class PunctuationPausesDialogTest : public ::testing::Test {
protected:
    // The ten spin edits from top to bottom of the form. Values and Pauses use the same order, so
    // index i means the same setting in each of them; a change to one list has to be made in the
    // others.
    static std::array<QSpinBox*, 10> Spins(const Tdlgtempoponct& d)
    {
        return {d.SpEdVirgule, d.spEdPointVirg, d.spEd2points,  d.spEdParenth,    d.SpEdTiret,
                d.spEdPoint,   d.spEdPointInt,  d.spEdpointexc, d.spEdPointsSusp, d.SpEdRC};
    }
    // Takes the dialog as an argument so that a test can also read a dialog it built itself, such
    // as one with an owner.
    static std::vector<int> Shown(const Tdlgtempoponct& d)
    {
        std::vector<int> v;
        for (const QSpinBox* s : Spins(d)) v.push_back(s->value());
        return v;
    }
    std::vector<int> Shown() const { return Shown(dialog); }
    // Changes the spin edits of the fixture's dialog, not the settings. The values go in by
    // position, and at most ten may be given, as the index is not checked. QSpinBox clamps a value
    // outside its range.
    void Enter(const std::vector<int>& values)
    {
        const std::array<QSpinBox*, 10> spins = Spins(dialog);
        for (std::size_t i = 0; i < values.size(); ++i) spins[i]->setValue(values[i]);
    }
    // The settings as a list in the order of Spins, so that a failed comparison shows the ten
    // numbers.
    static std::vector<int> Values(const PunctuationPauses& p)
    {
        return {p.pauseComma,    p.pauseSemicolon,   p.pauseColon,    p.pauseParenthesis, p.pauseDash,
                p.pauseFullStop, p.pauseQuestion,    p.pauseExclamation, p.pauseEllipsis, p.pauseParagraph};
    }
    // The inverse of Values. It fills the struct by position and reads v[0] to v[9] unchecked, so
    // v must hold at least ten values.
    static PunctuationPauses Pauses(const std::vector<int>& v)
    {
        return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    }

    // The order of these members matters. The path is built from the folder, and the dialog needs
    // the pauses and the path at construction. Destruction runs the other way: the dialog goes
    // first and the folder is removed last.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    PunctuationPauses pauses;
    std::string defaultsPath = dir.path().toStdString() + "/tempoponct.par";
    // The dialog works on the fixture's own pauses: a test assigns to them while the dialog is
    // hidden and the next show() displays the new values.
    Tdlgtempoponct dialog{pauses, defaultsPath};
};

TEST_F(PunctuationPausesDialogTest, TheFormShowsTenBoldRowsAndItsButtons)
{
    EXPECT_EQ(Utf8(dialog.windowTitle()), "Temporisation des ponctuations");
    EXPECT_EQ(dialog.size(), QSize(304, 424));

    struct Row {
        QLabel* label;
        const char* caption;
        QSpinBox* spin;
        const char* spinName;
        // The upper end of the spin edit's range: 8 for the nine punctuation marks and 14 for the
        // paragraph break. The lower end is 0 for all ten.
        int max;
    };
    const Row rows[] = {
        {dialog.Label1, ", (virgule) ..............................", dialog.SpEdVirgule, "SpEdVirgule", 8},
        {dialog.Label2, "; (point virgule) ...................", dialog.spEdPointVirg, "spEdPointVirg", 8},
        {dialog.Label3, ": (2 points) ............................", dialog.spEd2points, "spEd2points", 8},
        {dialog.Label4, "( ) (parenthèses) ..................", dialog.spEdParenth, "spEdParenth", 8},
        {dialog.Label5, "- (tiret) .....................................", dialog.SpEdTiret, "SpEdTiret", 8},
        {dialog.Label6, ". (point) ...................................", dialog.spEdPoint, "spEdPoint", 8},
        {dialog.Label7, "? (point d'interrogation) ....", dialog.spEdPointInt, "spEdPointInt", 8},
        {dialog.Label8, "! (point d'exclamation) .......", dialog.spEdpointexc, "spEdpointexc", 8},
        {dialog.Label9, "… (points de suspension) .", dialog.spEdPointsSusp, "spEdPointsSusp", 8},
        {dialog.Label10, "(Saut paragraphe) ...............", dialog.SpEdRC, "SpEdRC", 14},
    };
    // The bottom of the row above, 0 for the first row. After the loop it holds the bottom of the
    // last caption, and the buttons are checked against it.
    int previousBottom = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spinName);
        EXPECT_EQ(Utf8(r.label->text()), r.caption);
        EXPECT_EQ(Utf8(r.spin->objectName()), r.spinName);
        EXPECT_EQ(r.spin->minimum(), 0);
        EXPECT_EQ(r.spin->maximum(), r.max);
        EXPECT_EQ(r.label->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(r.label->font().pixelSize(), 16);
        EXPECT_TRUE(r.label->font().bold());
        // The caption shows in full, beside its spin edit, below the row above.
        EXPECT_GE(r.label->width(), r.label->fontMetrics().horizontalAdvance(r.label->text()));
        // QRect::right() is the last pixel inside the rectangle, so a caption that satisfies this
        // ends before or on the first pixel column of its spin edit.
        EXPECT_LE(r.label->geometry().right(), r.spin->geometry().left());
        EXPECT_LE(r.spin->geometry().right(), dialog.width());
        EXPECT_GE(r.label->geometry().top(), previousBottom);
        previousBottom = r.label->geometry().bottom();
    }

    struct Button {
        QPushButton* button;
        const char* name;
        const char* caption;
    };
    for (const Button& b : {Button{dialog.boutdefaut, "boutdefaut", "Paramètres d'origine"},
                            Button{dialog.BoutEnregistrer, "BoutEnregistrer", "Sauvegarder comme paramètres par défaut"},
                            Button{dialog.BoutOk, "BoutOk", "OK"}, Button{dialog.BitBtn2, "BitBtn2", "Annuler"}}) {
        EXPECT_EQ(Utf8(b.button->objectName()), b.name);
        EXPECT_EQ(Utf8(b.button->text()), b.caption);
        EXPECT_GE(b.button->geometry().top(), previousBottom) << b.name;
        EXPECT_LE(b.button->geometry().bottom(), dialog.height()) << b.name;
        // The size hint depends on the caption and the font, so a button narrower than its hint
        // would not show the whole text.
        EXPECT_GE(b.button->width(), b.button->sizeHint().width()) << b.name << ": caption cut";
    }
    // The default button is the one that Enter presses, which the keyboard part of the OK test
    // relies on.
    EXPECT_TRUE(dialog.BoutOk->isDefault());
}

TEST_F(PunctuationPausesDialogTest, FirstActivationShowsTheOriginalPausesAndEveryActivationShowsTheSettings)
{
    QWidget owner;
    // Without a frame this owner's centre is (479, 339), so a dialog of 304 by 424 should open
    // near (328, 128).
    owner.setGeometry(130, 90, 700, 500);
    owner.show();
    Tdlgtempoponct owned(pauses, defaultsPath, &owner);
    owned.show();
    // These are the values of a default-constructed PunctuationPauses, in the order of Spins.
    EXPECT_EQ(Shown(owned), (std::vector<int>{2, 3, 3, 4, 4, 6, 6, 6, 6, 10}));
    ExpectCentredOn(owned, owner);
    owned.hide();

    // A document opened meanwhile brought its own pauses; spin edits left changed by a cancel
    // do not survive the next activation.
    dialog.show();
    // Each of these differs from the original pause in its row, so a value that leaked into the
    // settings or into the next activation would show.
    Enter({8, 8, 8, 8, 8, 8, 8, 8, 8, 14});
    dialog.BitBtn2->click();
    EXPECT_EQ(pauses, PunctuationPauses{});
    // The settings change behind the hidden dialog. The values lie inside the ranges, so what
    // show() displays must equal them without clamping.
    pauses = Pauses({1, 2, 3, 4, 5, 6, 7, 8, 0, 12});
    dialog.show();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 12}));
}

TEST_F(PunctuationPausesDialogTest, OriginalPausesApplyAtOnceSoACancelKeepsThem)
{
    // None of the ten equals the original pause of its row, so a row that the reset missed would
    // be noticed.
    pauses = Pauses({0, 1, 2, 3, 5, 7, 8, 1, 2, 13});
    dialog.show();
    dialog.boutdefaut->click();
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 3, 4, 4, 6, 6, 6, 6, 10}));
    EXPECT_EQ(pauses, PunctuationPauses{}) << "the reset changes the settings, not only the dialog";
    // Cancel discards what is in the spin edits, but the reset has already written to the
    // settings, so the pauses of before the reset do not come back.
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(pauses, PunctuationPauses{});
    // The reset button changes the settings in memory and writes no default file.
    EXPECT_FALSE(fs::exists(defaultsPath));
}

TEST_F(PunctuationPausesDialogTest, OkTakesTheSpinEditsAndCancelLeavesTheSettings)
{
    dialog.show();
    Enter({1, 1, 2, 2, 3, 3, 4, 4, 5, 11});
    dialog.BitBtn2->click();
    EXPECT_EQ(pauses, PunctuationPauses{});

    // Showing the dialog again reloads the spin edits from the settings, so the values have to be
    // entered a second time.
    dialog.show();
    Enter({1, 1, 2, 2, 3, 3, 4, 4, 5, 11});
    dialog.BoutOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Values(pauses), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 11}));
    EXPECT_FALSE(fs::exists(defaultsPath)) << "OK alone saves no defaults";

    // The keyboard: a value typed, then Enter, is OK; Escape is cancel.
    dialog.show();
    dialog.SpEdVirgule->setFocus();
    // The field holds 1 from the OK above. Without the selection the typed 7 would join it as 17
    // or 71, which the range 0 to 8 refuses.
    dialog.SpEdVirgule->selectAll();
    QTest::keyClicks(dialog.SpEdVirgule, "7");
    // The key is sent to the spin edit, not to the button: the spin edit has to take over the
    // typed text and let Enter pass on to the default button.
    QTest::keyClick(dialog.SpEdVirgule, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pauses.pauseComma, 7);
    dialog.show();
    dialog.SpEdRC->setValue(0);
    QTest::keyClick(dialog.SpEdRC, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The 11 comes from the OK further up. The 0 set just before Escape must not reach the
    // settings.
    EXPECT_EQ(pauses.pauseParagraph, 11);
}

TEST_F(PunctuationPausesDialogTest, StoredValuesOutsideTheRangesShowClampedAndOkStoresThem)
{
    struct Case {
        int stored;
        int shown;
        const char* what;
    };
    // One row per setting, top to bottom.
    const Case rows[] = {
        {-1, 0, "just below the range"},
        {9, 8, "just above 0..8"},
        {8, 8, "the top of 0..8 itself"},
        {0, 0, "the bottom itself"},
        {1000, 8, "far above"},
        {INT_MIN, 0, "the lowest stored value"},
        {INT_MAX, 8, "the highest stored value"},
        {7, 7, "inside the range"},
        {-50, 0, "far below"},
        {15, 14, "just above the paragraph's 0..14"},
    };
    std::vector<int> stored, shown;
    for (const Case& c : rows) {
        stored.push_back(c.stored);
        shown.push_back(c.shown);
    }
    pauses = Pauses(stored);
    dialog.show();
    const std::vector<int> onScreen = Shown();
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(onScreen[i], rows[i].shown) << "row " << i << ": " << rows[i].what;
    // Clamping takes place in the spin edits alone. Opening the dialog, or opening and cancelling
    // it, must leave a stored 1000 as 1000.
    EXPECT_EQ(Values(pauses), stored) << "showing changes nothing";
    // OK copies the ten spin edits back although nothing was typed, so the stored 1000 becomes 8
    // and the -50 becomes 0.
    dialog.BoutOk->click();
    EXPECT_EQ(Values(pauses), shown);
}

TEST_F(PunctuationPausesDialogTest, SavingAsDefaultsWritesThePauseBlockTakesThePausesAndCloses)
{
    // The new block takes 2 + 10 × 4 = 42 bytes. Written over the old file without truncation, it
    // would leave 58 bytes of 0xAB behind it, and the comparison would fail.
    WriteAll(defaultsPath, Bytes(100, 0xAB));  // an older, longer file is replaced whole
    dialog.show();
    // Ten values that differ from row to row or alternate between low and high, so that two fields
    // written in the wrong order change the bytes.
    Enter({0, 8, 1, 7, 2, 6, 3, 5, 4, 14});
    dialog.BoutEnregistrer->click();
    // The expected block is a 16-bit zero followed by the ten pauses as 32-bit numbers, in the
    // order of the rows on the form.
    EXPECT_EQ(ReadAll(defaultsPath), Cat({Le16(0), Le32(0), Le32(8), Le32(1), Le32(7), Le32(2), Le32(6), Le32(3),
                                          Le32(5), Le32(4), Le32(14)}));
    EXPECT_EQ(Values(pauses), (std::vector<int>{0, 8, 1, 7, 2, 6, 3, 5, 4, 14}));
    // Saving as defaults also does the work of OK: it takes the spin edits into the settings and
    // closes the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PunctuationPausesDialogTest, ASaveThatFailsReportsTheFileErrorAndChangesNothing)
{
    for (const Unwritable& u : UnwritablePaths(dir)) {
        SCOPED_TRACE(u.what);
        dialogs.errors.clear();
        const PunctuationPauses before = Pauses({1, 2, 3, 4, 5, 6, 7, 8, 0, 9});
        pauses = before;
        // A dialog of its own for each path, because the path is given to the constructor. It
        // shares the fixture's pauses.
        Tdlgtempoponct failing(pauses, u.path);
        failing.show();
        failing.SpEdVirgule->setValue(5);
        failing.SpEdRC->setValue(14);
        failing.BoutEnregistrer->click();
        // An ASSERT, because errors[0] is read next and must exist.
        ASSERT_EQ(dialogs.errors.size(), 1u);
        // A search from position 0 that returns 0 means "starts with". The text after the file
        // name is left open, as it may differ between systems.
        EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + u.path + "\". ", 0), 0u) << dialogs.errors[0];
        EXPECT_EQ(pauses, before) << "the pauses change only with the file";
        EXPECT_TRUE(failing.isVisible()) << "the dialog stays open";
        EXPECT_EQ(failing.SpEdVirgule->value(), 5) << "what was entered is still there";
        // Holds in both cases: no file has appeared in the missing folder, and the path that names
        // a folder still does.
        EXPECT_FALSE(fs::is_regular_file(u.path));
        // Cancelling then keeps the settings as they were.
        failing.BitBtn2->click();
        EXPECT_EQ(pauses, before);
    }
}

// --- Work-mode options ----------------------------------------------------------------------

// The enabled states that UpdateOptionControls decides, in its order.
struct Enabled {
    // The tables of the tests fill these by position, and EnabledStates returns them in the same
    // order. A reordering here has to be repeated in both.
    bool rewrite, tempoBar, tempoLabel, speechButton, scanColour, suspendColour, lastWord, occultation;
    friend bool operator==(const Enabled&, const Enabled&) = default;
    // GoogleTest finds this function by argument-dependent lookup and prints the names with their
    // states, where it would otherwise print raw bytes.
    friend void PrintTo(const Enabled& e, std::ostream* os)
    {
        *os << "rewrite " << e.rewrite << ", tempo bar " << e.tempoBar << ", its label " << e.tempoLabel
            << ", speech button " << e.speechButton << ", scan colour " << e.scanColour << ", suspend colour "
            << e.suspendColour << ", last word " << e.lastWord << ", occultation " << e.occultation;
    }
};

// A colour dialog free to leave anything in the colour it was given when it is cancelled:
// only a confirmed answer may reach a shape.
class CancelScribblingDialogs : public ScriptedDialogs {
public:
    // A confirmed answer passes through from the scripted base class. On a cancel the caller's
    // colour is overwritten with (1, 2, 3), so a dialog that copied the colour without looking at
    // the result would fail the cancelled cases.
    bool ChooseColor(platform::Color& c) override
    {
        if (ScriptedDialogs::ChooseColor(c)) return true;
        c = platform::MakeColor(1, 2, 3);
        return false;
    }
};

class WorkOptionsDialogTest : public ::testing::Test {
protected:
    // A hidden widget still keeps its enabled state, so the occultation bar can be checked here
    // although the dialog does not show it.
    Enabled EnabledStates() const
    {
        return {dialog.Chbreecriture->isEnabled(),   dialog.SBTemporisation->isEnabled(), dialog.Label2->isEnabled(),
                dialog.BoutSynthese->isEnabled(),    dialog.boutcoulbalayage->isEnabled(),
                dialog.boutCoulSuspension->isEnabled(), dialog.Chbsurldrnmot->isEnabled(), dialog.TBoccultation->isEnabled()};
    }

    // As in the other fixture, what the dialog depends on is declared before it: it is built last
    // and destroyed first, while the folder, the options and the scripted dialogs still exist.
    QTemporaryDir dir;
    CancelScribblingDialogs dialogs;
    WorkOptions options;
    std::string defaultsPath = dir.path().toStdString() + "/optionsqor.opt";
    // Counts the calls of the callback given to the dialog below, which stands in for the speech
    // settings dialog.
    int speechDialogShown = 0;
    Tdlgoptions dialog{options, defaultsPath, [this] { ++speechDialogShown; }};
};

TEST_F(WorkOptionsDialogTest, WithoutAnOptionsFileTheDialogOpensOnTheDefaults)
{
    QWidget owner;
    owner.setGeometry(60, 40, 900, 640);
    owner.show();
    // The null argument takes the place of the speech dialog callback, which this test never
    // triggers.
    Tdlgoptions owned(options, defaultsPath, nullptr, &owner);
    owned.show();
    ExpectCentredOn(owned, owner);
    EXPECT_EQ(Utf8(owned.windowTitle()), "Options du Mode travail");
    EXPECT_EQ(owned.size(), QSize(636, 347));

    EXPECT_TRUE(owned.RBBalayage->isChecked());
    EXPECT_FALSE(owned.RBBrivalte->isChecked());
    EXPECT_TRUE(owned.CHBVocalisation->isChecked());
    EXPECT_EQ(owned.SBTemporisation->value(), 20);
    EXPECT_EQ(owned.SpEdPause->value(), 1);
    EXPECT_EQ(owned.RectCoulBalayage->BrushColor(), platform::MakeColor(0, 255, 255));
    EXPECT_EQ(owned.RectCoulSuspension->BrushColor(), platform::MakeColor(255, 255, 0));
    EXPECT_FALSE(owned.Chbreecriture->isChecked());
    EXPECT_FALSE(owned.Chbsurldrnmot->isChecked());
    EXPECT_FALSE(owned.ChBEnreg->isChecked());
    // Speech is on by default, and the time bar applies only to scanning without speech, so the
    // bar and its label start disabled.
    EXPECT_FALSE(owned.SBTemporisation->isEnabled());
    EXPECT_FALSE(owned.Label2->isEnabled());
    EXPECT_TRUE(owned.BoutSynthese->isEnabled());
    EXPECT_TRUE(owned.boutcoulbalayage->isEnabled());
    EXPECT_TRUE(owned.boutCoulSuspension->isEnabled());

    // The reading mode and the occultation are not offered.
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{owned.RBBalayage, owned.RBBrivalte, owned.Label1,
                                                                      owned.TBoccultation}) {
        EXPECT_FALSE(hidden->isVisible()) << Utf8(hidden->objectName());
    }

    // The caption is stored as text because QWidget has no text(): buttons and labels each bring
    // their own.
    struct Control {
        const QWidget* widget;
        const char* name;
        QString caption;
    };
    const Control controls[] = {
        {owned.RBBalayage, "RBBalayage", owned.RBBalayage->text()},
        {owned.RBBrivalte, "RBBrivalte", owned.RBBrivalte->text()},
        {owned.CHBVocalisation, "CHBVocalisation", owned.CHBVocalisation->text()},
        {owned.Label2, "Label2", owned.Label2->text()},
        {owned.Label3, "Label3", owned.Label3->text()},
        {owned.boutcoulbalayage, "boutcoulbalayage", owned.boutcoulbalayage->text()},
        {owned.boutCoulSuspension, "boutCoulSuspension", owned.boutCoulSuspension->text()},
        {owned.Chbreecriture, "Chbreecriture", owned.Chbreecriture->text()},
        {owned.Chbsurldrnmot, "Chbsurldrnmot", owned.Chbsurldrnmot->text()},
        {owned.Label1, "Label1", owned.Label1->text()},
        {owned.BoutSynthese, "BoutSynthese", owned.BoutSynthese->text()},
        {owned.ChBEnreg, "ChBEnreg", owned.ChBEnreg->text()},
        {owned.BoutOk, "BoutOk", owned.BoutOk->text()},
        {owned.BitBtn2, "BitBtn2", owned.BitBtn2->text()},
    };
    // The captions are matched to the controls by index, so both lists need the same length and
    // order. The comparison is exact, including the space at the end of "Brivalte ".
    const char* const captions[] = {"Balayage", "Brivalte ", "Vocalisation",
                                    "Temporisation du balayage (si non vocalisation) :", "Unité de pause de vocalisation",
                                    "couleur balayage :", "couleur suspension balayage :", "réécriture du texte",
                                    "Surlignage du dernier mot lu", "occultation :", "Options synthèse vocale",
                                    "Enregistrer comme options par défaut", "OK", "Annuler"};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Control& c = controls[i];
        EXPECT_EQ(Utf8(c.widget->objectName()), c.name);
        EXPECT_EQ(Utf8(c.caption), captions[i]) << c.name;
        // Inside the dialog, wide enough for its caption.
        EXPECT_TRUE(QRect(QPoint(0, 0), owned.size()).contains(c.widget->geometry())) << c.name;
        EXPECT_GE(c.widget->width(), c.widget->sizeHint().width()) << c.name << ": caption cut";
    }
    EXPECT_EQ(Utf8(owned.SBTemporisation->objectName()), "SBTemporisation");
    EXPECT_EQ(owned.SBTemporisation->minimum(), 0);
    // The range 0 to 40 and the page step of 2 are the numbers behind the tempo cases further
    // down.
    EXPECT_EQ(owned.SBTemporisation->maximum(), 40);
    EXPECT_EQ(owned.SBTemporisation->pageStep(), 2);
    EXPECT_EQ(Utf8(owned.SpEdPause->objectName()), "SpEdPause");
    EXPECT_EQ(owned.SpEdPause->minimum(), 1);
    EXPECT_EQ(owned.SpEdPause->maximum(), 10);
    EXPECT_EQ(owned.TBoccultation->minimum(), 0);
    EXPECT_EQ(owned.TBoccultation->maximum(), 20);
    EXPECT_TRUE(owned.BoutOk->isDefault());
}

TEST_F(WorkOptionsDialogTest, ActivationEnablesTheControlsFromTheModeAndTheBoxes)
{
    constexpr bool T = true, F = false;
    struct Case {
        std::uint8_t readingMode;
        bool vocalisation, rewrite, lastWord;
        Enabled enabled;  // rewrite, tempo bar, its label, speech button, scan colour, suspend colour, last word, occultation
        const char* what;
    };
    // The rows follow these rules. Rewriting and the stop colour need a mode other than 1, the
    // occultation needs mode 1. The label is on without speech, the bar too if the mode is not 1,
    // and the speech button is on with speech. The last word follows the rewriting box. Outside
    // mode 1 both colours go off when rewriting is checked without the last word.
    const Case cases[] = {
        {0, T, F, F, {T, F, F, T, T, T, F, F}, "the defaults: scanning with speech"},
        {0, F, F, F, {T, T, T, F, T, T, F, F}, "no speech: the time bar instead of the speech options"},
        {0, T, T, F, {T, F, F, T, F, F, T, F}, "rewriting without the last word: no colour to choose"},
        {0, T, T, T, {T, F, F, T, T, T, T, F}, "rewriting with the last word: both colours again"},
        {0, T, F, T, {T, F, F, T, T, T, F, F}, "the last word kept checked while rewriting is off"},
        {0, F, T, T, {T, T, T, F, T, T, T, F}, "no speech while rewriting with the last word"},
        {1, T, F, F, {F, F, F, T, T, F, F, T}, "pointer reading: its colour, no stop points, the occultation"},
        {1, F, F, F, {F, F, T, F, T, F, F, T}, "pointer reading without speech has no time bar, its label is on"},
        {1, T, T, F, {F, F, F, T, T, F, T, T}, "pointer reading keeps the colour even when rewriting is checked"},
        {2, T, T, F, {T, F, F, T, F, F, T, F}, "a reading mode other than 1 is scanning"},
    };
    // The options are set before show(), since the dialog reads them when it is activated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.readingMode = c.readingMode;
        options.vocalisation = c.vocalisation;
        options.rewriteText = c.rewrite;
        options.highlightLastWord = c.lastWord;
        dialog.show();
        EXPECT_EQ(dialog.RBBrivalte->isChecked(), c.readingMode == 1);
        EXPECT_EQ(dialog.RBBalayage->isChecked(), c.readingMode != 1);
        EXPECT_EQ(dialog.CHBVocalisation->isChecked(), c.vocalisation);
        EXPECT_EQ(dialog.Chbreecriture->isChecked(), c.rewrite);
        EXPECT_EQ(dialog.Chbsurldrnmot->isChecked(), c.lastWord);
        EXPECT_EQ(EnabledStates(), c.enabled);
        // Hiding makes the next show() a new activation; on a dialog already visible it would do
        // nothing and the next case would see the old controls.
        dialog.hide();
    }
}

TEST_F(WorkOptionsDialogTest, ClicksOnTheBoxesChangeWhatIsEnabled)
{
    constexpr bool T = true, F = false;
    struct Step {
        QAbstractButton* box;
        Enabled after;
        const char* what;
    };
    // The steps build on each other: each click starts from the state the previous one left, so
    // their order is part of the test.
    auto run = [&](const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // A real mouse click, which a disabled box ignores. The last step of this test depends
            // on that.
            ClickBox(s.box);
            EXPECT_EQ(EnabledStates(), s.after);
        }
    };
    dialog.show();
    run({
        {dialog.CHBVocalisation, {T, T, T, F, T, T, F, F},
         "unchecking Vocalisation: time bar and label on, speech options off"},
        {dialog.Chbreecriture, {T, T, T, F, F, F, T, F},
         "checking rewriting: last word on, both colours off"},
        {dialog.Chbsurldrnmot, {T, T, T, F, T, T, T, F},
         "checking the last word: both colours back"},
        {dialog.CHBVocalisation, {T, F, F, T, T, T, T, F},
         "checking Vocalisation again"},
        {dialog.Chbreecriture, {T, F, F, T, T, T, F, F},
         "unchecking rewriting: the last word off, though still checked"},
    });
    // Disabling the box does not uncheck it, so the choice is back when rewriting is checked
    // again.
    EXPECT_TRUE(dialog.Chbsurldrnmot->isChecked());

    // In pointer reading the Vocalisation box decides the time bar alone, as its click says;
    // the next recomputation takes the mode into account again.
    options = WorkOptions{};
    options.readingMode = 1;
    // The dialog is still visible from the steps above and has to be hidden first, or show() would
    // not read the new options.
    dialog.hide();
    dialog.show();
    run({{dialog.CHBVocalisation, {F, T, T, F, T, F, F, T},
          "unchecking Vocalisation in pointer reading"},
         {dialog.Chbreecriture, {F, T, T, F, T, F, F, T},
          "a click on a disabled box changes nothing"}});
    // The click on Vocalisation had switched the time bar on. The full recomputation sees mode 1
    // and switches it off, while the label stays on.
    dialog.UpdateOptionControls();
    EXPECT_EQ(EnabledStates(), (Enabled{F, F, T, F, T, F, F, T}));
}

TEST_F(WorkOptionsDialogTest, TheColourButtonsAskTheColourDialogOnTheShapesColour)
{
    struct Case {
        // Pointers to members let a table row name a button and its shape without a dialog object;
        // they are applied to the fixture's dialog with .* below.
        QPushButton* Tdlgoptions::*button;
        ColorShape* Tdlgoptions::*shape;
        bool confirm;
        platform::Color before, chosen, after;
        const char* what;
    };
    const platform::Color purple = platform::MakeColor(128, 0, 128);
    // In these numbers red is the lowest byte, so 0x00FFFF00 is (0, 255, 255) and 0x0000FFFF is
    // (255, 255, 0), the two default colours.
    const Case cases[] = {
        {&Tdlgoptions::boutcoulbalayage, &Tdlgoptions::RectCoulBalayage, true, 0x00FFFF00, purple, purple,
         "scan colour confirmed"},
        {&Tdlgoptions::boutcoulbalayage, &Tdlgoptions::RectCoulBalayage, false, 0x00FFFF00, purple, 0x00FFFF00,
         "scan colour cancelled"},
        {&Tdlgoptions::boutCoulSuspension, &Tdlgoptions::RectCoulSuspension, true, 0x0000FFFF, platform::clRed,
         platform::clRed, "suspension colour confirmed"},
        {&Tdlgoptions::boutCoulSuspension, &Tdlgoptions::RectCoulSuspension, false, 0x0000FFFF, platform::clRed,
         0x0000FFFF, "suspension colour cancelled"},
        {&Tdlgoptions::boutcoulbalayage, &Tdlgoptions::RectCoulBalayage, false, platform::clHighlight, purple,
         platform::clHighlight, "a system colour stays a system colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options = WorkOptions{};
        // Only the colour under test takes the value of the case. The other keeps its default, so
        // that a mix-up of the two shapes shows.
        options.scanColor = c.shape == &Tdlgoptions::RectCoulBalayage ? c.before : options.scanColor;
        options.suspendColor = c.shape == &Tdlgoptions::RectCoulSuspension ? c.before : options.suspendColor;
        const WorkOptions before = options;
        dialogs.colorPresets.clear();
        // A colour is queued only when the case confirms; a cancelled case puts no answer in the
        // queue.
        if (c.confirm) dialogs.colors.push_back(c.chosen);
        dialog.show();
        (dialog.*c.button)->click();
        ASSERT_EQ(dialogs.colorPresets.size(), 1u);
        // The clHighlight case also passes here only if the colour is handed over as it is stored,
        // not turned into the red, green and blue it stands for.
        EXPECT_EQ(dialogs.colorPresets[0], c.before) << "the dialog opens on the shape's colour";
        EXPECT_EQ((dialog.*c.shape)->BrushColor(), c.after);
        // The new colour lives in the shape until OK, so Cancel on the options dialog can still
        // drop it.
        EXPECT_EQ(options, before) << "only OK takes the colour";
        dialog.BoutOk->click();
        EXPECT_EQ(c.shape == &Tdlgoptions::RectCoulBalayage ? options.scanColor : options.suspendColor, c.after);
        EXPECT_EQ(c.shape == &Tdlgoptions::RectCoulBalayage ? options.suspendColor : options.scanColor,
                  c.shape == &Tdlgoptions::RectCoulBalayage ? before.suspendColor : before.scanColor)
            << "the other colour is left";
    }

    // A colour chosen and then cancelled with the dialog is forgotten at the next activation.
    options = WorkOptions{};
    dialogs.colors.push_back(purple);
    dialog.show();
    dialog.boutcoulbalayage->click();
    dialog.BitBtn2->click();
    EXPECT_EQ(options.scanColor, WorkOptions{}.scanColor);
    // Activation repaints the shape from the options, so the purple chosen before the cancel is
    // gone.
    dialog.show();
    EXPECT_EQ(dialog.RectCoulBalayage->BrushColor(), WorkOptions{}.scanColor);
}

TEST_F(WorkOptionsDialogTest, TheTimeBarShowsTheTempoAndAStoredValueOutsideItIsKeptUntilTheBarMoves)
{
    using A = QAbstractSlider::SliderAction;
    struct Case {
        std::int32_t stored;
        int shown;
        std::vector<A> moves;
        std::int32_t afterOk;
        const char* what;
    };
    // A stored 400 shows as 40. OK without a move keeps the 400, and one step down stores 39. One
    // step down and one up stores 40: what counts is that the bar moved, not where it ended. From
    // -5, shown as 0, a page step of 2 gives 2.
    const Case cases[] = {
        {20, 20, {}, 20, "the default in the middle"},
        {0, 0, {}, 0, "the bottom of the range"},
        {40, 40, {}, 40, "the top of the range"},
        {400, 40, {}, 400, "far above, not moved: kept"},
        {41, 40, {}, 41, "just above, not moved: kept"},
        {-5, 0, {}, -5, "below, not moved: kept"},
        {400, 40, {A::SliderSingleStepSub}, 39, "far above, moved down one step"},
        {400, 40, {A::SliderSingleStepSub, A::SliderSingleStepAdd}, 40, "moved away and back: the bar's value"},
        {-5, 0, {A::SliderPageStepAdd}, 2, "below, moved up one page"},
        {7, 7, {A::SliderSingleStepAdd}, 8, "inside, moved up one step"},
        {400, 40, {A::SliderSingleStepAdd}, 400, "a push past the end does not move the bar: kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options = WorkOptions{};
        // With speech on the bar would be disabled, and the ASSERT below would end the test.
        options.vocalisation = false;
        options.scanTempo = c.stored;
        dialog.show();
        EXPECT_EQ(dialog.SBTemporisation->value(), c.shown);
        ASSERT_TRUE(dialog.SBTemporisation->isEnabled());
        // Acts as the arrow and page keys would. A step up from 40 leaves the value at 40, so the
        // bar has not moved and the stored 400 survives.
        for (A a : c.moves) dialog.SBTemporisation->triggerAction(a);
        dialog.BoutOk->click();
        EXPECT_EQ(options.scanTempo, c.afterOk);
    }

    // A bar moved in a cancelled activation does not count as moved in the next one.
    options.scanTempo = 400;
    dialog.show();
    dialog.SBTemporisation->triggerAction(A::SliderSingleStepSub);
    dialog.BitBtn2->click();
    EXPECT_EQ(options.scanTempo, 400);
    // If the move to 39 of the cancelled activation were still remembered, this OK would store the
    // bar's 40 over the 400.
    dialog.show();
    dialog.BoutOk->click();
    EXPECT_EQ(options.scanTempo, 400);
}

TEST_F(WorkOptionsDialogTest, OkTakesTheControlsAndKeepsWhatTheDialogDoesNotOffer)
{
    struct Case {
        std::uint8_t readingMode;
        std::int32_t occultation;
        std::int32_t pauseUnit;
        std::uint8_t modeAfter;
        std::int32_t unitAfter;
        const char* what;
    };
    // Two kinds of value outside a range. The pause unit is taken from its spin edit, so 0 becomes
    // 1 and 25 becomes 10. The occultation has no visible control, so -7 and 99 come through OK
    // unchanged.
    const Case cases[] = {
        {0, 8, 1, 0, 1, "the defaults"},
        {1, 3, 4, 1, 4, "pointer reading passes through the hidden radio buttons"},
        {0, 20, 10, 0, 10, "the hidden occultation bar leaves the occultation"},
        {1, -7, 0, 1, 1, "an occultation outside the bar's range, a pause unit below 1"},
        {0, 99, 25, 0, 10, "a pause unit above 10 is stored as shown"},
        {2, 8, 1, 0, 1, "a reading mode other than 0 and 1 comes back as scanning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options = WorkOptions{};
        options.readingMode = c.readingMode;
        options.occultation = c.occultation;
        options.pauseUnit = c.pauseUnit;
        dialog.show();
        EXPECT_EQ(dialog.SpEdPause->value(), c.unitAfter);
        dialog.BoutOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(options.readingMode, c.modeAfter);
        EXPECT_EQ(options.occultation, c.occultation);
        EXPECT_EQ(options.pauseUnit, c.unitAfter);
    }

    // Every offered control, changed, reaches its setting; cancel changes nothing.
    auto change = [&] {
        dialog.show();
        ClickBox(dialog.CHBVocalisation);
        // One page step from the default: 20 + 2 = 22, the tempo expected after OK.
        dialog.SBTemporisation->triggerAction(QAbstractSlider::SliderPageStepAdd);
        dialog.SpEdPause->setValue(7);
        // The order is needed. The last-word box accepts a click only once rewriting is checked.
        // Rewriting alone disables both colour buttons, and they come back when the last word is
        // checked, before they are clicked below.
        ClickBox(dialog.Chbreecriture);
        ClickBox(dialog.Chbsurldrnmot);
        // The two answers are used in the order of the two clicks: red for the scan colour, then
        // blue for the suspension colour. The assignment replaces whatever was left in the queue.
        dialogs.colors = {platform::clRed, platform::clBlue};
        dialog.boutcoulbalayage->click();
        dialog.boutCoulSuspension->click();
    };
    options = WorkOptions{};
    change();
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The whole struct is compared, so a change to a field that the dialog does not offer would
    // fail as well.
    EXPECT_EQ(options, WorkOptions{});
    change();
    QTest::keyClick(dialog.SpEdPause, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "Enter is OK";
    // Starts from the defaults and sets just the seven changed fields; mode and occultation must
    // still be at their defaults.
    WorkOptions expected;
    expected.vocalisation = false;
    expected.scanTempo = 22;
    expected.pauseUnit = 7;
    expected.rewriteText = true;
    expected.highlightLastWord = true;
    expected.scanColor = platform::clRed;
    expected.suspendColor = platform::clBlue;
    EXPECT_EQ(options, expected);
    EXPECT_FALSE(fs::exists(defaultsPath)) << "saved only with the box checked";
}

TEST_F(WorkOptionsDialogTest, TheSaveBoxIsUncheckedAtEveryActivationAndOkWithItWritesTheOptionsBlock)
{
    dialog.show();
    dialog.ChBEnreg->setChecked(true);
    dialog.BitBtn2->click();
    // The box was checked in the activation that was cancelled. It has to start unchecked again,
    // or a later OK would replace the default file unasked.
    dialog.show();
    EXPECT_FALSE(dialog.ChBEnreg->isChecked());
    dialog.BoutOk->click();
    EXPECT_FALSE(fs::exists(defaultsPath));

    // The options block takes 26 bytes. The 64 old bytes would leave 38 behind it if the file were
    // not replaced whole.
    WriteAll(defaultsPath, Bytes(64, 0xCD));
    options.readingMode = 1;
    options.occultation = 13;
    // Outside the bar's 0 to 40 and not moved, so the file must hold 400 and not the 40 on the
    // screen.
    options.scanTempo = 400;
    dialog.show();
    dialog.SpEdPause->setValue(3);
    // One answer for the scan colour. The suspension colour keeps its default, which appears in
    // the file as FF FF 00 00, red first.
    dialogs.colors = {platform::MakeColor(0x12, 0x34, 0x56)};
    dialog.boutcoulbalayage->click();
    ClickBox(dialog.ChBEnreg);
    dialog.BoutOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // version 4, mode, vocalisation, tempo, pause unit, two colours, rewriting, last word, occultation
    EXPECT_EQ(ReadAll(defaultsPath), Cat({Le16(4), {1, 1}, Le32(400), Le32(3), {0x12, 0x34, 0x56, 0x00},
                                          {0xFF, 0xFF, 0x00, 0x00}, {0, 0}, Le32(13)}));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WorkOptionsDialogTest, ASaveThatFailsKeepsTheOptionsTakenAndTheDialogOpen)
{
    for (const Unwritable& u : UnwritablePaths(dir)) {
        SCOPED_TRACE(u.what);
        dialogs.errors.clear();
        options = WorkOptions{};
        Tdlgoptions failing(options, u.path, nullptr);
        failing.show();
        failing.SpEdPause->setValue(5);
        failing.ChBEnreg->setChecked(true);
        // OK takes the controls into the options first and saves afterwards. When the save fails
        // the pause unit is already 5, unlike the punctuation dialog, where the pauses wait for
        // the file.
        failing.BoutOk->click();
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + u.path + "\". ", 0), 0u) << dialogs.errors[0];
        EXPECT_EQ(options.pauseUnit, 5) << "the options taken before the save stay in force";
        EXPECT_TRUE(failing.isVisible()) << "the dialog stays open";
        // The dialog must not report success while it is still open with an unsaved default file.
        EXPECT_NE(failing.result(), QDialog::Accepted);
        EXPECT_FALSE(fs::is_regular_file(u.path));
    }
}

TEST_F(WorkOptionsDialogTest, TheSpeechOptionsButtonCallsTheSpeechDialog)
{
    dialog.show();
    dialog.BoutSynthese->click();
    EXPECT_EQ(speechDialogShown, 1);
    ClickBox(dialog.CHBVocalisation);
    // click() on a disabled button does nothing, so the counter stays at 1.
    dialog.BoutSynthese->click();
    EXPECT_EQ(speechDialogShown, 1) << "disabled without speech";
    EXPECT_TRUE(dialog.isVisible()) << "the options dialog stays open under it";

    // Without a speech dialog to show, the button does nothing.
    Tdlgoptions alone(options, defaultsPath, nullptr);
    // Calling an empty callback would throw, so the dialog has to test for one before it calls.
    alone.show();
    alone.BoutSynthese->click();
    EXPECT_TRUE(alone.isVisible());
}

// "Suivre le mot lu": the user's preference, in the settings store of the test's own.
class WordFollowingTest : public WorkOptionsDialogTest {
protected:
    // The body runs after the members are built, so the store exists before its address is handed
    // out. The base fixture and its dialog are built earlier, before this store is set.
    WordFollowingTest() { platform::SetUserSettings(&store); }
    // The body runs before the members are destroyed, so the global pointer is taken back while
    // the store is still alive.
    ~WordFollowingTest() override { platform::SetUserSettings(nullptr); }

    // Declared before the store that opens it. The folder belongs to the base class and so
    // outlives both.
    std::string settingsPath = dir.path().toStdString() + "/qor.ini";
    platform::SettingsStore store{settingsPath};
};

TEST_F(WordFollowingTest, TheBoxIsOffByDefaultAndOkKeepsItInTheSettingsStoreNotInTheOptions)
{
    // An optional tells a callback that was never called from one that was called with false.
    std::optional<bool> applied;
    // The first function says whether the current voice reports the words it reads; the second
    // receives the choice when OK is pressed.
    dialog.SetWordFollowing([] { return true; }, [&](bool follow) { applied = follow; });
    dialog.show();
    EXPECT_EQ(Utf8(dialog.ChBSuivreMot->text()), "Suivre le mot lu");
    EXPECT_FALSE(dialog.ChBSuivreMot->isChecked()) << "off while never chosen";
    EXPECT_TRUE(dialog.ChBSuivreMot->isEnabled());
    EXPECT_FALSE(dialog.LabelSuivreMot->isVisible());
    EXPECT_TRUE(QRect(QPoint(0, 0), dialog.size()).contains(dialog.ChBSuivreMot->geometry()));
    // An OK that leaves it off writes nothing at all to the store.
    dialog.BoutOk->click();
    // The choice is handed over on OK even when it has not changed.
    EXPECT_EQ(applied, false);
    EXPECT_FALSE(fs::exists(settingsPath)) << "nothing to write";

    // The options file saved with the box checked holds the same bytes as without it.
    dialog.show();
    // The save box starts unchecked at each activation, so it has to be clicked for both files.
    ClickBox(dialog.ChBEnreg);
    dialog.BoutOk->click();
    // The bytes of the reference file, copied now because the next OK writes to the same path.
    const std::vector<std::uint8_t> without = ReadAll(defaultsPath);
    const WorkOptions optionsWithout = options;
    dialog.show();
    ClickBox(dialog.ChBSuivreMot);
    ClickBox(dialog.ChBEnreg);
    dialog.BoutOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(applied, true) << "handed to the view";
    EXPECT_EQ(ReadAll(defaultsPath), without) << "the options file stays byte for byte as it was";
    EXPECT_EQ(options, optionsWithout);
    ASSERT_TRUE(fs::exists(settingsPath));
    EXPECT_TRUE(LoadFollowSpokenWord());
    {
        // Where it is kept, for another run of the program.
        platform::SettingsStore again(settingsPath);
        // A second store on the same path has no values of its own in memory, so the 1 must have
        // come from the file.
        EXPECT_EQ(again.ReadInteger(kReadingPreferencesKey, "suivremotlu"), 1);
    }
    // The next activation shows it from the store; a cancel changes nothing.
    dialog.show();
    EXPECT_TRUE(dialog.ChBSuivreMot->isChecked());
    ClickBox(dialog.ChBSuivreMot);
    dialog.BitBtn2->click();
    EXPECT_TRUE(LoadFollowSpokenWord());
    dialog.show();
    EXPECT_TRUE(dialog.ChBSuivreMot->isChecked());
    ClickBox(dialog.ChBSuivreMot);
    dialog.BoutOk->click();
    // Switching off again has to overwrite the stored 1; merely skipping the write for an
    // unchecked box would leave the preference on.
    EXPECT_FALSE(LoadFollowSpokenWord());
    EXPECT_EQ(applied, false);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WordFollowingTest, AVoiceWithoutWordEventsOrNoSpeechLeavesTheBoxDisabledWithAHint)
{
    // Captured by reference, so assigning to it changes what the voice reports without setting the
    // callback again.
    bool reports = false;
    dialog.SetWordFollowing([&] { return reports; }, nullptr);
    // The preference is written straight to the store as on, so a disabled box can be seen to stay
    // checked.
    store.WriteBool(kReadingPreferencesKey, "suivremotlu", true);
    struct Case {
        const char* what;
        bool voiceReports, vocalisation;
        bool enabled, hint;
    };
    // The box needs both a voice that reports words and speech switched on. The hint depends on
    // the voice alone: it shows in the last row without speech, and stays hidden in the third,
    // where the voice would report.
    const Case cases[] = {
        {"a voice of espeak-ng, with speech", true, true, true, false},
        {"the speech service's voice", false, true, false, true},
        {"no speech at all", true, false, false, false},
        {"the speech service's voice, without speech", false, false, false, true},
    };
    for (const Case& c : cases) {
        reports = c.voiceReports;
        options.vocalisation = c.vocalisation;
        dialog.show();
        EXPECT_EQ(dialog.ChBSuivreMot->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(dialog.LabelSuivreMot->isVisible(), c.hint) << c.what;
        EXPECT_TRUE(dialog.ChBSuivreMot->isChecked()) << c.what << ": the preference stays as chosen";
        // Cancel closes the dialog without saving the preference, and makes the next show() a new
        // activation.
        dialog.BitBtn2->click();
    }
    reports = false;
    options.vocalisation = true;
    dialog.show();
    EXPECT_EQ(Utf8(dialog.LabelSuivreMot->text()),
              "La voix choisie n'indique pas le mot qu'elle lit : choisissez une voix eSpeak NG pour suivre le mot lu.");
    EXPECT_TRUE(QRect(QPoint(0, 0), dialog.size()).contains(dialog.LabelSuivreMot->geometry()));
    // The hint wraps over several lines, so its height is compared with what the text needs at the
    // label's actual width.
    EXPECT_GE(dialog.LabelSuivreMot->height(), dialog.LabelSuivreMot->heightForWidth(dialog.LabelSuivreMot->width()))
        << "the hint is not cut";
    // Unchecking "Vocalisation" and checking it again follows the voice's ability.
    reports = true;
    // The dialog is already open and cannot notice the change of the variable; this call makes it
    // ask the callback again.
    dialog.UpdateWordFollowing();
    EXPECT_TRUE(dialog.ChBSuivreMot->isEnabled());
    ClickBox(dialog.CHBVocalisation);
    EXPECT_FALSE(dialog.ChBSuivreMot->isEnabled());
    ClickBox(dialog.CHBVocalisation);
    EXPECT_TRUE(dialog.ChBSuivreMot->isEnabled());
    dialog.BitBtn2->click();
}

TEST_F(WordFollowingTest, AValueThatIsNotANumberReadsAsOffAndAnUnwritableStoreIsReported)
{
    store.WriteString(kReadingPreferencesKey, "suivremotlu", "oui");
    EXPECT_FALSE(LoadFollowSpokenWord());
    dialog.show();
    EXPECT_FALSE(dialog.ChBSuivreMot->isChecked());
    dialog.BitBtn2->click();

    // A settings file the user may not write: OK says so and the dialog stays open.
    store.WriteInteger(kReadingPreferencesKey, "suivremotlu", 0);
    // The file has to be on disk before its permissions can be changed.
    ASSERT_TRUE(store.Sync());
    fs::permissions(settingsPath, fs::perms::owner_read);
    // A new store opened on the protected file takes over as the user's settings, so the dialog's
    // write goes to this one.
    platform::SettingsStore readOnly(settingsPath);
    platform::SetUserSettings(&readOnly);
    dialog.show();
    ClickBox(dialog.ChBSuivreMot);
    dialog.BoutOk->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Impossible de créer la clé"), std::string::npos) << dialogs.errors[0];
    EXPECT_TRUE(dialog.isVisible());
    // The local store ends with this test body, so the fixture's store is put back while the
    // pointer to the local one is still valid.
    platform::SetUserSettings(&store);
    // Gives the file back its write permission, so that the fixture's store and folder are cleaned
    // up as in the other tests.
    fs::permissions(settingsPath, fs::perms::owner_read | fs::perms::owner_write);
}

// --- Vocalisation prompt ----------------------------------------------------------------------

// Types text into w key by key, letters outside ASCII included (QTest's key clicks take
// ASCII only).
void Type(QWidget* w, const QString& text)
{
    // One QChar is one UTF-16 unit, which covers the letters used here. The character travels in
    // the text of the event, which is what a line edit inserts. Empty text sends no event.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

TEST(VocalChangePrompt, IsABorderlessBoxWithItsLabelEditAndButtons)
{
    Tdlgmodifson prompt;
    EXPECT_EQ(prompt.size(), QSize(268, 106));
    EXPECT_TRUE(prompt.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(prompt.isModal());
    EXPECT_EQ(Utf8(prompt.Label1->text()), "Entrer la modification de la vocalisation :");
    EXPECT_GE(prompt.Label1->width(), prompt.Label1->sizeHint().width()) << "caption cut";
    EXPECT_EQ(Utf8(prompt.Edit1->objectName()), "Edit1");
    EXPECT_EQ(Utf8(prompt.BitBtn1->objectName()), "BitBtn1");
    EXPECT_EQ(Utf8(prompt.BitBtn2->objectName()), "BitBtn2");
    EXPECT_TRUE(prompt.BitBtn1->isDefault());
    for (const QWidget* w : std::initializer_list<const QWidget*>{prompt.Label1, prompt.Edit1, prompt.BitBtn1, prompt.BitBtn2}) {
        EXPECT_TRUE(QRect(QPoint(0, 0), prompt.size()).contains(w->geometry())) << Utf8(w->objectName());
    }
}

TEST(VocalChangePrompt, OpensUnderTheWordAndStaysOnTheScreen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // Computed from x and width, because QRect::right() is one less. The result is an exclusive
    // edge, like the edges of the character rectangle below.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    // The size of the prompt, used to work out where it touches the edges.
    constexpr int W = 268, H = 106;
    struct Case {
        platform::Rect charRect;  // screen coordinates, right and bottom exclusive
        QPoint topLeft;
        const char* what;
    };
    // The prompt starts at the character's bottom-right corner. A character ending at right - 28
    // would push it 240 past the edge, so it moves to right - 268. With the bottom at bottom - 10
    // there is no room for 106 below, so it ends at the character's top instead: bottom - 30 -
    // 106.
    const Case cases[] = {
        {{area.x() + 100, area.y() + 200, area.x() + 112, area.y() + 222}, {area.x() + 112, area.y() + 222},
         "top-left at the character's bottom-right corner"},
        {{right - W - 12, area.y() + 50, right - W, area.y() + 70}, {right - W, area.y() + 70}, "just fits on the right"},
        {{right - 40, area.y() + 50, right - 28, area.y() + 70}, {right - W, area.y() + 70}, "moved left to the edge"},
        {{area.x() + 10, bottom - H - 20, area.x() + 22, bottom - H}, {area.x() + 22, bottom - H}, "just fits below"},
        {{area.x() + 10, bottom - 30, area.x() + 22, bottom - 10}, {area.x() + 22, bottom - 30 - H},
         "no room below: above the character"},
        {{right - 20, bottom - 25, right - 8, bottom - 5}, {right - W, bottom - 25 - H}, "the screen's corner"},
    };
    Tdlgmodifson prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position is set before show(), and the same prompt is placed anew for each case, so
        // one case must not influence the next.
        prompt.PlaceUnder(c.charRect);
        prompt.show();
        EXPECT_EQ(prompt.frameGeometry().topLeft(), c.topLeft);
        EXPECT_TRUE(area.contains(prompt.frameGeometry()));
        prompt.hide();
    }
}

TEST(VocalChangePrompt, EnterAndOkGiveTheTextEscapeAndCancelGiveNothing)
{
    struct Case {
        std::string spoken;  // Windows-1252, as the document holds it
        std::function<void(Tdlgmodifson&)> act;
        bool stillOpen;  // after act
        std::optional<std::string> answer;
        const char* what;
    };
    // Builds an action that types the text and then presses one key. With empty text the key is
    // all that is sent.
    const auto type = [](const char* utf8, Qt::Key key) {
        return [utf8, key](Tdlgmodifson& p) {
            Type(p.Edit1, QString::fromUtf8(utf8));
            QTest::keyClick(p.Edit1, key);
        };
    };
    // The second case shows the conversion both ways: the typed C3 A9 is UTF-8 for é and comes
    // back as the single byte E9.
    const Case cases[] = {
        {"\xE9t\xE9", type("", Qt::Key_Return), false, "\xE9t\xE9", "Enter at once: the text shown, unchanged"},
        {"\xE9t\xE9", type("ai-t\xC3\xA9", Qt::Key_Enter), false, "ai-t\xE9", "typing replaces the whole word, keypad Enter"},
        {"\xE9t\xE9", type("bonjour", Qt::Key_Escape), false, std::nullopt, "Escape after typing"},
        {"mot", type("", Qt::Key_Backspace), true, std::nullopt, "Backspace only edits: the prompt waits"},
        {"mot",
         [](Tdlgmodifson& p) {
             // The whole word is selected when the prompt opens, so one Backspace empties the
             // field.
             QTest::keyClick(p.Edit1, Qt::Key_Backspace);
             QTest::keyClick(p.Edit1, Qt::Key_Return);
         },
         false, "", "an empty answer is an answer: the word becomes silent"},
        {"mot",
         [](Tdlgmodifson& p) {
             // C5 93 is œ, which Windows-1252 holds as 9C. E6 97 A5 is a Japanese character with
             // no place there, so a question mark takes its position.
             Type(p.Edit1, QString::fromUtf8("\xC5\x93uvre \xE6\x97\xA5"));
             p.BitBtn1->click();
         },
         false, "\x9Cuvre ?", "OK; a character without a Windows-1252 form becomes ?"},
        {"mot",
         [](Tdlgmodifson& p) {
             QTest::keyClicks(p.Edit1, "autre");
             p.BitBtn2->click();
         },
         false, std::nullopt, "the cancel button"},
    };
    Tdlgmodifson prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString selectedAtShow;
        bool acted = false;
        bool open = false;
        // Ask blocks until the prompt closes, so the user's part is queued beforehand and runs
        // from the event loop inside Ask. The selection is read first, because the action would
        // change it.
        QTimer::singleShot(0, &prompt, [&] {
            selectedAtShow = prompt.Edit1->selectedText();
            c.act(prompt);
            acted = true;
            open = prompt.isVisible();
            // Closed here when the case left it open, so that the test never waits on it.
            if (open) prompt.reject();
        });
        // The character's bottom-right corner is (20, 30), which is where the prompt must stand at
        // the end of the loop body.
        const std::optional<std::string> answer = prompt.Ask({10, 10, 20, 30}, c.spoken);
        // Without this check, an Ask that returned before the timer fired could pass the cancelled
        // cases without any key having been sent.
        ASSERT_TRUE(acted);
        EXPECT_EQ(open, c.stillOpen);
        EXPECT_EQ(Utf8(selectedAtShow), platform::Win1252ToUtf8(c.spoken)) << "the whole text is selected";
        // No answer and an empty answer are different results: a cancel gives nullopt, while an
        // emptied field confirmed with Enter gives "".
        if (c.answer) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(*answer, *c.answer);
        } else {
            // The streamed part is evaluated only when the check fails, that is when there is an
            // answer to read.
            EXPECT_FALSE(answer.has_value()) << *answer;
        }
        EXPECT_EQ(prompt.pos(), QPoint(20, 30));
    }
}

}  // namespace
