// The pupil history through the main window, offscreen, on a documents folder of the test's
// own and a fixed date: the folder made at start-up, the name box, the list and its
// hourglass, the two buttons and when they are enabled, and a lesson saved and taken up again.
#include "MainWindowFixture.h"
#include "app/GivenFiles.h"
#include "ScriptedDialogs.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "store/PupilHistory.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"
#include "PlaceState.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using platform::ModalResult;

// File names carry the month on two digits but the day unpadded, as in "paul-2014-03-9-0001.hst".
// A one-digit day therefore keeps that form under test.
constexpr SituationDate k9March2014{2014, 3, 9};
// Compared whole with what the scripted dialogs recorded, so a change of wording in the program
// must be made here too.
const char* const kAskSave = "Voulez-vous enregistrer le travail en cours ?";

// The stream is a temporary, closed at the end of the statement, so the file is on disk when this
// returns. Its single byte is no real situation: enough for a listing, which goes by names, but a
// test that restores must have the program save one.
void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Gives the relative paths of files and folders at all depths. A set, because the order of a
// directory walk is unspecified. Two trees compare equal when the same names exist; a change of
// content alone does not show.
std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

// Gives the window a private documents folder through QOR_DOCUMENTS_DIR. Members are initialised
// in the order written, so dir must stay above documents, which is built from its path. Neither
// home nor Documents exists beforehand, which lets the first test see the missing parents being
// made.
struct HistoryWindowTest : MainWindowFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::string documents = dir.path().toStdString() + "/home/Documents/";
    // Empty when the variable was not set at all, which TearDown must tell apart from a variable
    // set to an empty text.
    std::optional<std::string> savedDocumentsDir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Copied into a string at once: the pointer from getenv may no longer be valid after the
        // setenv below.
        if (const char* old = std::getenv("QOR_DOCUMENTS_DIR")) savedDocumentsDir = old;
        ::setenv("QOR_DOCUMENTS_DIR", documents.c_str(), 1);
        // The variable must be set first, because the history folder is chosen and made while the
        // program starts.
        MainWindowFixture::SetUp();
        // Possible only now that the window exists. With the day fixed, the tests can write out
        // the full name of the next file saved.
        window->situations.today = [] { return k9March2014; };
    }
    void TearDown() override
    {
        // The window goes first, while the variable still points to the temporary folder; only
        // then does the environment return to what it was for the tests that follow.
        MainWindowFixture::TearDown();
        if (savedDocumentsDir) ::setenv("QOR_DOCUMENTS_DIR", savedDocumentsDir->c_str(), 1);
        else ::unsetenv("QOR_DOCUMENTS_DIR");
    }

    // Ends with a slash, so callers append a file name directly, and the error messages that quote
    // the folder show that slash too.
    std::string History() const { return documents + "qor_hst/"; }

    // Types the pupil's name into the name box, as the teacher does: a click, then the keys.
    void TypeName(const QString& name)
    {
        // Real events are used rather than setText, so that the box has the focus and LeaveName
        // then makes it lose it, which is what starts the listing.
        QTest::mouseClick(window->EditNomEleve, Qt::LeftButton);
        // Selecting and deleting replaces the former name. With an empty name the loop below does
        // nothing and the box is left empty.
        window->EditNomEleve->selectAll();
        QTest::keyClick(window->EditNomEleve, Qt::Key_Delete);
        for (const QChar ch : name) {
            // Below 0x80 the Latin-1 byte is the character itself, which is what keyClick takes.
            if (ch.unicode() < 0x80) {
                QTest::keyClick(window->EditNomEleve, ch.toLatin1());
            } else {
                // A key of the French keyboard (é) that has no key code of its own.
                QTest::sendKeyEvent(QTest::Click, window->EditNomEleve, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
        // A failed ASSERT here returns from this helper only; the calling test is marked as failed
        // but runs on.
        ASSERT_EQ(window->EditNomEleve->text(), name);
    }
    // Leaves the name box by clicking the view.
    void LeaveName() { ClickView(); }

    std::vector<std::string> ListItems() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < window->combohst->count(); ++i) items.push_back(window->combohst->itemText(i).toStdString());
        return items;
    }
    // The text in the edit part of the box, which can be typed or cleared and so need not be one
    // of ListItems().
    std::string Shown() const { return window->combohst->currentText().toStdString(); }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(HistoryWindowTest, TheFirstRunMakesTheFolderInTheDocumentsAndTheButtonsStartDisabled)
{
    // The program started in SetUp, so everything checked here was done before any action on the
    // window.
    EXPECT_EQ(program.historyFolder, History());
    EXPECT_TRUE(fs::is_directory(History())) << "made with its missing parents";
    EXPECT_EQ(window->BoutEnregSituation->toolTip(), QStringLiteral("Enregistrer la situation"));
    EXPECT_EQ(window->BoutRestaureSit->toolTip(), QStringLiteral("Restaure la situation"));
    EXPECT_FALSE(window->BoutEnregSituation->isEnabled());
    EXPECT_FALSE(window->BoutRestaureSit->isEnabled());
    EXPECT_EQ(window->combohst->count(), 0);

    // A later run finds the folder with its files.
    Touch(History() + "paul-2014-03-9-0001.hst");
    // The old window is destroyed before a new one is made on the same folder. The base SetUp is
    // called, not this fixture's own, which would save the temporary path as the variable's former
    // value and have TearDown put that back.
    window.reset();
    MainWindowFixture::SetUp();
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    // The file was put there between the two runs, so its presence in the list shows that start-up
    // keeps what the folder holds.
    EXPECT_EQ(ListItems(), std::vector<std::string>{"paul-2014-03-9-0001.hst"});
}

// Saving needs both a text and a name; restoring depends on the list alone. The states are set
// directly, without leaving the name box, so no listing from disk alters the number of items a row
// asks for.
TEST_F(HistoryWindowTest, SavingIsEnabledByTextAndANameRestoringByAListedSituation)
{
    const struct {
        const char* text;
        const char* name;
        int items;
        bool save, restore;
        const char* checks;
    } cases[] = {
        {"", "", 0, false, false, "nothing: both disabled"},
        {"Le chat.", "", 0, false, false, "text without a name"},
        {"", "Paul", 0, false, false, "a name without text"},
        {"Le chat.", "Paul", 0, true, false, "text and a name: saving"},
        {"Le chat.", " ", 0, true, false, "a name of spaces is a name until it is saved"},
        {"", "", 1, false, true, "a listed situation: restoring, even with no text and no name"},
        {"Le chat.", "Paul", 2, true, true, "both"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        view().SetText(c.text);
        window->EditNomEleve->setText(QString::fromUtf8(c.name));
        window->combohst->clear();
        // The first item added to an empty combo box becomes the current one, so its name is also
        // the text shown. With i from 0, the names end in 0001, 0002.
        for (int i = 0; i < c.items; ++i) window->combohst->addItem(QStringLiteral("paul-2014-03-9-000%1.hst").arg(i + 1));
        window->RefreshControls();
        EXPECT_EQ(window->BoutEnregSituation->isEnabled(), c.save);
        EXPECT_EQ(window->BoutRestaureSit->isEnabled(), c.restore);
    }
}

// The rows share one window and run in order: the row with the empty name expects the list left by
// Jean-Paul's, so rows cannot be moved freely.
TEST_F(HistoryWindowTest, LeavingTheNameListsThatPupilsSituationsOldestFirstWithTheNewestShown)
{
    // "jean" begins three different pupils' file names, so matching by prefix would mix them. As
    // text, "2014-03-10" sorts before "2014-03-9" because '1' is less than '9'; the expected order
    // is 9-0001, 9-0002, 10-0001.
    for (const char* name : {"jean-2014-03-10-0001.hst", "jean-2014-03-9-0002.hst", "jean-2014-03-9-0001.hst",
                             "jean marc-2014-03-9-0001.hst", "jean-paul-2014-03-9-0001.hst", "paul-2013-12-24-0001.hst"}) {
        Touch(History() + name);
    }
    view().SetText("Le chat dort.");
    const struct {
        QString name;
        std::vector<std::string> listed;
        bool restore;
        const char* checks;
    } cases[] = {
        {QStringLiteral("Jean"), {"jean-2014-03-9-0001.hst", "jean-2014-03-9-0002.hst", "jean-2014-03-10-0001.hst"}, true,
         "by date, not as text: the 10th after the 9th"},
        {QStringLiteral("Jean Marc"), {"jean marc-2014-03-9-0001.hst"}, true, "jean's list never holds jean marc's"},
        {QStringLiteral("Jean-Paul"), {"jean-paul-2014-03-9-0001.hst"}, true, "a hyphen in the name"},
        {QStringLiteral(""), {"jean-paul-2014-03-9-0001.hst"}, true, "an empty name keeps the previous list"},
        {QStringLiteral("PAUL"), {"paul-2013-12-24-0001.hst"}, true, "capitals do not count"},
        {QStringLiteral("Léa"), {}, false, "a pupil with no situation: an empty list and box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        TypeName(c.name);
        LeaveName();
        EXPECT_EQ(ListItems(), c.listed);
        // back() on an empty vector is undefined, hence the test for empty first. Otherwise the
        // last item, the newest, is the one shown.
        EXPECT_EQ(Shown(), c.listed.empty() ? "" : c.listed.back());
        EXPECT_EQ(window->BoutRestaureSit->isEnabled(), c.restore);
        // The document has text throughout, so saving depends only on whether there is a name.
        EXPECT_EQ(window->BoutEnregSituation->isEnabled(), !c.name.isEmpty()) << "leaving the name refreshes";
    }
    // A pupil without files and an empty name are ordinary cases, not errors.
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(HistoryWindowTest, OnlyLeavingTheNameForAnotherControlListsTheSituations)
{
    Touch(History() + "paul-2014-03-9-0001.hst");
    TypeName(QStringLiteral("Paul"));
    const struct {
        Qt::FocusReason reason;
        bool lists;
        const char* checks;
    } cases[] = {
        {Qt::ActiveWindowFocusReason, false, "the window losing the activation (a dialog, another program)"},
        {Qt::PopupFocusReason, false, "a menu opening"},
        {Qt::TabFocusReason, true, "the Tab key, to the next control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        // Emptied for each row, so that an item found afterwards can only come from a new listing.
        window->combohst->clear();
        // The event is built by hand because the reason for losing the focus is what decides.
        // sendEvent delivers it before returning and does not take ownership, so an event on the
        // stack will do.
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(window->EditNomEleve, &out);
        EXPECT_EQ(window->combohst->count(), c.lists ? 1 : 0);
    }
}

TEST_F(HistoryWindowTest, TheHourglassShowsFromTheHundredAndFirstSituationAndTheCursorComesBack)
{
    const struct {
        int situations;
        bool hourglass;
        const char* checks;
    } cases[] = {
        {100, false, "a hundred: no hourglass"},
        {101, true, "the hundred and first brings it"},
        {130, true, "and more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        // Starts again from an empty folder, or the files of the row before would add to this
        // row's number.
        fs::remove_all(History());
        fs::create_directory(History());
        for (int n = 1; n <= c.situations; ++n) Touch(History() + SituationFileName("paul", k9March2014, n));
        // Another pupil's file whose name begins the same. In the first row the folder thus holds
        // 101 files but only 100 of Paul's, and the hourglass must stay away: the limit counts the
        // pupil's situations, not the files.
        Touch(History() + "paula-2014-03-9-0001.hst");

        std::vector<bool> waiting;  // whether the hourglass showed as each item went in
        // Looks at the cursor during the listing, since it is already put back when LeaveName
        // returns. The slot captures a local vector by reference, so it must be disconnected
        // before the row ends.
        const QMetaObject::Connection watch =
            QObject::connect(window->combohst->model(), &QAbstractItemModel::rowsInserted, [&waiting] {
                const QCursor* shown = QApplication::overrideCursor();
                waiting.push_back(shown && shown->shape() == Qt::WaitCursor);
            });
        // Qt keeps override cursors on a stack. With this one beneath, the checks below can tell
        // an hourglass properly taken off from one left in place or one pop too many.
        QApplication::setOverrideCursor(Qt::PointingHandCursor);  // the cursor before the listing
        TypeName(QStringLiteral("Paul"));
        LeaveName();
        QObject::disconnect(watch);

        ASSERT_EQ(window->combohst->count(), c.situations);
        EXPECT_EQ(Shown(), SituationFileName("paul", k9March2014, c.situations));
        // One entry per item, all alike: with 101 situations, 101 times true. The hourglass is
        // therefore up before the first item goes in, not from the hundred and first item onwards,
        // and the items are inserted one by one.
        EXPECT_EQ(waiting, std::vector<bool>(c.situations, c.hourglass));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor) << "the cursor of before is back";
        // Removes the test's own cursor; the stack must then be empty, for this row and for the
        // next.
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no hourglass is left behind";
    }
}

TEST_F(HistoryWindowTest, AHistoryFolderThatCannotBeReadIsReportedOnceAndTheListIsKept)
{
    Touch(History() + "paul-2014-03-9-0001.hst");
    view().SetText("Le chat dort.");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    ASSERT_EQ(ListItems(), std::vector<std::string>{"paul-2014-03-9-0001.hst"});

    // Removed while the program runs: start-up made the folder, and nothing makes it again later.
    fs::remove_all(History());
    TypeName(QStringLiteral("Léa"));
    LeaveName();
    // Comparing the whole vector checks the number of messages as well as the wording.
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Impossible d'ouvrir le dossier \"" + History() +
                                                       "\". Le chemin d'accès spécifié est introuvable."});
    // Paul's list stays although the box now says Léa: the failed reading must not empty the list.
    EXPECT_EQ(ListItems(), std::vector<std::string>{"paul-2014-03-9-0001.hst"});
    EXPECT_TRUE(window->BoutEnregSituation->isEnabled()) << "the controls are refreshed all the same";

    // Saving reports the missing folder too, and lists nothing.
    dialogs.errors.clear();
    Click(window->BoutEnregSituation);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests a prefix. The reason that
    // follows is left open and printed on failure. The name is in lower case and numbered 0001.
    EXPECT_EQ(dialogs.errors[0].rfind("Impossible de créer le fichier \"" + History() + "léa-2014-03-9-0001.hst\". ", 0),
              0u)
        << dialogs.errors[0];
    EXPECT_EQ(ListItems(), std::vector<std::string>{"paul-2014-03-9-0001.hst"});
    // A failed save must not make the folder behind the teacher's back.
    EXPECT_FALSE(fs::exists(History()));
}

TEST_F(HistoryWindowTest, AnUnsafeNameIsReportedWithTheFileItWouldHaveMadeAndNothingIsWritten)
{
    Touch(History() + "paul-2014-03-9-0001.hst");
    view().SetText("Le chat dort.");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    // Taken over the whole temporary folder, not only the history: "../paul-2014-03-9-0001.hst"
    // would land one level up, beside qor_hst, where a look at the history alone would miss it.
    const std::set<std::string> before = Tree(dir.path().toStdString());

    TypeName(QStringLiteral("../Paul"));
    LeaveName();
    // The name is refused only on saving; the button does not judge its characters.
    ASSERT_TRUE(window->BoutEnregSituation->isEnabled());
    // Drops whatever leaving the name may have reported, so the comparison below holds the save's
    // message alone.
    dialogs.errors.clear();
    Click(window->BoutEnregSituation);
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Impossible de créer le fichier \"" + History() +
                                                       "../paul-2014-03-9-0001.hst\". " + kForbiddenCharacterReason});
    EXPECT_EQ(Tree(dir.path().toStdString()), before);
}

TEST_F(HistoryWindowTest, ANewPupilsFirstSituationIsListedAndRestorableAtOnce)
{
    view().SetText("Le chat dort.");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    ASSERT_TRUE(window->BoutEnregSituation->isEnabled());
    // Paul's list is empty at this point, so the button enabled further down owes it to the save.
    EXPECT_FALSE(window->BoutRestaureSit->isEnabled());

    Click(window->BoutEnregSituation);
    EXPECT_TRUE(fs::exists(History() + "paul-2014-03-9-0001.hst"));
    // The save itself refreshes the list; the name box is not left a second time.
    EXPECT_EQ(ListItems(), std::vector<std::string>{"paul-2014-03-9-0001.hst"});
    EXPECT_EQ(Shown(), "paul-2014-03-9-0001.hst");
    EXPECT_TRUE(window->BoutRestaureSit->isEnabled()) << "the situation just saved can be restored";
}

TEST_F(HistoryWindowTest, ASituationChosenOrTypedInTheListCanBeRestoredAtOnce)
{
    view().SetText("Le chat dort.");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    ASSERT_FALSE(window->BoutRestaureSit->isEnabled()) << "Paul has no situation yet";
    // Another pupil's situation, whose name the teacher types into the list.
    Touch(History() + "zoe-2014-03-9-0001.hst");
    QTest::mouseClick(window->combohst, Qt::LeftButton);
    // Typed into the combo box's own edit field. The file was made after Paul's listing, so it is
    // not among the items: the text alone enables the button.
    QTest::keyClicks(window->combohst->lineEdit(), QStringLiteral("zoe-2014-03-9-0001.hst"));
    EXPECT_TRUE(window->BoutRestaureSit->isEnabled()) << "typed, without leaving the list";
    window->combohst->clearEditText();
    EXPECT_FALSE(window->BoutRestaureSit->isEnabled()) << "nothing to restore";
    // Chosen among the listed ones.
    Click(window->BoutEnregSituation);
    // Two saves give two items with the newest shown, so choosing item 0 below is a real change of
    // item.
    Click(window->BoutEnregSituation);
    window->combohst->clearEditText();
    window->combohst->setCurrentIndex(0);
    EXPECT_TRUE(window->BoutRestaureSit->isEnabled());
}

// A situation given to the program (qor FILE.hst, or opened from the desktop): the pupil's
// name comes back in "Nom", the list shows the situation, and the next situation saved is
// that pupil's.
TEST_F(HistoryWindowTest, ASituationGivenToTheProgramGivesBackItsPupil)
{
    // In file names the pupil is in lower case and an apostrophe becomes a space: "Léa D'Arc"
    // gives "léa d arc". A typed name that leads to the same form is kept; a different one is
    // replaced by the name from the file.
    const struct {
        QString typedBefore;  // the name the teacher had typed, if any
        std::string file;
        QString nameAfter;
        std::string nextSave;  // empty: no name, nothing to save
        const char* checks;
    } cases[] = {
        {QString(), "léa d arc-2014-03-9-0001.hst", QStringLiteral("léa d arc"), "léa d arc-2014-03-9-0002.hst",
         "the name as file names carry it"},
        {QStringLiteral("Paul"), "jean-paul-2014-03-9-0001.hst", QStringLiteral("jean-paul"),
         "jean-paul-2014-03-9-0002.hst", "a hyphen inside the name, another pupil's name before"},
        {QStringLiteral("Léa D'Arc"), "léa d arc-2014-03-9-0001.hst", QStringLiteral("Léa D'Arc"),
         "léa d arc-2014-03-9-0002.hst", "the same pupil typed in her own way keeps her capitals"},
        {QStringLiteral("Paul"), "notes.hst", QStringLiteral("Paul"), "paul-2014-03-9-0001.hst",
         "a file name without its date names no pupil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        fs::remove_all(History());
        fs::create_directories(History());
        // The situation, saved as the program saves one.
        view().SetText("Le chat dort.\r");
        window->EditNomEleve->setText(QStringLiteral("x"));
        // The content must be a real situation for the restore to succeed, so the program writes
        // it under a stand-by name and the file is then renamed. The renaming leaves the case's
        // file as the only one in the folder.
        const std::string saved = window->situations.SaveSituation("x", false);
        const std::string path = History() + c.file;
        fs::rename(saved, path);
        window->EditNomEleve->setText(c.typedBefore);
        window->combohst->clear();
        view().SetText("Autre chose.\r");
        // With unsaved work, opening would first ask whether to save it, and no answer is prepared
        // here.
        view().SetModified(false);

        OpenGivenFiles(*window, SortArguments({path}));
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(view().text(), "Le chat dort.\r");
        EXPECT_EQ(window->EditNomEleve->text().toStdString(), c.nameAfter.toStdString());
        // False only for "notes.hst": the name stays Paul and the file name holds no 2014. There
        // the list, cleared above, stays empty and nothing can be restored.
        const bool dated = c.nameAfter != c.typedBefore || c.file.find("2014") != std::string::npos;
        EXPECT_EQ(Shown(), dated ? c.file : "") << "the list shows the situation of the pupil";
        EXPECT_EQ(window->BoutRestaureSit->isEnabled(), dated);
        Click(window->BoutEnregSituation);
        // The number follows the pupil's files of that day: 0001 exists for the dated names, so
        // the next is 0002, while Paul, who has none, gets 0001.
        EXPECT_TRUE(fs::exists(History() + c.nextSave)) << c.nextSave;
    }
}

TEST_F(HistoryWindowTest, ARestoreOfANameThatIsNoFileReportsItAndLeavesTheDocument)
{
    view().SetText("Le chat dort.");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    Click(window->BoutEnregSituation);
    window->RefreshControls();
    view().SetText("Le travail en cours.");
    // Marked as saved, so the click goes straight to reading the file without a question.
    view().SetModified(false);

    const struct {
        QString typed;
        std::string message;
        const char* checks;
    } cases[] = {
        {QStringLiteral("paul-2014-03-9-0007.hst"),
         "Impossible d'ouvrir le fichier \"" + History() + "paul-2014-03-9-0007.hst\". Le fichier spécifié est introuvable.",
         "a name typed into the list"},
        {QString(), "\"" + History() + "\" est un dossier, pas un fichier.", "the box emptied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks);
        dialogs.errors.clear();
        window->combohst->setEditText(c.typed);
        Click(window->BoutRestaureSit);
        EXPECT_EQ(dialogs.errors, std::vector<std::string>{c.message});
        EXPECT_EQ(view().text(), "Le travail en cours.\r");
    }
}

// A lesson saved twice and taken up again, every step through the window's own controls.
TEST_F(HistoryWindowTest, ALessonSavedTwiceIsTakenUpAgainFromEitherSituation)
{
    // A document of the teacher's, saved under a name: the caption shows it.
    view().SetText("Le chat dort. Il fait beau.\r");
    // "Le chat dort. " is 14 characters long, so the cut falls just before "Il".
    view().SetCaret(14);
    Click(window->BoutCoupure);
    program.workOptions.scanColor = 0x00ABCDEF;
    program.instruction.instructionText = "Lis le texte.";
    const std::string document = dir.path().toStdString() + "/chat.qor";
    // Gives the document its name; the restores below must leave both that name and the caption
    // alone.
    window->WriteDocument(document);
    const QString caption = QStringLiteral("QOR : : ") + QString::fromStdString(document);
    ASSERT_EQ(window->windowTitle(), caption);

    // The pupil's name, typed and left; the first situation in preparation mode.
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    ASSERT_TRUE(window->BoutEnregSituation->isEnabled());
    Click(window->BoutEnregSituation);

    // Then in work mode, halfway through the reading, the stop points kept.
    QTest::mouseClick(window->BoutMode, Qt::LeftButton);
    // 0 is preparation and 1 is work. Checked before going on, because the reading state set below
    // belongs to work mode.
    ASSERT_EQ(view().workMode(), 1);
    ASSERT_TRUE(window->ChBPointsArret->isVisible());
    window->ChBPointsArret->setChecked(true);
    // The reading is placed by hand rather than by running a timed scan. After the first 14
    // characters, "Il fait beau." has 13, so counted from 1 it runs from 15 to 27.
    PlaceReadingField(view(), &ReadingState::segFirst, 15);
    PlaceReadingField(view(), &ReadingState::segLast, 27);
    PlaceReadingField(view(), &ReadingState::readingStart, 14);
    PlaceReadingField(view(), &ReadingState::stopPoints, std::vector<StopPoint>{{1, 13}});
    PlaceReadingField(view(), &ReadingState::scanning, true);
    PlaceReadingField(view(), &ReadingState::scanPaused, true);
    // Changed after the first save and before the second, like the instruction, so that the two
    // files differ and each restore shows which one was read.
    program.workOptions.pauseUnit = 4;
    program.instruction.instructionText = "Lis jusqu'au bout.";
    Click(window->BoutEnregSituation);
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"paul-2014-03-9-0001.hst", "paul-2014-03-9-0002.hst"}));
    EXPECT_EQ(Shown(), "paul-2014-03-9-0002.hst");
    EXPECT_EQ(window->windowTitle(), caption) << "saving a situation is not saving the document";

    // The document changes: another text, other options, another instruction.
    QTest::mouseClick(window->BoutMode, Qt::LeftButton);
    ASSERT_EQ(view().workMode(), 0);
    window->ChBPointsArret->setChecked(false);
    view().SetText("Autre chose.\r");
    // Back to the defaults, so the colour found after the restore can come only from the file.
    program.workOptions = {};
    program.instruction.instructionText = "Autre consigne.";
    window->RefreshControls();
    // Without unsaved work the restore would ask nothing, and the answer queued below would be
    // left over.
    ASSERT_TRUE(view().modified());

    // The first situation, chosen in the list; the unsaved work dropped.
    window->combohst->setCurrentIndex(0);
    // Queued before the click, because the question is put and answered while the click is being
    // handled.
    dialogs.answers.push_back(ModalResult::No);
    ASSERT_TRUE(window->BoutRestaureSit->isEnabled());
    Click(window->BoutRestaureSit);
    EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{kAskSave});
    EXPECT_EQ(view().text(), "Le chat dort. Il fait beau.\r");
    // Must hold before the first cut is read on the next line.
    ASSERT_EQ(view().cuts().size(), 1u);
    EXPECT_EQ(view().cuts()[0].position, 14);
    EXPECT_EQ(view().workMode(), 0);
    EXPECT_FALSE(view().modified());
    EXPECT_EQ(program.workOptions.scanColor, platform::Color(0x00ABCDEF));
    // The first situation was saved before the unit became 4, so the default value comes back.
    EXPECT_EQ(program.workOptions.pauseUnit, WorkOptions{}.pauseUnit);
    EXPECT_EQ(program.instruction.instructionText, "Lis le texte.");
    EXPECT_FALSE(window->ChBPointsArret->isChecked());
    EXPECT_EQ(window->windowTitle(), caption) << "the caption names the document of before";
    EXPECT_EQ(window->CurrentFileName(), document);
    EXPECT_EQ(window->BoutMode->text(), QStringLiteral("=> Mode Trv.")) << "the controls are refreshed";
    EXPECT_TRUE(window->boutConsigne->isEnabled());

    // The second: back in work mode where the reading stood.
    window->combohst->setCurrentIndex(1);
    Click(window->BoutRestaureSit);
    // The first restore left the document unmodified, so the count is still the 1 of the earlier
    // question.
    EXPECT_EQ(dialogs.confirmations.size(), 1u) << "nothing unsaved, nothing asked";
    // The window was in preparation mode before the click; the mode comes from the file.
    EXPECT_EQ(view().workMode(), 1);
    EXPECT_EQ(view().segFirst(), 15);
    EXPECT_EQ(view().segLast(), 27);
    EXPECT_EQ(view().readingStart(), 14);
    EXPECT_EQ(view().stopPoints(), (std::vector<StopPoint>{{1, 13}}));
    EXPECT_TRUE(view().scanPaused());
    // 4 and the second instruction are found only in the second file; the first restore had just
    // put back the other values.
    EXPECT_EQ(program.workOptions.pauseUnit, 4);
    EXPECT_EQ(program.instruction.instructionText, "Lis jusqu'au bout.");
    EXPECT_TRUE(window->ChBPointsArret->isChecked());
    EXPECT_TRUE(window->ChBPointsArret->isVisible());
    EXPECT_TRUE(window->BoutBalayage->isVisible());
    EXPECT_EQ(window->BoutMode->text(), QStringLiteral("Mode prép. <="));
    EXPECT_EQ(window->windowTitle(), caption);

    // "Enregistrer" still writes the document of before.
    window->Enregistrer1->trigger();
    // No dialog for a name: the document still has its own, which a restore does not replace with
    // the situation's.
    EXPECT_TRUE(dialogs.saveDialogs.empty());
    EXPECT_EQ(window->CurrentFileName(), document);
}

TEST_F(HistoryWindowTest, AnnulerBeforeARestoreLeavesEverythingAsItWas)
{
    view().SetText("Le chat dort.\r");
    TypeName(QStringLiteral("Paul"));
    LeaveName();
    Click(window->BoutEnregSituation);
    window->RefreshControls();

    // Text, instruction and tick box all change after the save, so a restore that went ahead in
    // spite of the answer, even in part, would show in the checks below.
    view().SetText("Brouillon.\r");
    program.instruction.instructionText = "Consigne du brouillon.";
    window->ChBPointsArret->setChecked(true);
    ASSERT_TRUE(view().modified());
    dialogs.answers.push_back(ModalResult::Cancel);
    Click(window->BoutRestaureSit);
    // The question was put once, so it is the answer that stopped the restore, not a button that
    // did nothing.
    EXPECT_EQ(dialogs.confirmations, std::vector<std::string>{kAskSave});
    EXPECT_EQ(view().text(), "Brouillon.\r");
    // Still unsaved: cancelling must not mark the draft as saved, or it could later be lost
    // without a question.
    EXPECT_TRUE(view().modified());
    EXPECT_EQ(program.instruction.instructionText, "Consigne du brouillon.");
    EXPECT_TRUE(window->ChBPointsArret->isChecked());
    // The document was never saved, so the caption keeps the name given to a new one.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR : : sansnom.qor"));
}

}  // namespace
