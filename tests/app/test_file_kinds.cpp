// Every way the program reads a file, given what a school machine's disk really holds under
// a file's name: a named pipe, a link to /dev/zero, a character device, a folder, a file past
// the size limit, an empty file. Each read ends at once with one French message naming the
// file (an empty text or settings file is simply empty), leaves the document as it was, and
// takes no more memory than twice the limit. Each case runs in a child process under a
// watchdog, so that a read that blocks or floods the memory fails the test instead of
// hanging or killing it.
#include "ScriptedDialogs.h"
#include "ViewFixture.h"
#include "app/DocumentFiles.h"
#include "app/SituationFiles.h"
#include "desktop/AudioOutput.h"
#include "platform/SafeFile.h"
#include "platform/Wav.h"
#include "store/Documents.h"
#include "store/ReadingSettingsBlocks.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Kind { Fifo, DevZeroLink, CharDevice, Folder, TooLarge, Empty };

const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Fifo: return "named pipe";
    case Kind::DevZeroLink: return "link to /dev/zero";
    case Kind::CharDevice: return "character device";
    case Kind::Folder: return "folder";
    case Kind::TooLarge: return "file past the limit";
    case Kind::Empty: return "empty file";
    }
    return "";
}

// Makes the entry; false when this machine cannot (a device needs the right to make one).
bool Make(Kind k, const std::string& path, std::uint64_t limit)
{
    switch (k) {
    case Kind::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Kind::DevZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Kind::CharDevice: return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // as /dev/null
    case Kind::Folder: return ::mkdir(path.c_str(), 0700) == 0;
    case Kind::TooLarge: {
        // Sparse: one byte past the limit costs no disk.
        std::ofstream(path, std::ios::binary).put('x');
        return ::truncate(path.c_str(), static_cast<off_t>(limit + 1)) == 0;
    }
    case Kind::Empty: std::ofstream(path, std::ios::binary).flush(); return true;
    }
    return false;
}

struct Outcome {
    bool finished = false;  // within the watchdog's time
    std::string report;     // what the child wrote: the error's message, or "" when none
    long maxRssKiB = 0;
};

// Runs f in a child process; kills it when it has not ended after the watchdog's time.
Outcome RunWatched(const std::function<std::string()>& f)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string report;
        try {
            report = f();
        } catch (const std::exception& e) {
            report = std::string("error:") + e.what();
        }
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Outcome out;
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char buffer[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            out.finished = true;
            break;
        }
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (!out.finished) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    out.finished = out.finished && WIFEXITED(status);
    out.report = report;
    out.maxRssKiB = usage.ru_maxrss;
    return out;
}

long OwnRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct FileKindsTest : ViewFixture {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::string root = dir.path().toStdString() + "/";
    std::string historyFolder = root + "qor_hst/";
    DocumentFiles files{[this]() -> TEditeur& { return view; }, program.Parts(), {}};
    SituationFiles situations{[this]() -> TEditeur& { return view; }, program.Parts(), files, historyFolder};

    void SetUp() override
    {
        fs::create_directories(historyFolder);
        files.SetCurrentFileName("/classe/lecture.qor");
    }
};

}  // namespace

TEST_F(FileKindsTest, EveryReadRefusesWhatIsNoRegularFileOfItsSizeAtOnceInFrench)
{
    struct Path {
        const char* what;
        const char* fileName;
        std::uint64_t limit;
        std::function<void(const std::string&)> read;
        const char* emptyReport;  // what an empty file gives: "" for an empty text or settings file
    };
    const std::string emptyText;
    const Path paths[] = {
        {"Ouvrir a document", "x.qor", platform::kDocumentFileLimit, [&](const std::string& p) { files.ReadDocument(p); },
         "not ours"},
        {"import of a text", "x.txt", platform::kTextFileLimit, [&](const std::string& p) { files.ImportText(p); }, ""},
        {"import of a Word document", "x.docx", platform::kTextFileLimit,
         [&](const std::string& p) { files.ImportText(p); }, "not a Word file"},
        {"restore of a situation", "x.hst", platform::kDocumentFileLimit,
         [&](const std::string& p) {
             bool keep = false;
             situations.RestoreSituation(p, keep);
         },
         "not ours"},
        {"default options", "optionsqor.opt", platform::kSettingsFileLimit,
         [&](const std::string& p) { LoadDefaultOptions(p, program.workOptions); }, ""},
        {"default pauses", "tempoponct.par", platform::kSettingsFileLimit,
         [&](const std::string& p) { LoadDefaultPauses(fs::path(p).parent_path().string() + "/", program.punctuationPauses); },
         ""},
        {"the beep", "bip.wav", platform::kSettingsFileLimit,
         [&](const std::string& p) { platform::LoadSoundFile(fs::path(p).filename().u16string(), fs::path(p).parent_path().string() + "/", 22050); },
         "no sound"},
    };
    const Kind kinds[] = {Kind::Fifo, Kind::DevZeroLink, Kind::CharDevice, Kind::Folder, Kind::TooLarge, Kind::Empty};
    const long before = OwnRssKiB();
    int made = 0;
    for (const Path& path : paths) {
        for (Kind kind : kinds) {
            SCOPED_TRACE(std::string(path.what) + ", " + KindName(kind));
            const std::string folder = root + std::to_string(made++) + "/";
            fs::create_directories(folder);
            const std::string file = folder + path.fileName;
            if (!Make(kind, file, path.limit)) {
                EXPECT_EQ(kind, Kind::CharDevice) << "only a device may be beyond this machine's rights";
                continue;
            }
            view.SetText("Le travail en cours.\r");
            view.SetModified(false);  // nothing to ask before a restore
            const Outcome out = RunWatched([&] {
                path.read(file);
                // The document is reported with the result: it must be as it was.
                return std::string(view.text() == "Le travail en cours.\r" ? "" : "changed:" + view.text());
            });
            ASSERT_TRUE(out.finished) << "the read did not end";
            EXPECT_LT(out.maxRssKiB, before + static_cast<long>(2 * path.limit / 1024)) << "memory past twice the limit";
            std::string expected;
            switch (kind) {
            case Kind::Fifo:
            case Kind::DevZeroLink:
            case Kind::CharDevice: expected = "error:" + platform::NotAFileMessage(file); break;
            case Kind::Folder: expected = "error:" + platform::FolderMessage(file); break;
            case Kind::TooLarge: expected = "error:" + platform::TooLargeMessage(file, path.limit + 1, path.limit); break;
            case Kind::Empty: break;
            }
            if (kind != Kind::Empty) {
                EXPECT_EQ(out.report, expected);
                continue;
            }
            const std::string empty = path.emptyReport;
            if (empty == "not ours") {
                EXPECT_EQ(out.report, "error:" + NotADocumentMessage(file));
            } else if (empty == "not a Word file") {
                EXPECT_EQ(out.report.rfind("error:Impossible d'importer le fichier \"" + file + "\".", 0), 0u) << out.report;
            } else if (empty == "no sound") {
                EXPECT_EQ(out.report.rfind("error:Impossible d'ouvrir le fichier \"" + file + "\".", 0), 0u) << out.report;
            } else if (path.fileName == std::string("x.txt")) {
                EXPECT_EQ(out.report, "changed:") << "an empty text is an empty document";
            } else {
                EXPECT_EQ(out.report, "") << "an empty settings file changes nothing";
            }
        }
    }
}
