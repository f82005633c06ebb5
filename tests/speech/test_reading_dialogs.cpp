// The reading-settings dialogs, offscreen, on settings of the test's own: the punctuation
// pauses, the work-mode options and the vocalisation prompt. Their default files go to a
// folder of the test; the colour dialog and the error report are scripted.
#include "platform/Color.h"
#include "platform/SafeFile.h"
#include "speech/ReadingSettings.h"
#include "speech/udlgmodifson.h"
#include "speech/udlgponct.h"
#include "speech/uoptions.h"

#include "ByteImages.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QGuiApplication>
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
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Utf8(const QString& s) { return s.toStdString(); }

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit value, little-endian.
Bytes Le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// The ways a default file can fail to be written, for a test folder.
struct Unwritable {
    std::string path;
    const char* what;
};

std::vector<Unwritable> UnwritablePaths(const QTemporaryDir& dir)
{
    const std::string base = dir.path().toStdString();
    fs::create_directory(base + "/dossier");
    return {
        {base + "/absent/defaut.par", "its folder does not exist"},
        {base + "/dossier", "it names a folder"},
    };
}

// The dialog's centre is its owner's, wherever the owner is.
void ExpectCentredOn(const QWidget& dialog, const QWidget& owner)
{
    const QPoint d = dialog.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(std::abs(d.x()), 1) << d.x();
    EXPECT_LE(std::abs(d.y()), 1) << d.y();
}

// --- Punctuation pauses ---------------------------------------------------------------------

class PunctuationPausesDialogTest : public ::testing::Test {
protected:
    static std::array<QSpinBox*, 10> Spins(const Tdlgtempoponct& d)
    {
        return {d.SpEdVirgule, d.spEdPointVirg, d.spEd2points,  d.spEdParenth,    d.SpEdTiret,
                d.spEdPoint,   d.spEdPointInt,  d.spEdpointexc, d.spEdPointsSusp, d.SpEdRC};
    }
    static std::vector<int> Shown(const Tdlgtempoponct& d)
    {
        std::vector<int> v;
        for (const QSpinBox* s : Spins(d)) v.push_back(s->value());
        return v;
    }
    std::vector<int> Shown() const { return Shown(dialog); }
    void Enter(const std::vector<int>& values)
    {
        const std::array<QSpinBox*, 10> spins = Spins(dialog);
        for (std::size_t i = 0; i < values.size(); ++i) spins[i]->setValue(values[i]);
    }
    static std::vector<int> Values(const PunctuationPauses& p)
    {
        return {p.pauseComma,    p.pauseSemicolon,   p.pauseColon,    p.pauseParenthesis, p.pauseDash,
                p.pauseFullStop, p.pauseQuestion,    p.pauseExclamation, p.pauseEllipsis, p.pauseParagraph};
    }
    static PunctuationPauses Pauses(const std::vector<int>& v)
    {
        return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    PunctuationPauses pauses;
    std::string defaultsPath = dir.path().toStdString() + "/tempoponct.par";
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
        EXPECT_GE(b.button->width(), b.button->sizeHint().width()) << b.name << ": caption cut";
    }
    EXPECT_TRUE(dialog.BoutOk->isDefault());
}

TEST_F(PunctuationPausesDialogTest, FirstActivationShowsTheOriginalPausesAndEveryActivationShowsTheSettings)
{
    QWidget owner;
    owner.setGeometry(130, 90, 700, 500);
    owner.show();
    Tdlgtempoponct owned(pauses, defaultsPath, &owner);
    owned.show();
    EXPECT_EQ(Shown(owned), (std::vector<int>{2, 3, 3, 4, 4, 6, 6, 6, 6, 10}));
    ExpectCentredOn(owned, owner);
    owned.hide();

    // A document opened meanwhile brought its own pauses; spin edits left changed by a cancel
    // do not survive the next activation.
    dialog.show();
    Enter({8, 8, 8, 8, 8, 8, 8, 8, 8, 14});
    dialog.BitBtn2->click();
    EXPECT_EQ(pauses, PunctuationPauses{});
    pauses = Pauses({1, 2, 3, 4, 5, 6, 7, 8, 0, 12});
    dialog.show();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 12}));
}

TEST_F(PunctuationPausesDialogTest, OriginalPausesApplyAtOnceSoACancelKeepsThem)
{
    pauses = Pauses({0, 1, 2, 3, 5, 7, 8, 1, 2, 13});
    dialog.show();
    dialog.boutdefaut->click();
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 3, 4, 4, 6, 6, 6, 6, 10}));
    EXPECT_EQ(pauses, PunctuationPauses{}) << "the reset changes the settings, not only the dialog";
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(pauses, PunctuationPauses{});
    EXPECT_FALSE(fs::exists(defaultsPath));
}

TEST_F(PunctuationPausesDialogTest, OkTakesTheSpinEditsAndCancelLeavesTheSettings)
{
    dialog.show();
    Enter({1, 1, 2, 2, 3, 3, 4, 4, 5, 11});
    dialog.BitBtn2->click();
    EXPECT_EQ(pauses, PunctuationPauses{});

    dialog.show();
    Enter({1, 1, 2, 2, 3, 3, 4, 4, 5, 11});
    dialog.BoutOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Values(pauses), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 11}));
    EXPECT_FALSE(fs::exists(defaultsPath)) << "OK alone saves no defaults";

    // The keyboard: a value typed, then Enter, is OK; Escape is cancel.
    dialog.show();
    dialog.SpEdVirgule->setFocus();
    dialog.SpEdVirgule->selectAll();
    QTest::keyClicks(dialog.SpEdVirgule, "7");
    QTest::keyClick(dialog.SpEdVirgule, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pauses.pauseComma, 7);
    dialog.show();
    dialog.SpEdRC->setValue(0);
    QTest::keyClick(dialog.SpEdRC, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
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
    EXPECT_EQ(Values(pauses), stored) << "showing changes nothing";
    dialog.BoutOk->click();
    EXPECT_EQ(Values(pauses), shown);
}

TEST_F(PunctuationPausesDialogTest, SavingAsDefaultsWritesThePauseBlockTakesThePausesAndCloses)
{
    WriteAll(defaultsPath, Bytes(100, 0xAB));  // an older, longer file is replaced whole
    dialog.show();
    Enter({0, 8, 1, 7, 2, 6, 3, 5, 4, 14});
    dialog.BoutEnregistrer->click();
    EXPECT_EQ(ReadAll(defaultsPath), Cat({Le16(0), Le32(0), Le32(8), Le32(1), Le32(7), Le32(2), Le32(6), Le32(3),
                                          Le32(5), Le32(4), Le32(14)}));
    EXPECT_EQ(Values(pauses), (std::vector<int>{0, 8, 1, 7, 2, 6, 3, 5, 4, 14}));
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
        Tdlgtempoponct failing(pauses, u.path);
        failing.show();
        failing.SpEdVirgule->setValue(5);
        failing.SpEdRC->setValue(14);
        failing.BoutEnregistrer->click();
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + u.path + "\". ", 0), 0u) << dialogs.errors[0];
        EXPECT_EQ(pauses, before) << "the pauses change only with the file";
        EXPECT_TRUE(failing.isVisible()) << "the dialog stays open";
        EXPECT_EQ(failing.SpEdVirgule->value(), 5) << "what was entered is still there";
        EXPECT_FALSE(fs::is_regular_file(u.path));
        // Cancelling then keeps the settings as they were.
        failing.BitBtn2->click();
        EXPECT_EQ(pauses, before);
    }
}

}  // namespace
