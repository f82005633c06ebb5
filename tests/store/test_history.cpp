// The pupil history on a real temporary folder with a fixed date: where the folder lies, the
// names of new situations, whose files a pupil owns (hyphens in names included), the order
// of the list, and the names that must never make a file.
#include "platform/Errors.h"
#include "store/PupilHistory.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

// A one-digit day and a one-digit month show both date rules at once: names carry "2014-03-9", the
// month padded and the day not.
constexpr SituationDate k9March2014{2014, 3, 9};

// An existing file is replaced by this single byte. The stream is a temporary, so the file is
// closed when the statement ends and the next folder scan sees it.
void Touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// Every entry below root, as paths relative to it.
std::set<std::string> Tree(const std::string& root)
{
    // A set sorts the paths, so two snapshots compare equal whatever order the file system returns
    // the entries in.
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

// A fresh, empty history folder in a temporary folder of its own.
class HistoryFolder : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works with paths
    // built from an invalid temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Both root and folder end in a slash, because the tests build paths by appending a bare
        // file name to them.
        root = dir_.path().toStdString() + "/";
        folder = root + "qor_hst/";
        // Made directly rather than through InitHistoryFolder, so these tests do not depend on
        // QOR_DOCUMENTS_DIR.
        fs::create_directory(folder);
    }
    // Saves (as an empty file) where the next situation of the pupil goes; the file name.
    std::string Save(const std::string& pupil, SituationDate date = k9March2014)
    {
        // Choosing a target reserves nothing: it is the Touch below that makes the next call for
        // the same pupil and day move on to the next counter. The check is an EXPECT because
        // ASSERT can only be used in functions that return void.
        const SituationTarget target = SituationSaveTarget(folder, pupil, date);
        EXPECT_TRUE(target.ok()) << target.error;
        Touch(target.path);
        return fs::path(target.path).filename().string();
    }

    // googletest builds a new fixture object for each test, and the temporary folder is deleted
    // with its contents when the object goes, so counters from one test cannot influence another.
    QTemporaryDir dir_;
    std::string root;
    std::string folder;
};

// ---- the folder -------------------------------------------------------------------------

class DocumentsFolderOfTheTest : public ::testing::Test {
protected:
    // Keeps the value QOR_DOCUMENTS_DIR had before the test. It is copied into a string because
    // the pointer from getenv may no longer be valid once setenv has changed the variable.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        if (const char* old = std::getenv("QOR_DOCUMENTS_DIR")) saved_ = old;
    }
    // The environment belongs to the whole process, so the former state is put back for the tests
    // that run later. A variable that was unset is removed again rather than left as an empty
    // string.
    void TearDown() override
    {
        if (saved_) ::setenv("QOR_DOCUMENTS_DIR", saved_->c_str(), 1);
        else ::unsetenv("QOR_DOCUMENTS_DIR");
    }
    // The final 1 tells setenv to replace a value that is already there.
    void UseDocuments(const std::string& documents) { ::setenv("QOR_DOCUMENTS_DIR", documents.c_str(), 1); }

    QTemporaryDir dir_;
    // Empty when the variable was not set at all, which differs from a variable set to an empty
    // string.
    std::optional<std::string> saved_;
};

TEST_F(DocumentsFolderOfTheTest, TheFirstRunCreatesTheFolderAndItsParentsAndALaterRunKeepsItsFiles)
{
    // Two levels are missing here, "home" and "Mes documents", so creating only the last folder of
    // the path would fail.
    const std::string documents = dir_.path().toStdString() + "/home/Mes documents";
    UseDocuments(documents);
    ASSERT_FALSE(fs::exists(dir_.path().toStdString() + "/home"));

    const std::string folder = InitHistoryFolder();
    EXPECT_EQ(folder, documents + "/qor_hst/");
    EXPECT_TRUE(fs::is_directory(folder));

    // A marker for the second call: it must return the same path and leave this file in place, as
    // happens at every later start of the program.
    Touch(folder + "paul-2014-03-9-0001.hst");
    EXPECT_EQ(InitHistoryFolder(), folder);
    EXPECT_TRUE(fs::exists(folder + "paul-2014-03-9-0001.hst"));
}

TEST_F(DocumentsFolderOfTheTest, AFolderThatCannotBeMadeIsReportedWhenListedNotAtStartUp)
{
    // A file stands where the documents folder should be.
    const std::string documents = dir_.path().toStdString() + "/documents";
    Touch(documents);
    UseDocuments(documents);

    // Declared outside the EXPECT_NO_THROW statement so that the returned path can still be
    // checked and listed afterwards.
    std::string folder;
    EXPECT_NO_THROW(folder = InitHistoryFolder());
    EXPECT_EQ(folder, documents + "/qor_hst/");
    EXPECT_FALSE(fs::exists(folder));
    // Start-up gave back a path although no folder exists there; the failure comes out at the
    // first listing. ADD_FAILURE is reached only when PupilSituations returns normally.
    try {
        PupilSituations(folder, "Paul");
        ADD_FAILURE() << "listing a folder that is not there raised nothing";
    } catch (const platform::PlatformError& e) {
        // The reason is ENOTDIR, not a missing path, because the "documents" component exists but
        // is an ordinary file. The wording for a folder that is simply gone is checked in
        // ARemovedFolderIsReportedAsAMissingPath.
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le dossier \"" + folder + "\". " +
                                             platform::SystemErrorText(ENOTDIR));
    }
}

// The documents folder is given here with its final slash, while UseDocuments receives paths
// without one; in both cases a single slash stands before qor_hst.
TEST(HistoryFolderPath, IsQorHstInTheDocumentsFolder)
{
    EXPECT_EQ(HistoryFolderIn("/home/léa/Documents/"), "/home/léa/Documents/qor_hst/");
}

TEST(TodaysDate, IsTheLocalCalendarDate)
{
    SituationDate today = Today();
    QDate qt = QDate::currentDate();
    // The two clocks are read one after the other, so midnight may fall between the readings.
    // Consecutive days always have different day numbers, so comparing the day is enough to notice
    // it. Reading both again does not hide a wrong Today(), since the comparison below would still
    // fail.
    if (today.day != qt.day()) today = Today(), qt = QDate::currentDate();  // midnight passed
    EXPECT_EQ(today, (SituationDate{qt.year(), qt.month(), qt.day()}));
}

// ---- names ------------------------------------------------------------------------------

TEST(PupilNames, AreNormalisedByApostrophesAndLowerCase)
{
    // The rows go through the ranges where a simple shift goes wrong. In Latin-1 a capital lies
    // 0x20 below its small letter, but × (U+00D7) sits among the capitals and would turn into ÷
    // (U+00F7). In Latin Extended-A the small letter is the next code point, yet the capital is
    // even for Ć (U+0106) and odd for Ł (U+0141). İ becomes a plain i, so the result may have
    // fewer bytes than the input.
    struct Row {
        const char* name;
        const char* normalised;
        const char* checks;
    } rows[] = {
        {"Léa D'Arc", "léa d arc", "apostrophe to space, capitals and accented letters kept"},
        {"PAUL", "paul", "ASCII capitals"},
        {"ÉLODIE ÇA ÀÂÄÈÊËÎÏÔÖÙÛÜ", "élodie ça àâäèêëîïôöùûü", "French accented capitals"},
        {"ÆØÞÐÑÕÃÅÝ", "æøþðñõãåý", "the rest of Latin-1's capitals"},
        {"×ß÷ÿµ", "×ß÷ÿµ", "Latin-1 signs and small letters without a capital form in the range stay"},
        {"ŒDIPE ŸVES ŠÁRKA ŽOFIA", "œdipe ÿves šárka žofia", "the Windows-1252 capitals outside Latin-1"},
        {"ŁUKASZ ĆWIK ĘLA ŃINA ŹDZIŚ ĞÜL İPEK", "łukasz ćwik ęla ńina ździś ğül ipek",
         "Latin Extended-A, pairs on both parities"},
        {"ИРИНА ЁЖ ΑΘΗΝΑ Άννα", "ирина ёж αθηνα άννα", "Cyrillic and Greek"},
        {"Jean-Paul 2", "jean-paul 2", "hyphens and digits unchanged"},
        {"D''Arc'", "d  arc ", "each apostrophe is one space, also at the end"},
        {"Léa D’Arc", "léa d’arc", "only the typewriter apostrophe becomes a space"},
        {"", "", "empty"},
    };
    for (const Row& r : rows) EXPECT_EQ(NormalisedPupilName(r.name), r.normalised) << r.checks;
}

TEST(SituationFileNames, CarryTheDateWithATwoDigitMonthADayWithoutLeadingZeroAndAFourDigitCounter)
{
    // Each row is checked in both directions: the date and counter must build the file name, and
    // splitting that name must give back the same pupil, date and counter.
    struct Row {
        SituationDate date;
        int counter;
        const char* fileName;
        const char* checks;
    } rows[] = {
        {{2014, 2, 5}, 1, "léa d arc-2014-02-5-0001.hst", "the documented example"},
        {{2014, 2, 5}, 2, "léa d arc-2014-02-5-0002.hst", "the second of the day"},
        {{2014, 12, 31}, 9999, "léa d arc-2014-12-31-9999.hst", "two-digit day and month, last counter"},
        {{987, 1, 1}, 10, "léa d arc-987-01-1-0010.hst", "a year without leading zeros"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SituationFileName("léa d arc", r.date, r.counter), r.fileName) << r.checks;
        const auto split = SplitSituationFileName(r.fileName);
        // Has to be an ASSERT, since the lines below dereference the optional and that is
        // undefined when it is empty.
        ASSERT_TRUE(split) << r.checks;
        EXPECT_EQ(split->pupil, "léa d arc") << r.checks;
        EXPECT_EQ(split->date, r.date) << r.checks;
        EXPECT_EQ(split->counter, r.counter) << r.checks;
    }
}

TEST(SituationFileNames, TheDatedSuffixIsReadFromTheRight)
{
    // The last four hyphen-separated pieces are the year, month, day and counter, and the rest is
    // the name, whatever it contains. For "a-2014-02-5-0001-2014-03-9-0002.hst" they are 2014, 03,
    // 9 and 0002, which leaves "a-2014-02-5-0001". An empty pupil string means the suffix was
    // found with nothing before it, which is not the same as nullptr.
    struct Row {
        const char* fileName;
        const char* pupil;  // nullptr: no dated suffix
        const char* checks;
    } rows[] = {
        {"jean-paul-2014-03-9-0001.hst", "jean-paul", "a hyphen in the name"},
        {"a-2014-02-5-0001-2014-03-9-0002.hst", "a-2014-02-5-0001", "a name that itself looks dated"},
        {"jean--2014-03-9-0001.hst", "jean-", "a name ending in a hyphen"},
        {"jean-2014-2014-03-9-0001.hst", "jean-2014", "a name ending in digits"},
        {"paul-2014-03-9-0001.HST", "paul", "the extension in capitals"},
        {"-2014-03-9-0001.hst", "", "an empty name"},
        {"paul-2014-3-9-0001.hst", nullptr, "a one-digit month"},
        {"paul-2014-13-9-0001.hst", nullptr, "month 13"},
        {"paul-2014-00-9-0001.hst", nullptr, "month 00"},
        {"paul-2014-03-09-0001.hst", nullptr, "a day with a leading zero"},
        {"paul-2014-03-0-0001.hst", nullptr, "day 0"},
        {"paul-2014-03-32-0001.hst", nullptr, "day 32"},
        {"paul-2014-03-9-001.hst", nullptr, "a three-digit counter"},
        {"paul-2014-03-9-00001.hst", nullptr, "a five-digit counter"},
        {"paul-02014-03-9-0001.hst", nullptr, "a year with a leading zero"},
        {"paul-2014-03-9-0001.qor", nullptr, "another extension"},
        {"paul-2014-03-9-0001", nullptr, "no extension"},
        {"2014-03-9-0001.hst", nullptr, "no hyphen before the year"},
        {"paul-2014-03-9-00a1.hst", nullptr, "a letter in the counter"},
        {"paul-notes.hst", nullptr, "a name without date"},
    };
    for (const Row& r : rows) {
        const auto split = SplitSituationFileName(r.fileName);
        // With no split expected there is nothing to dereference, so the row ends here.
        if (!r.pupil) {
            EXPECT_FALSE(split) << r.checks;
            continue;
        }
        ASSERT_TRUE(split) << r.checks;
        EXPECT_EQ(split->pupil, r.pupil) << r.checks;
    }
}

TEST(SituationFileNames, APupilOwnsTheFilesOfHisWholeNameOnly)
{
    // Ownership is decided in two steps. If the dated suffix can be split off, the whole name
    // before it must equal the normalised pupil name. Otherwise the part before the first hyphen
    // counts: "jean-paul-2014-13-9-0001.hst" has month 13, so it has no dated suffix and goes to
    // "jean". Only the pupil's name is normalised, never the file name, so "Paul-…" on disk does
    // not belong to "paul".
    struct Row {
        const char* fileName;
        const char* pupil;
        bool owns;
        const char* checks;
    } rows[] = {
        {"jean-2014-03-9-0001.hst", "jean", true, "his own dated file"},
        {"jean marc-2014-03-9-0001.hst", "jean", false, "jean marc's is not jean's"},
        {"jean-paul-2014-03-9-0001.hst", "jean", false, "jean-paul's is not jean's"},
        {"jean-paul-2014-03-9-0001.hst", "Jean-Paul", true, "jean-paul's own file"},
        {"jean-2014-03-9-0001.hst", "jean-paul", false, "jean's is not jean-paul's"},
        {"jean marc-2014-03-9-0001.hst", "Jean Marc", true, "jean marc's own"},
        {"jean-notes.hst", "jean", true, "no dated suffix: the part before the first hyphen"},
        {"jean-paul-notes.hst", "jean", true, "no dated suffix: still the first hyphen"},
        {"jean-paul-notes.hst", "jean-paul", false, "... so not jean-paul's"},
        {"paul-2014-3-9-0001.hst", "paul", true, "a malformed date falls back to the first hyphen"},
        {"jean-paul-2014-13-9-0001.hst", "jean", true, "... also for a hyphenated name"},
        {"Paul-2014-03-9-0001.hst", "paul", false, "the file name is compared exactly"},
        {"léa d arc-2014-02-5-0001.hst", "Léa D'Arc", true, "the pupil's name is normalised"},
        {"paul.hst", "paul", false, "no hyphen at all"},
        {"-2014-03-9-0001.hst", "", false, "an empty name owns nothing"},
        {"-notes.hst", "", false, "... not even by the first hyphen"},
    };
    for (const Row& r : rows) EXPECT_EQ(IsPupilSituation(r.fileName, r.pupil), r.owns) << r.checks;
}

// ---- saving -----------------------------------------------------------------------------

TEST_F(HistoryFolder, PaulOn9March2014GetsTheFirstCounterAndSeesItListed)
{
    const SituationTarget target = SituationSaveTarget(folder, "Paul", k9March2014);
    ASSERT_TRUE(target.ok()) << target.error;
    EXPECT_EQ(target.path, folder + "paul-2014-03-9-0001.hst");
    // Compared from root, not from folder, so that an entry created beside the history folder
    // would be noticed too.
    EXPECT_TRUE(Tree(root) == std::set<std::string>{"qor_hst"}) << "finding the name wrote something";
    Touch(target.path);
    // The list holds bare file names, whereas target.path includes the folder.
    EXPECT_EQ(PupilSituations(folder, "Paul"), std::vector<std::string>{"paul-2014-03-9-0001.hst"});
}

TEST_F(HistoryFolder, NamesThatDifferInCapitalsOrApostrophesShareTheirSituations)
{
    // Both spellings normalise to "paul", so the second finds counter 0001 taken and gets 0002.
    // "Léa D'Arc" and "LÉA D ARC" meet in the same way as "léa d arc".
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0001.hst");
    EXPECT_EQ(Save("paul"), "paul-2014-03-9-0002.hst");
    EXPECT_EQ(Save("Léa D'Arc"), "léa d arc-2014-03-9-0001.hst");
    EXPECT_EQ(Save("LÉA D ARC"), "léa d arc-2014-03-9-0002.hst");
    const std::vector<std::string> pauls{"paul-2014-03-9-0001.hst", "paul-2014-03-9-0002.hst"};
    EXPECT_EQ(PupilSituations(folder, "PAUL"), pauls);
    EXPECT_EQ(PupilSituations(folder, "paul"), pauls);
    EXPECT_EQ(PupilSituations(folder, "léa d'arc"),
              (std::vector<std::string>{"léa d arc-2014-03-9-0001.hst", "léa d arc-2014-03-9-0002.hst"}));
}

TEST_F(HistoryFolder, ThreeOnOneDayCountOnAndAnotherDayStartsAgain)
{
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0001.hst");
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0002.hst");
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0003.hst");
    // The counter belongs to one pupil on one date, so 10 March begins at 0001 although 9 March
    // has reached 0003.
    EXPECT_EQ(Save("Paul", {2014, 3, 10}), "paul-2014-03-10-0001.hst");
    // "paule" begins with "paul", but the three files above do not count for her.
    EXPECT_EQ(Save("Paule"), "paule-2014-03-9-0001.hst");
}

TEST_F(HistoryFolder, TheCounterIsTheFirstFreeOneAndAnyEntryTakesIt)
{
    // Counters 1 and 3 are taken, so the search from 1 upwards stops at 2; it does not continue
    // from the highest number in use.
    Touch(folder + "paul-2014-03-9-0001.hst");
    Touch(folder + "paul-2014-03-9-0003.hst");
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0002.hst") << "a gap is filled";
    fs::create_directory(folder + "paul-2014-03-9-0004.hst");
    // An existence check that follows links would call this name free, as the link's target does
    // not exist. Writing to it would then create elsewhere.hst outside the history folder, so the
    // entry itself has to count as taken.
    fs::create_symlink(root + "elsewhere.hst", folder + "paul-2014-03-9-0005.hst");  // dangling
    EXPECT_EQ(Save("Paul"), "paul-2014-03-9-0006.hst") << "a folder and a link are not written through";
    EXPECT_FALSE(fs::exists(root + "elsewhere.hst"));
}

TEST_F(HistoryFolder, WhenEveryCounterOfTheDayIsTakenTheLastOneIsReplaced)
{
    // 9999 is the highest number that fits the four-digit counter, so no free name is left for
    // this pupil and day.
    for (int n = 1; n <= 9999; ++n) Touch(folder + SituationFileName("paul", k9March2014, n));
    EXPECT_EQ(NewSituationFileName(folder, "Paul", k9March2014), folder + "paul-2014-03-9-9999.hst");
    const SituationTarget target = SituationSaveTarget(folder, "Paul", k9March2014);
    // A full day is not an error: the target is valid, and it names a file that already exists.
    EXPECT_TRUE(target.ok());
    EXPECT_EQ(target.path, folder + "paul-2014-03-9-9999.hst");
}

TEST_F(HistoryFolder, AFolderWhoseEntriesCannotBeLookedAtHasNoFreeName)
{
    // The history folder reached through a link that leads back to itself: no entry in it can
    // be looked at, and none is taken for free, since it could be a pupil's situation.
    fs::create_symlink(root + "boucle", root + "boucle");
    // Resolving the link leads to the link again until the system gives up with ELOOP. An error of
    // that kind must not be read as "no such entry", or the first counter would be taken for free.
    const std::string loop = root + "boucle/";
    const SituationTarget target = SituationSaveTarget(loop, "Paul", k9March2014);
    EXPECT_FALSE(target.ok());
    // The message names the folder, not a file as in CreateError, because no file name could be
    // settled on.
    EXPECT_EQ(target.error, "Impossible d'enregistrer la situation dans le dossier \"" + loop + "\". " +
                                platform::SystemErrorText(ELOOP));
}

// ---- names that must not make a file -----------------------------------------------------

std::string CreateError(const std::string& path, const std::string& reason)
{
    // The placeholders are filled in order: the path between the quotation marks, then the reason.
    return platform::FormatMessage("Impossible de créer le fichier \"%s\". %s", {path, reason});
}

TEST_F(HistoryFolder, UnsafeNamesAreRefusedBeforeAnythingIsWritten)
{
    Touch(folder + "paul-2014-03-9-0001.hst");
    // Taken from root, one level above the history folder, so a file created by a name such as
    // "../paul" would show up in the comparison at the end.
    const std::set<std::string> before = Tree(root);
    const std::string forbidden = kForbiddenCharacterReason;
    const std::string empty = "Le nom de l'élève est vide.";
    const std::string dots = "Le nom ne peut pas être « . » ni « .. ».";
    const std::string tooLong = platform::SystemErrorText(ENAMETOOLONG);
    // The names are std::string rather than const char* because one of them contains a NUL: built
    // from a plain literal, "pa\0l" would stop after two bytes and pass as the valid name "pa".
    struct Row {
        std::string name;
        std::string normalised;  // as the refused file name shows it
        std::string reason;
        const char* checks;
    } rows[] = {
        {"../paul", "../paul", forbidden, "a climb out of the folder"},
        {"../../../../tmp/x", "../../../../tmp/x", forbidden, "a deeper climb"},
        {"/tmp/paul", "/tmp/paul", forbidden, "an absolute path"},
        {"sous/paul", "sous/paul", forbidden, "a sub-folder"},
        {"a\\b", "a\\b", forbidden, "backslash"},
        {"C:paul", "c:paul", forbidden, "colon"},
        {"pa*l", "pa*l", forbidden, "asterisk"},
        {"pa?l", "pa?l", forbidden, "question mark"},
        {"\"Paul\"", "\"paul\"", forbidden, "double quote"},
        {"<paul>", "<paul>", forbidden, "angle brackets"},
        {"pa|l", "pa|l", forbidden, "bar"},
        {"pa\tl", "pa\tl", forbidden, "tab"},
        {"pa\nl", "pa\nl", forbidden, "line feed"},
        {"pa\rl", "pa\rl", forbidden, "carriage return"},
        {std::string("pa\0l", 4), std::string("pa\0l", 4), forbidden, "NUL"},
        {"pa\x7Fl", "pa\x7Fl", forbidden, "DEL"},
        {"pa\xC2\x85l", "pa\xC2\x85l", forbidden, "a C1 control (NEL)"},
        {"pa\xE9l", "pa\xE9l", forbidden, "bytes that are not UTF-8 (Windows-1252 é)"},
        {"", "", empty, "empty"},
        {"   ", "   ", empty, "spaces only"},
        {"'", " ", empty, "an apostrophe only: a space once normalised"},
        {"\xC2\xA0 \xC2\xA0", "\xC2\xA0 \xC2\xA0", empty, "no-break spaces only"},
        {".", ".", dots, "dot"},
        {"..", "..", dots, "dot dot"},
        {" .. ", " .. ", dots, "dot dot within spaces"},
        {std::string(229, 'a'), std::string(229, 'a'), tooLong, "one byte over the limit"},
        {std::string(300, 'a'), std::string(300, 'a'), tooLong, "far over the limit"},
    };
    for (const Row& r : rows) {
        // The refusal still names the file that would have been created, with the normalised name
        // and counter 0001: "C:paul" appears as "c:paul-2014-03-9-0001.hst". The path stays empty,
        // so a caller has nothing to write to.
        const SituationTarget target = SituationSaveTarget(folder, r.name, k9March2014);
        EXPECT_FALSE(target.ok()) << r.checks;
        EXPECT_TRUE(target.path.empty()) << r.checks;
        EXPECT_EQ(target.error, CreateError(folder + r.normalised + "-2014-03-9-0001.hst", r.reason)) << r.checks;
        // Listing treats a refused name differently from saving: it gives an empty list and no
        // error.
        EXPECT_TRUE(PupilSituations(folder, r.name).empty()) << r.checks;
    }
    EXPECT_EQ(Tree(root), before);
}

// The longest name: its file name and the safe save's temporary name (8 bytes more) must fit
// in 255 bytes. Accented letters take two bytes each.
TEST_F(HistoryFolder, TheLongestNameIsCountedInBytes)
{
    // This suffix has 19 bytes, which leaves 255 - 8 - 19 = 228 bytes for the name. A two-digit
    // day makes the suffix one byte longer.
    const std::size_t suffix = std::string("-2014-03-9-0001.hst").size();
    const std::size_t longest = 255 - 8 - suffix;
    const std::string ascii(longest, 'a');
    const SituationTarget longestAscii = SituationSaveTarget(folder, ascii, k9March2014);
    ASSERT_TRUE(longestAscii.ok()) << longestAscii.error;
    EXPECT_EQ(longestAscii.path, folder + ascii + "-2014-03-9-0001.hst");
    EXPECT_FALSE(SituationSaveTarget(folder, ascii + "a", k9March2014).ok());
    std::string accented;
    // 228 is even, so 114 letters of two bytes fill the limit exactly.
    for (std::size_t i = 0; i < longest / 2; ++i) accented += "é";
    const SituationTarget fits = SituationSaveTarget(folder, accented, k9March2014);
    ASSERT_TRUE(fits.ok());
    // This file system takes both the file and its temporary, so the limit is not too tight.
    const std::string temporary = folder + "." + fs::path(fits.path).filename().string() + ".Ab12Cd";
    Touch(fits.path);
    Touch(temporary);
    EXPECT_TRUE(fs::exists(fits.path));
    EXPECT_TRUE(fs::exists(temporary));
    // 115 letters are 230 bytes, two over the limit. A limit counted in characters would let them
    // through, since 115 + 19 is far below 255.
    EXPECT_FALSE(SituationSaveTarget(folder, accented + "é", k9March2014).ok())
        << longest / 2 + 1 << " letters fit Windows but not 255 bytes";
}

// Each of these characters makes a file name that Linux takes as it is; the save still
// refuses it, with our own reason, since Windows would not.
TEST_F(HistoryFolder, NamesThatLinuxAcceptsButWindowsDoesNotGiveTheForbiddenCharacterReason)
{
    // Kept apart from the history folder, so that the latter can be checked for being empty at the
    // end.
    const std::string scratch = root + "scratch/";
    fs::create_directory(scratch);
    // The slash is missing from the list because Linux does not accept it in a file name either.
    // The last name ends in z because a hexadecimal escape takes in every hexadecimal digit that
    // follows: with b, "\x01b" would be read as a single character.
    const std::vector<std::string> names{"a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb", "a\x01z"};
    for (const std::string& name : names) {
        const std::string fileName = SituationFileName(name, k9March2014, 1);
        Touch(scratch + fileName);
        // Proves the premise of the test: the file system itself has no objection, so the refusal
        // below can only come from the program's own check.
        ASSERT_TRUE(fs::exists(scratch + fileName)) << "Linux refused " << name;

        const SituationTarget target = SituationSaveTarget(folder, name, k9March2014);
        EXPECT_EQ(target.error, CreateError(folder + fileName, kForbiddenCharacterReason)) << name;
    }
    EXPECT_TRUE(fs::is_empty(folder));
    // The other tests compare against the constant, so this is where the wording itself is fixed.
    EXPECT_EQ(std::string(kForbiddenCharacterReason),
              "Le nom contient un caractère interdit dans un nom de fichier (\\ / : * ? \" < > |).");
}

TEST_F(HistoryFolder, NamesThatLookOddButAreSafeAreSaved)
{
    // Each name is saved and then listed again with the spelling as typed, so normalisation has to
    // give the same result on both paths. A leading dot or space does not keep a file off the
    // list.
    struct Row {
        const char* name;
        const char* fileName;
        const char* checks;
    } rows[] = {
        {"Jean-Paul", "jean-paul-2014-03-9-0001.hst", "a hyphen"},
        {"CON", "con-2014-03-9-0001.hst", "a device name of Windows, harmless with a suffix"},
        {". Paul", ". paul-2014-03-9-0001.hst", "a dot that is not the whole name"},
        {"...", "...-2014-03-9-0001.hst", "three dots"},
        {" Paul ", " paul -2014-03-9-0001.hst", "spaces around a name are kept as typed"},
        {"100% élève", "100% élève-2014-03-9-0001.hst", "percent and accents"},
        {"Ирина", "ирина-2014-03-9-0001.hst", "Cyrillic"},
    };
    for (const Row& r : rows) {
        const SituationTarget target = SituationSaveTarget(folder, r.name, k9March2014);
        EXPECT_TRUE(target.ok()) << r.checks << ": " << target.error;
        EXPECT_EQ(target.path, folder + r.fileName) << r.checks;
        Touch(target.path);
        EXPECT_EQ(PupilSituations(folder, r.name), std::vector<std::string>{r.fileName}) << r.checks;
    }
}

// ---- the list ---------------------------------------------------------------------------

TEST_F(HistoryFolder, JeanJeanMarcAndJeanPaulEachSeeTheirOwn)
{
    Save("Jean");
    Save("Jean Marc");
    Save("Jean-Paul");
    Save("Jean-Paul");
    Save("jean", {2014, 3, 10});
    // Without a dated suffix this file goes to "jean" by its first hyphen, and it comes before all
    // of his dated files.
    Touch(folder + "jean-notes.hst");
    // The order follows the dates, not the text: sorted as text, "…-03-10-…" would come before
    // "…-03-9-…".
    EXPECT_EQ(PupilSituations(folder, "jean"),
              (std::vector<std::string>{"jean-notes.hst", "jean-2014-03-9-0001.hst", "jean-2014-03-10-0001.hst"}));
    EXPECT_EQ(PupilSituations(folder, "jean marc"), std::vector<std::string>{"jean marc-2014-03-9-0001.hst"});
    EXPECT_EQ(PupilSituations(folder, "jean-paul"),
              (std::vector<std::string>{"jean-paul-2014-03-9-0001.hst", "jean-paul-2014-03-9-0002.hst"}));
    // A prefix comparison would give "jean-" the files of jean-paul; the name has to match as a
    // whole.
    EXPECT_TRUE(PupilSituations(folder, "jean-").empty());
    EXPECT_TRUE(PupilSituations(folder, "").empty());
}

TEST_F(HistoryFolder, OnlyOrdinaryHstFilesAreListed)
{
    Touch(folder + "paul-2014-03-9-0001.hst");
    // The extension is recognised in capitals too, and the list returns the name as it is spelled
    // on disk.
    Touch(folder + "paul-2014-03-9-0002.HST");
    Touch(folder + "paul-2014-03-9-0003.qor");
    Touch(folder + "paul-2014-03-9-0004.hst.bak");
    Touch(folder + ".paul-2014-03-9-0005.hst.Ab12Cd");  // a safe save's temporary
    // Folders and links take up a counter when a name for saving is sought, but they are not
    // offered as situations to open.
    fs::create_directory(folder + "paul-2014-03-9-0006.hst");
    fs::create_symlink(root + "gone.hst", folder + "paul-2014-03-9-0007.hst");
    EXPECT_EQ(PupilSituations(folder, "paul"),
              (std::vector<std::string>{"paul-2014-03-9-0001.hst", "paul-2014-03-9-0002.HST"}));
}

// Over several years, months and days whose text order is not their date order (9 and 10,
// 02 and 12), created in a shuffled order among other pupils' files.
TEST_F(HistoryFolder, MoreThanAHundredSituationsAreOrderedByDateAndCounterOldestFirst)
{
    // Files without a date come first, in text order among themselves.
    std::vector<std::string> expected{"paul-brouillon.hst", "paul-notes.hst"};
    // The loops run from the slowest-changing part to the fastest, so the names are appended in
    // the expected order. They give 2 × 3 × 7 × 3 = 126 names, 128 with the two undated ones.
    // Dates such as 31 February are included: they must sort as dated files, although no calendar
    // has them.
    for (int year : {2013, 2014})
        for (int month : {2, 9, 12})
            for (int day : {1, 2, 9, 10, 19, 20, 31})
                for (int counter : {1, 2, 10}) expected.push_back(SituationFileName("paul", {year, month, day}, counter));
    ASSERT_GT(expected.size(), kSituationsBeforeHourglass);
    std::vector<std::string> creation = expected;
    // The fixed seed gives the same creation order at every run, so a failure can be reproduced.
    std::shuffle(creation.begin(), creation.end(), std::mt19937(13));
    for (const std::string& name : creation) {
        Touch(folder + name);
        // substr(4) cuts off "paul", which gives names such as "paule-notes.hst". The line below
        // gives "jean-paul-notes.hst". Neither kind belongs to paul, and both must stay off his
        // list.
        Touch(folder + "paule" + name.substr(4));
        Touch(folder + "jean-" + name);
    }
    int hourglass = 0;
    const std::vector<std::string> listed = PupilSituations(folder, "Paul", [&] { ++hourglass; });
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(listed.back(), "paul-2014-12-31-0010.hst") << "the last item, the one selected, is the newest";
    // The callback runs once for the whole listing, not once for each situation past the limit.
    EXPECT_EQ(hourglass, 1);
}

TEST_F(HistoryFolder, TheHourglassComesWithTheHundredAndFirstSituation)
{
    // The folder holds 150 files, but only the 100 of the pupil asked for count towards the
    // hourglass, and exactly 100 is not yet enough.
    for (int n = 1; n <= 100; ++n) Touch(folder + SituationFileName("paul", k9March2014, n));
    for (int n = 1; n <= 50; ++n) Touch(folder + SituationFileName("jean", k9March2014, n));
    int hourglass = 0;
    EXPECT_EQ(PupilSituations(folder, "paul", [&] { ++hourglass; }).size(), 100u);
    EXPECT_EQ(hourglass, 0) << "100 of the pupil's, even among 150 files";
    Touch(folder + SituationFileName("paul", k9March2014, 101));
    // The count is still 0 from the listing above, so the 1 expected below comes from this call
    // alone.
    EXPECT_EQ(PupilSituations(folder, "paul", [&] { ++hourglass; }).size(), 101u);
    EXPECT_EQ(hourglass, 1);
    EXPECT_EQ(PupilSituations(folder, "paul").size(), 101u) << "no callback given";
}

TEST_F(HistoryFolder, ARemovedFolderIsReportedAsAMissingPath)
{
    // fs::remove deletes a folder only if it is empty, which holds here because nothing has been
    // saved yet.
    fs::remove(folder);
    try {
        PupilSituations(folder, "Paul");
        ADD_FAILURE() << "listing a removed folder raised nothing";
    } catch (const platform::PlatformError& e) {
        // The reason is written out here instead of being taken from SystemErrorText, so the
        // French wording for a missing path is itself under test.
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le dossier \"" + folder + "\". Le chemin d'accès spécifié est introuvable.");
    }
}

// ---- restoring --------------------------------------------------------------------------

TEST(RestorePath, ANameIsInTheHistoryFolderAndAFullPathIsKept)
{
    // The test creates none of these folders, so the result has to come from the text of the path
    // alone. A typed path that starts with a slash is returned unchanged; a bare name is appended
    // to the folder, whether or not it looks like a situation.
    const std::string folder = "/home/léa/Documents/qor_hst/";
    struct Row {
        const char* typed;
        std::string path;
        const char* checks;
    } rows[] = {
        {"paul-2014-03-9-0001.hst", folder + "paul-2014-03-9-0001.hst", "a name from the list"},
        {"autre.hst", folder + "autre.hst", "any name typed"},
        {"/media/clé/paul-2014-03-9-0001.hst", "/media/clé/paul-2014-03-9-0001.hst", "a full path"},
    };
    for (const Row& r : rows) EXPECT_EQ(SituationPathToRestore(folder, r.typed), r.path) << r.checks;
}

}  // namespace
