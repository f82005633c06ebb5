// Where the program reads what ships with it and writes what the user saves: beside itself
// where it was built, in the user's data folder once installed, with the user's own files
// read before those that ship.
#include "platform/DataFiles.h"
#include "platform/Shell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

using namespace platform;

namespace {

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
public:
    // The name is kept as a pointer, not copied, so the string passed in must outlive this object;
    // a literal does.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied into a std::string before setenv runs, because the pointer from
        // getenv may no longer hold it once the variable changes. A variable that was unset leaves
        // old_ empty, which keeps it apart from one set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            // A variable that did not exist before is removed rather than set to "", since code
            // reading it can tell the two apart.
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Returns void because ASSERT_TRUE needs it: on failure the macro returns from this helper, not
// from the calling test. The path must contain a '/', as the text before the last one is the
// folder to make.
void Write(const std::string& path, const std::string& content)
{
    ASSERT_TRUE(ForceDirectories(path.substr(0, path.rfind('/'))));
    // The stream is a temporary, closed at the end of the statement, so the content is in the file
    // before the caller goes on to read it.
    std::ofstream(path, std::ios::binary) << content;
}

// Reads the whole file unchanged; a file that cannot be opened gives an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DataFiles, BuiltTheProgramKeepsItsFilesBesideItselfInstalledItWritesInTheUsersFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString() + "/";
    const std::string user = root + "home/.local/share/qor/";
    ASSERT_TRUE(ForceDirectories(root + "build"));
    ASSERT_TRUE(ForceDirectories(root + "usr/bin"));
    // This folder is what makes usr/bin count as installed: share/qor exists next to bin. Nothing
    // similar is made next to build, so a program there keeps to its own folder.
    ASSERT_TRUE(ForceDirectories(root + "usr/share/qor"));

    struct Case {
        const char* what;
        std::string programFolder;
        std::string written;
        std::vector<std::string> read;
    };
    // The user's folder is never created in this test, yet the installed case expects it in both
    // results: the folders are listed whether or not they exist.
    const Case cases[] = {
        {"run where it was built: its own folder only, as always", root + "build/", root + "build/", {root + "build/"}},
        {"a folder given without its separator", root + "build", root + "build/", {root + "build/"}},
        {"installed: the user's folder, then its own, then the installed data",
         root + "usr/bin/", user, {user, root + "usr/bin/", root + "usr/share/qor/"}},
    };
    for (const Case& c : cases) {
        const DataFolders folders = DataFoldersOf(c.programFolder, user);
        EXPECT_EQ(folders.userFolder, c.written) << c.what;
        EXPECT_EQ(folders.readFolders, c.read) << c.what;
        // Stops here on an empty list, because front() on an empty vector is undefined.
        ASSERT_FALSE(folders.readFolders.empty()) << c.what;
        EXPECT_EQ(folders.readFolders.front(), folders.userFolder) << c.what << ": what is saved is what is read next";
    }
    EXPECT_EQ(InstalledDataFolder(root + "usr/bin/"), root + "usr/share/qor/") << "shown without \"..\"";
}

TEST(DataFiles, TheUsersOwnFileComesBeforeTheOneThatShipsAndAFileFoundNowhereIsNoPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString() + "/";
    const std::string user = root + "data/qor/";
    const std::string bin = root + "usr/bin/";
    const std::string shipped = root + "usr/share/qor/";
    // Writing the shipped files also creates usr/share/qor, so this has to come before
    // DataFoldersOf for bin to be treated as installed.
    Write(shipped + "bip.wav", "shipped");
    Write(shipped + "tempoponct.par", "shipped");
    Write(user + "tempoponct.par", "user");
    Write(bin + "dico-French.txt", "beside");
    const DataFolders folders = DataFoldersOf(bin, user);

    struct Case {
        const char* name;
        std::string found;  // the path read, or empty
        const char* why;
    };
    const Case cases[] = {
        {"tempoponct.par", user + "tempoponct.par", "in the user's folder and shipped: the user's"},
        {"bip.wav", shipped + "bip.wav", "shipped only"},
        {"dico-French.txt", bin + "dico-French.txt", "beside the program only"},
        {"optionsqor.opt", "", "nowhere"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDataFile(folders, c.name), c.found) << c.why;
        // The expected folder is the found path up to and including its last '/':
        // ".../usr/bin/dico-French.txt" gives ".../usr/bin/". A file found nowhere gives an empty
        // folder.
        const std::string folder = c.found.empty() ? std::string() : c.found.substr(0, c.found.rfind('/') + 1);
        EXPECT_EQ(FindDataFolder(folders, c.name), folder) << c.why;
    }
    EXPECT_EQ(Read(FindDataFile(folders, "tempoponct.par")), "user");
}

TEST(DataFiles, TheUsersFolderFollowsTheDesktopsDataHomeAndIsMadeWhenAFileIsSavedThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string home = dir.path().toStdString() + "/xdg-data";
    // Must be set before the first call to UserDataFolder below, and stays set until the test
    // ends.
    ScopedEnv data("XDG_DATA_HOME", home);
    EXPECT_EQ(UserDataFolder(), home + "/qor/");

    // The tests run where they were built: what the user saves goes beside the program, and
    // the program reads it back from there.
    const DataFolders folders = ProgramDataFolders();
    EXPECT_EQ(folders.userFolder, ProgramFolder());
    EXPECT_EQ(UserFilePath("optionsqor.opt"), ProgramFolder() + "optionsqor.opt");
    // Checked after UserFilePath has run, since that is the call that could have made the folder.
    EXPECT_FALSE(DirectoryExists(home + "/qor/")) << "nothing is made in the user's folder of a program that is not installed";

    // Installed, the user's folder is made on demand, parents included.
    const std::string bin = dir.path().toStdString() + "/usr/bin/";
    ASSERT_TRUE(ForceDirectories(bin));
    ASSERT_TRUE(ForceDirectories(InstalledDataFolder(bin)));
    const DataFolders installed = DataFoldersOf(bin, UserDataFolder());
    EXPECT_EQ(installed.userFolder, home + "/qor/");
    // Working out the folders leaves the disk alone; the folder appears once UserFilePath is asked
    // for a path in it.
    EXPECT_FALSE(DirectoryExists(installed.userFolder));
    const std::string path = UserFilePath(installed, "tempoponct.par");
    EXPECT_EQ(path, home + "/qor/tempoponct.par");
    // Has to be checked before Write, which creates missing folders itself and would hide a
    // UserFilePath that did not.
    EXPECT_TRUE(DirectoryExists(installed.userFolder));
    Write(path, "saved");
    EXPECT_EQ(FindDataFile(installed, "tempoponct.par"), path) << "read back from where it was saved";
}
