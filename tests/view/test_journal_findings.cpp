// Replays the journal fuzzer's seed corpus and every input it ever found failing
// (fuzz/journal-crashes/) as editing sessions, under the sanitizers of the test build.
#include "fuzz/JournalHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the replay order stable.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path SourceDir()
{
    const char* dir = std::getenv("QOR_SOURCE_DIR");
    // Without the variable, three steps up from this file's path, through tests/view and tests,
    // reach the source root.
    return dir ? fs::path(dir) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace

TEST(JournalFuzzFindings, EverySeedAndEveryFindingIsUndoneAndRedoneToTheLetter)
{
    const fs::path root = SourceDir() / "fuzz";
    const std::vector<fs::path> seeds = FilesIn(root / "journal-corpus");
    // A wrong root would otherwise leave nothing to replay and the test would pass; the crash
    // folder may be empty.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << root;
    std::vector<fs::path> inputs = seeds;
    for (const fs::path& p : FilesIn(root / "journal-crashes")) inputs.push_back(p);
    for (const fs::path& p : inputs) {
        // Binary mode keeps CR LF pairs and other bytes exactly as stored.
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // EXPECT lets the remaining inputs run after a mismatch.
        EXPECT_EQ(fuzzing::DriveJournal(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << p.filename();
    }
}
