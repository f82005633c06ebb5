// The soak's command line.
//
//   qor_soak [--seed N] [--seeds K] [--actions N] [--total N] [--verify-every N]
//            [--replay FILE|FOLDER]... [--no-shrink] [--out FOLDER] [--quiet]
//
// Runs K seeds from N on, each on a fresh window for --actions actions (or --total actions in
// all), and prints the actions per second. A failing seed is shrunk to the shortest action list
// that still fails, which is printed and written to FOLDER/soak-seed-N.txt; --replay runs such a
// list (every *.txt of a folder) and fails when the list still fails. The program's own files
// (settings, saved defaults, the pupil history) go to a folder of the run's own.
#include "soak/Soak.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What runs now, for the report of a crash: the seed, or 0 while a list is replayed.
volatile std::uint64_t g_seed = 0;

// A crash of the release build ends the run before any shrinking: it names the seed to run
// again in the test build, whose sanitizers name the fault.
extern "C" void OnCrash(int signal)
{
    char line[160];
    int n = 0;
    const char* head = "qor_soak: crashed in seed ";
    for (const char* c = head; *c; ++c) line[n++] = *c;
    char digits[24];
    int d = 0;
    std::uint64_t v = g_seed;
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && d < 24);
    while (d > 0) line[n++] = digits[--d];
    const char* tail = " (run it alone with --seed N --seeds 1)\n";
    for (const char* c = tail; *c && n < 159; ++c) line[n++] = *c;
    [[maybe_unused]] const auto written = ::write(2, line, static_cast<std::size_t>(n));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::vector<soak::Action> ReadList(const std::string& path)
{
    std::vector<soak::Action> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (auto a = soak::Action::Parse(line)) out.push_back(*a);
    }
    return out;
}

std::vector<std::string> ListFiles(const std::string& path)
{
    const QDir dir(QString::fromStdString(path));
    if (!QFileInfo(QString::fromStdString(path)).isDir()) return {path};
    std::vector<std::string> out;
    for (const QString& f : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        out.push_back(dir.filePath(f).toStdString());
    return out;
}

void PrintList(const std::vector<soak::Action>& list, std::ostream& out)
{
    for (const soak::Action& a : list) out << a.Line() << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t seed = 1;
    long seeds = 1, actions = 2000, total = 0;
    bool shrink = true, quiet = false;
    std::string outFolder = ".";
    std::vector<std::string> replays;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seed") seed = std::stoull(value());
        else if (a == "--seeds") seeds = std::stol(value());
        else if (a == "--actions") {
            const std::string v = value();
            if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos) actions = std::stol(v);
            else replays.push_back(v);
        } else if (a == "--total") total = std::stol(value());
        else if (a == "--replay") replays.push_back(value());
        else if (a == "--no-shrink") shrink = false;
        else if (a == "--quiet") quiet = true;
        else if (a == "--out") outFolder = value();
        else {
            std::cerr << "unknown argument " << a << "\n";
            return 2;
        }
    }
    if (total > 0) seeds = std::max<long>(1, (total + actions - 1) / actions);

    // Nothing of the user's: the settings, the saved defaults and the pupil history are the run's.
    QTemporaryDir home;
    const std::string h = home.path().toStdString();
    setenv("QOR_SETTINGS_FILE", (h + "/settings/qor.ini").c_str(), 1);
    setenv("QOR_DOCUMENTS_DIR", (h + "/documents").c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#ifndef __SANITIZE_ADDRESS__
    // The sanitizers' own report says more, where they are built in.
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, OnCrash);
#endif

    int failures = 0;
    long ran = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : replays) {
        for (const std::string& file : ListFiles(path)) {
            const std::vector<soak::Action> list = ReadList(file);
            const soak::Outcome o = soak::RunList(list);
            ran += static_cast<long>(o.ran.size());
            if (o.failed) {
                ++failures;
                std::cout << file << ": fails after " << o.ran.size() << " of " << list.size() << " actions:\n" << o.problem;
            } else if (!quiet) {
                std::cout << file << ": " << o.ran.size() << " actions, no fault\n";
            }
        }
    }
    for (long k = 0; k < seeds && replays.empty(); ++k) {
        const std::uint64_t s = seed + static_cast<std::uint64_t>(k);
        g_seed = s;
        const soak::Outcome o = soak::RunGenerated(s, static_cast<int>(actions));
        ran += static_cast<long>(o.ran.size());
        if (!o.failed) {
            if (!quiet) std::cout << "seed " << s << ": " << o.ran.size() << " actions, no fault" << std::endl;
            continue;
        }
        ++failures;
        std::cout << "seed " << s << " fails after " << o.ran.size() << " actions:\n" << o.problem << std::flush;
        std::vector<soak::Action> list = o.ran;
        if (shrink) {
            int tries = 0;
            list = soak::Shrink(o.ran, tries);
            std::cout << "shrunk to " << list.size() << " actions in " << tries << " runs:\n";
        }
        PrintList(list, std::cout);
        const std::string file = outFolder + "/soak-seed-" + std::to_string(s) + ".txt";
        std::ofstream out(file);
        out << "# seed " << s << ": " << o.problem.substr(0, o.problem.find('\n')) << "\n";
        PrintList(list, out);
        std::cout << "written to " << file << "; replay with --replay " << file << std::endl;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld actions in %.1f s: %.0f actions per second, %d failing run(s)\n", ran, seconds,
                seconds > 0 ? ran / seconds : 0.0, failures);
    return failures == 0 ? 0 : 1;
}
