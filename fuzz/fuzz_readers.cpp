// libFuzzer target over the readers of documents, situations, settings files and texts.
// Built by `make fuzz` with clang; every input that it ever found failing is kept in
// fuzz/crashes/ and replayed by the store tests.
#include "ReadersHarness.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = fuzzing::FeedReaders(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "reader left the view inconsistent: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
