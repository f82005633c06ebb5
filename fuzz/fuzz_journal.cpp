// libFuzzer target over the editing primitives and the undo journal: every input is an
// editing session (fuzz/JournalHarness.h). Built by `make fuzz-journal` with clang; every
// input that it ever found failing is kept in fuzz/journal-crashes/ and replayed by the view
// tests.
#include "JournalHarness.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = fuzzing::DriveJournal(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "editing session went wrong: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
