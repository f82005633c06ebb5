// QtCore: QChar gives the letters of Windows-1252 and their lower case.
#include "platform/Hyphenation.h"

#include "platform/Win1252.h"

#include <QChar>

#include <hyphen.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace platform {

struct HyphenationPatterns::Dict {
    HyphenDict* dict = nullptr;
};

HyphenationPatterns::HyphenationPatterns(const std::string& path)
{
    if (path.empty()) return;
    if (HyphenDict* d = hnj_hyphen_load(path.c_str())) dict_ = new Dict{d};
}

HyphenationPatterns::~HyphenationPatterns()
{
    if (dict_) hnj_hyphen_free(dict_->dict);
    delete dict_;
}

std::vector<int> HyphenationPatterns::Cuts(std::string_view word) const
{
    std::vector<int> cuts;
    if (!dict_ || word.size() < 2) return cuts;
    // The patterns are written in lower case, with the plain apostrophe. libhyphen answers
    // one mark per character, also for a UTF-8 pattern file: the mark after a character.
    const bool utf8 = dict_->dict->utf8 != 0;
    std::string input;
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t cp = IsWordApostrophe(c) ? U'\'' : QChar::toLower(Win1252ToUnicode(c));
        if (utf8) {
            AppendUtf8(input, cp);
        } else {
            const int b = UnicodeToWin1252(cp);
            input += static_cast<char>(b < 0 ? c : b);
        }
    }
    std::vector<char> hyphens(input.size() + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate3(dict_->dict, input.data(), static_cast<int>(input.size()), hyphens.data(), nullptr, &rep, &pos,
                          &cut, 1, 1, 1, 1);
    // Non-standard cuts (a change of letters at the cut) do not occur in French; only their
    // points are taken.
    if (rep) {
        for (std::size_t i = 0; i < input.size(); ++i) std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    for (std::size_t k = 0; k + 1 < word.size(); ++k) {
        if (hyphens[k] & 1) cuts.push_back(static_cast<int>(k) + 1);
    }
    return cuts;
}

bool IsWordLetter(unsigned char c)
{
    if (c < 'A') return false;
    return QChar::isLetter(Win1252ToUnicode(c));
}

bool IsWordApostrophe(unsigned char c) { return c == '\'' || c == 0x92; }

std::string FrenchPatternsPath(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* name : {"hyph_fr.dic", "hyph_fr_FR.dic"}) {
        const fs::path p = fs::path(folder) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hyph_fr", 0) == 0 && entry.path().extension() == ".dic" && fs::is_regular_file(entry.path(), ec))
            others.push_back(entry.path().string());
    }
    std::sort(others.begin(), others.end());
    return others.empty() ? std::string() : others.front();
}

namespace {

const HyphenationPatterns* installed = nullptr;
bool isInstalled = false;

}  // namespace

const HyphenationPatterns* FrenchPatterns()
{
    if (isInstalled) return installed;
    // Read once, on first use, and kept for the whole run.
    static const HyphenationPatterns* system = [] {
        auto* p = new HyphenationPatterns(FrenchPatternsPath());
        if (p->Loaded()) return static_cast<const HyphenationPatterns*>(p);
        delete p;
        return static_cast<const HyphenationPatterns*>(nullptr);
    }();
    return system;
}

void SetFrenchPatterns(const HyphenationPatterns* patterns)
{
    installed = patterns;
    isInstalled = true;
}

void ResetFrenchPatterns()
{
    installed = nullptr;
    isInstalled = false;
}

}  // namespace platform
