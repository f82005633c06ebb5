// Memory of the largest imports the program takes: a Word document whose text part is 28 MB
// of XML (under the 32 MiB limit), made of ordinary paragraphs or of 4 million nested
// elements, and a 32 MiB UTF-8 text file. Goal: the resident memory grows during one import
// by less than 4 times the XML's size for the Word document, twice the file for the text.
#include "OfficeFiles.h"
#include "store/Documents.h"
#include "store/OfficeText.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

namespace {

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return 0;
}

// How far the resident memory grows while f runs, in bytes: f runs in a child process, whose
// peak is its own (the pages it shares with this process at the start count once, in both).
template <typename F>
double GrowthOf(F&& f)
{
    const long before = StatusKiB("VmRSS");
    const pid_t child = ::fork();
    if (child == 0) {
        f();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss - before) * 1024.0;
}

std::string ParagraphsXml(std::size_t bytes)
{
    std::string body;
    const std::string p = office::WordParagraph("Le ma\xC3\xAEtre dit\xE2\x80\xAF: \xC2\xAB\xE2\x80\xAFQui a vu le chat\xE2\x80\xAF?\xE2\x80\xAF\xC2\xBB");
    while (body.size() < bytes) body += p;
    return office::WordDocumentXml(body);
}

std::string NestedXml(std::size_t elements)
{
    std::string body;
    body.reserve(elements * 15);
    for (std::size_t k = 0; k < elements; ++k) body += "<w:sdt>";
    for (std::size_t k = 0; k < elements; ++k) body += "</w:sdt>";
    return office::WordDocumentXml(body);
}

void ImportWord(benchmark::State& state, const std::string& xml)
{
    const std::vector<std::uint8_t> file = office::Zip(office::WordEntries(xml));
    for (auto _ : state) {
        const double growth = GrowthOf([&] {
            std::string text;
            try {
                text = OfficeTextToWin1252(file, OfficeFormat::Docx);
            } catch (const OfficeTextError&) {
            }
            benchmark::DoNotOptimize(text);
        });
        state.counters["peak_over_xml"] = growth / static_cast<double>(xml.size());
    }
    state.counters["xml_MB"] = static_cast<double>(xml.size()) / 1e6;
}

void BM_WordOfParagraphs(benchmark::State& state) { ImportWord(state, ParagraphsXml(28u * 1000u * 1000u)); }
BENCHMARK(BM_WordOfParagraphs)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WordOfNestedElements(benchmark::State& state) { ImportWord(state, NestedXml(2000000)); }
BENCHMARK(BM_WordOfNestedElements)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Utf8TextAtTheLimit(benchmark::State& state)
{
    std::string file;
    while (file.size() < 32u * 1024u * 1024u - 64u) file += "L'\xC3\xA9t\xC3\xA9 arrive\xE2\x80\xAF! ";
    for (auto _ : state) {
        const double growth = GrowthOf([&] {
            const std::string text = TextFileToWin1252(file);
            benchmark::DoNotOptimize(text);
        });
        state.counters["peak_over_file"] = growth / static_cast<double>(file.size());
    }
}
BENCHMARK(BM_Utf8TextAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
