// Saving replaces a file only once the new bytes are whole on the disk: a folder that
// refuses new files, a full disk or a program killed in the middle of the write leave the
// previous file as it was.
#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so comparing the result with a text that is not empty
// also proves that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The pattern is the index times 7, cut to a byte: 0, 7, 14 and so on, with index 37 giving 259 -
// 256 = 3.
std::vector<std::uint8_t> Big(std::size_t n)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7);
    return b;
}

// Hidden files count as well, so a temporary file whose name begins with a dot is noticed; the
// entries . and .. are left out by the iterator.
std::size_t EntriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Makes a folder refuse new entries, also for root: the immutable attribute where the file
// system has it, the permission bits otherwise. Undone on destruction.
class LockedFolder {
public:
    // Tries the stronger means first, then measures the result instead of trusting it: root passes
    // over permission bits, and setting the attribute needs a privilege and a file system that
    // knows it. A test must ask Locked() before it relies on the folder.
    explicit LockedFolder(const std::string& path) : path_(path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            int flags = 0;
            // The present flags are read first because the set call replaces them all; the other
            // attributes of the folder have to survive.
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                // True only if the attribute was really set, since this decides both the fallback
                // to the permission bits and what the destructor has to undo.
                immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        if (!immutable_) ::chmod(path.c_str(), 0555);
        // Whether it really refuses: try to create something.
        const std::string probe = path + "/.probe";
        const int p = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        // A probe that could be created means the folder is still writable; it is removed at once
        // so that it does not count as an entry.
        locked_ = p < 0;
        if (p >= 0) {
            ::close(p);
            ::unlink(probe.c_str());
        }
    }
    // The attribute goes first, because an immutable folder refuses a change of its mode as well.
    // Without this the temporary directory around it could not be deleted.
    ~LockedFolder()
    {
        if (immutable_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(path_.c_str(), 0755);
    }
    bool Locked() const { return locked_; }

private:
    std::string path_;
    bool immutable_ = false;
    bool locked_ = false;
};

}  // namespace

TEST(SafeSave, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/lecture.qor";
    WriteText(path, "ancien contenu");
    ::chmod(path.c_str(), 0640);

    // The new content is shorter than the old, so bytes left over from an overwrite in place would
    // show in the comparison.
    platform::SaveFileReplacing(path, {'n', 'e', 'u', 'f'});
    EXPECT_EQ(ReadAll(path), "neuf");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. 0640 was set by hand above, so a
    // replacement created with some default mode would be noticed.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(folder), 1u);

    // Through a symbolic link the file it names is replaced and the link stays.
    const std::string link = folder + "/lien.qor";
    fs::create_symlink(path, link);
    // A rename onto the link's own path would turn it into a plain file and leave its target with
    // the old text; the two checks below exclude both.
    platform::SaveFileReplacing(link, {'l', 'i', 'e', 'n'});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(path), "lien");
}

TEST(SafeSave, AFolderThatRefusesNewFilesLeavesTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/classe";
    // A folder inside the temporary one is locked, so the outer one stays writable for the
    // clean-up.
    fs::create_directory(folder);
    const std::string path = folder + "/lecture.qor";
    WriteText(path, "version du matin");

    // Declared after dir, so it is destroyed first and the folder is unlocked before QTemporaryDir
    // removes the tree, also when the test skips or fails.
    LockedFolder lock(folder);
    if (!lock.Locked()) GTEST_SKIP() << "this file system lets the folder be written whatever its attributes";
    try {
        platform::SaveFileReplacing(path, Big(1000));
        FAIL() << "the save went through a locked folder";
    } catch (const platform::FileCreateError& e) {
        const std::string message = e.what();
        // rfind with position 0 looks only at the start of the message, so this is a test for a
        // prefix; the system's own reason follows it and is left open.
        EXPECT_EQ(message.rfind("Impossible de créer le fichier \"" + path + "\". ", 0), 0u) << message;
        EXPECT_NE(message.find(platform::kPreviousFileKept), std::string::npos) << message;
    }
    EXPECT_EQ(ReadAll(path), "version du matin");
}

TEST(SafeSave, ADiskThatFillsUpInTheMiddleOfTheWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/lecture.qor";
    WriteText(path, "version du matin");

    // The file size limit makes the write fail part way, as a full disk does.
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ would kill the test program. Ignored, it lets the write over the limit
    // return an error, which the save can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, to 65536 bytes against the 1048576 to be written. The hard
    // limit stays, since a process without privilege could not raise it again.
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is noted and judged later, so that the limit and the handler, which hold for the
    // whole process, are restored before any check can report or end the test.
    bool failed = false;
    std::string message;
    try {
        platform::SaveFileReplacing(path, Big(1 << 20));
    } catch (const platform::FileCreateError& e) {
        failed = true;
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_NE(message.find(platform::kPreviousFileKept), std::string::npos) << message;
    EXPECT_EQ(ReadAll(path), "version du matin");
    // A save that fails but goes on running can clean up after itself, unlike the killed one in
    // the next test.
    EXPECT_EQ(EntriesIn(folder), 1u) << "the unfinished temporary file is removed";
}

TEST(SafeSave, AProgramKilledInTheMiddleOfTheWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/lecture.qor";
    WriteText(path, "version du matin");

    // The limit and the signal setting are changed in a child, so the test program keeps its own
    // and survives to look at the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exceeding the size limit kills the process by its signal, part way into the file.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // No exception may leave this block, or the child would go on as a second copy of the test
        // program. It ends with _exit for the same reason: the destructor of dir would delete the
        // folder that the parent is about to read.
        try {
            platform::SaveFileReplacing(path, Big(1 << 20));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that reached _exit ended normally, whether its save succeeded or threw, so this
    // shows that the write really was cut short.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was expected to be killed";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadAll(path), "version du matin");
}

TEST(SafeSave, MissingFilesAndFoldersGiveThePlatformsMessages)
{
    QTemporaryDir dir;
    const std::string missing = dir.path().toStdString() + "/absent.qor";
    try {
        platform::LoadFile(missing, platform::kDocumentFileLimit);
        FAIL();
    } catch (const platform::FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier \"" + missing + "\". Le fichier spécifié est introuvable.");
    }
    const std::string noFolder = dir.path().toStdString() + "/nulle/part.qor";
    try {
        platform::SaveFileReplacing(noFolder, {1});
        FAIL();
    } catch (const platform::FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible de créer le fichier \"" + noFolder + "\". Le chemin d'accès spécifié est introuvable.");
    }
    EXPECT_FALSE(fs::exists(noFolder));
}

namespace {

// Saves path in a child process that the file size limit kills part way into the write.
void KillASave(const std::string& path)
{
    const pid_t child = ::fork();
    // In a helper, ASSERT returns from the helper alone; the calling test goes on, and its count
    // of leftovers would then show the trouble.
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            platform::SaveFileReplacing(path, Big(1 << 20));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Sorted, because the order in which a directory is listed is not specified.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SafeSave, TheNextSaveRemovesWhatKilledSavesLeftAndNothingElse)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/lecture.qor";
    WriteText(path, "version du matin");

    // Real leftovers: saves killed in the middle of their write. Each one clears what the
    // one before it left, so they do not pile up.
    for (int k = 0; k < 5; ++k) KillASave(path);
    std::vector<std::string> leftovers;
    for (const std::string& name : NamesIn(folder)) {
        if (name != "lecture.qor") leftovers.push_back(name);
    }
    ASSERT_EQ(leftovers.size(), 1u) << "only the last killed save's temporary file is there";
    EXPECT_EQ(ReadAll(path), "version du matin");
    // Made-up leftovers beside the real one: a dot, the document's name, another dot and six
    // letters or digits. They cover mixed case, capitals alone and digits alone.
    for (const char* name : {".lecture.qor.a1B2c3", ".lecture.qor.ZZZZZZ", ".lecture.qor.000000"}) {
        WriteText(folder + "/" + name, "laissé par une sauvegarde interrompue");
        leftovers.push_back(name);
    }

    // What must stay, and why it is not a leftover of this document's saves.
    struct Kept {
        const char* name;
        const char* why;
    };
    // Most names miss the pattern by one detail. ".lecture.qorx.abc12" has the 19 characters of a
    // true leftover, so neither the length nor the beginning of the name is enough to tell them
    // apart. ".lecture.qor.locked" fits the pattern fully and is spared for its lock alone.
    const Kept kept[] = {
        {".lecture.qor.abc12", "five characters after the dot"},
        {".lecture.qor.abc1234", "seven characters after the dot"},
        {"lecture.qor.abc123", "no leading dot"},
        {".lecture.qor-abc123", "another separator"},
        {".lecture.qor.abc_12", "not only letters and digits"},
        {".Lecture.qor.abc123", "another document (case differs)"},
        {".lecture.qorx.abc12", "another document whose name begins with ours"},
        {".autre.qor.abc123", "another document's leftover"},
        {".lecture.qor.locked", "a save under way holds it locked"},
        {"lecture.qor.bak", "the user's own copy"},
    };
    for (const Kept& k : kept) WriteText(folder + "/" + k.name, k.why);
    // The names of this folder and of the link below fit the pattern, with six characters at the
    // end, so it is their type that must protect them.
    fs::create_directory(folder + "/.lecture.qor.folder");
    WriteText(folder + "/cible.txt", "cible");
    fs::create_symlink(folder + "/cible.txt", folder + "/.lecture.qor.link01");
    // A flock belongs to the open file, not to the process, so a descriptor opened by the save
    // conflicts with this one even within the same program. It has to stay open until the save is
    // over, since closing it gives the lock up.
    const int holder = ::open((folder + "/.lecture.qor.locked").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // One of the pattern that belongs to someone else, where the test may hand it over.
    const std::string foreign = folder + "/.lecture.qor.autre1";
    WriteText(foreign, "à un autre utilisateur");
    // Giving a file away needs root. Where that fails the file still belongs to the user and would
    // be a true leftover, so it is removed and not counted.
    const bool foreignMade = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
    if (!foreignMade) fs::remove(foreign);

    platform::SaveFileReplacing(path, {'n', 'e', 'u', 'f'});
    ::close(holder);

    EXPECT_EQ(ReadAll(path), "neuf");
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    for (const Kept& k : kept) EXPECT_EQ(ReadAll(folder + "/" + k.name), k.why) << k.name;
    EXPECT_TRUE(fs::is_directory(folder + "/.lecture.qor.folder"));
    EXPECT_TRUE(fs::is_symlink(folder + "/.lecture.qor.link01"));
    // The link's target is read too: following the link while clearing would harm a file that has
    // nothing to do with the save.
    EXPECT_EQ(ReadAll(folder + "/cible.txt"), "cible");
    if (foreignMade) EXPECT_TRUE(fs::exists(foreign));
    // The document, the ten kept files, and three more for the folder, the link and cible.txt make
    // 14, or 15 with the foreign file. An exact count also catches a temporary file of the last
    // save.
    const std::size_t expected = 1 + std::size(kept) + 3 + (foreignMade ? 1 : 0);
    EXPECT_EQ(NamesIn(folder).size(), expected) << "nothing else is left beside the document";
}

TEST(SafeSave, AnySaveIntoTheFolderRemovesTheStaleLeftoversOfEveryDocument)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string situation = folder + "/paul-2014-03-9-0001.hst";
    // A situation's save killed on another day: its leftover is not of the next save's name.
    KillASave(situation);
    std::vector<std::string> stale;
    for (const std::string& name : NamesIn(folder)) stale.push_back(name);
    ASSERT_EQ(stale.size(), 1u);
    // Leftovers of the new pattern, older than the save, of other documents.
    for (const char* name : {".lecture.qor.qortmpA1b2C3", ".x.qortmp000000"}) {
        WriteText(folder + "/" + name, "laissé par une sauvegarde interrompue");
        stale.push_back(name);
    }
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const std::string& name : stale) ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/" + name).c_str(), past, 0), 0);
    // What stays: a save under way (locked), one written after this save began, and names
    // that only look like the pattern.
    const std::string locked = folder + "/.autre.qor.qortmpLOCKED";
    WriteText(locked, "une sauvegarde en cours");
    ::utimensat(AT_FDCWD, locked.c_str(), past, 0);
    const int holder = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const std::string fresh = folder + "/.neuf.qor.qortmpZZZZZZ";
    WriteText(fresh, "commencée après");
    const timespec future[2] = {{4000000000, 0}, {4000000000, 0}};
    ::utimensat(AT_FDCWD, fresh.c_str(), future, 0);
    const char* lookAlikes[] = {".a.qortmp12345", "a.qortmp123456", ".a.qortmp12345_", ".a.qortmp1234567"};
    for (const char* name : lookAlikes) WriteText(folder + "/" + name, "autre chose");

    platform::SaveFileReplacing(folder + "/lecture.qor", {'n', 'e', 'u', 'f'});
    ::close(holder);

    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_TRUE(fs::exists(fresh));
    for (const char* name : lookAlikes) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_EQ(ReadAll(folder + "/lecture.qor"), "neuf");
}

TEST(SafeSave, EveryNameThatCanBeOpenedCanBeSaved)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Up to the 255 bytes of a name, in letters of one byte and of two (cut between two
    // characters, the temporary name stays valid UTF-8).
    for (const std::string& name : {std::string(255, 'a'), std::string(248, 'b') + ".qor",
                                    std::string(1, 'x') + [] {
                                        std::string s;
                                        for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
                                        return s;
                                    }()}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const std::string path = folder + "/" + name;
        WriteText(path, "ancien");
        ASSERT_EQ(ReadAll(path), "ancien") << "the name can be opened";
        platform::SaveFileReplacing(path, {'n', 'e', 'u', 'f'});
        EXPECT_EQ(ReadAll(path), "neuf");
        EXPECT_EQ(EntriesIn(folder), 1u);
        fs::remove(path);
    }
}
