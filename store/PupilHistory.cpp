#include "store/PupilHistory.h"

#include "platform/Errors.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const kForbiddenCharacterReason =
    "Le nom contient un caractère interdit dans un nom de fichier (\\ / : * ? \" < > |).";

namespace {

constexpr const char* kCreateFormat = "Impossible de créer le fichier \"%s\". %s";
constexpr const char* kEmptyNameReason = "Le nom de l'élève est vide.";
constexpr const char* kDotNameReason = "Le nom ne peut pas être « . » ni « .. ».";
constexpr int kLastCounter = 9999;
// Windows holds at most 255 UTF-16 units in a file name; a UTF-8 name is never shorter in
// bytes than in UTF-16 units, so a byte count within it is within both.
constexpr long kPortableNameMax = 255;
// The safe save writes ".<name>.XXXXXX" beside the target first (platform/SafeFile.h).
constexpr long kSafeSaveExtra = 8;

// The small letter of a capital, for the scripts a French class meets in pupils' names; the
// code point itself for anything else. Written out rather than asked of the C library,
// whose answer depends on which locales the machine has installed.
char32_t SmallLetter(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ but ×
    if (c >= 0x100 && c <= 0x17F) {                            // Latin Extended-A: Œ Š Ž Ÿ ...
        if (c == 0x130) return 'i';                            // İ
        if (c == 0x178) return 0xFF;                           // Ÿ
        if ((c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return c;
    }
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsForbiddenInWindowsName(char32_t c)
{
    switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    default: return IsControl(c);
    }
}

std::string_view TrimSpaces(std::string_view s)
{
    static constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    for (bool again = true; again;) {
        again = false;
        if (!s.empty() && s.front() == ' ') s.remove_prefix(1), again = true;
        if (!s.empty() && s.back() == ' ') s.remove_suffix(1), again = true;
        if (s.starts_with(kNoBreakSpace)) s.remove_prefix(2), again = true;
        if (s.ends_with(kNoBreakSpace)) s.remove_suffix(2), again = true;
    }
    return s;
}

long NameMaxOf(const std::string& folder)
{
    errno = 0;
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? std::min(max, kPortableNameMax) : kPortableNameMax;
}

// Why the normalised name cannot make a file in folder, or nothing when it can.
const char* NameProblem(const std::string& normalised, const std::string& fileName, const std::string& folder)
{
    for (std::size_t i = 0; i < normalised.size();) {
        char32_t cp;
        if (!platform::DecodeUtf8(normalised, i, cp) || IsForbiddenInWindowsName(cp)) return kForbiddenCharacterReason;
    }
    const std::string_view trimmed = TrimSpaces(normalised);
    if (trimmed.empty()) return kEmptyNameReason;
    if (trimmed == "." || trimmed == "..") return kDotNameReason;
    if (static_cast<long>(fileName.size()) + kSafeSaveExtra > NameMaxOf(folder)) {
        static const std::string tooLong = platform::SystemErrorText(ENAMETOOLONG);
        return tooLong.c_str();
    }
    return nullptr;
}

// A name is free when no entry of any kind has it: a link or a folder of that name is taken,
// so that a save never writes through a link left in the folder. One that cannot be looked
// at (a folder that refuses it) is never free: it may be a pupil's situation. lookupError
// gets the system's error number then.
bool EntryExists(const std::string& path, int* lookupError = nullptr)
{
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(fs::path(path), ec).type();
    if (type == fs::file_type::not_found) return false;
    if (type == fs::file_type::none && lookupError) *lookupError = ec ? ec.value() : EACCES;
    return true;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ToInt(std::string_view digits)
{
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

bool EndsWithHst(std::string_view name)
{
    if (name.size() < 4) return false;
    std::string ext(name.substr(name.size() - 4));
    for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
    return ext == ".hst";
}

// The pupil part of a file name: before the dated suffix, or before the first "-".
std::optional<std::string_view> PupilPart(std::string_view fileName, const std::optional<SituationName>& dated)
{
    if (dated) return std::string_view(dated->pupil);
    const std::size_t hyphen = fileName.find('-');
    if (hyphen == std::string_view::npos) return std::nullopt;
    return fileName.substr(0, hyphen);
}

}  // namespace

SituationDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string HistoryFolderIn(const std::string& documentsFolder) { return documentsFolder + "qor_hst/"; }

std::string InitHistoryFolder()
{
    const std::string folder = HistoryFolderIn(platform::DocumentsFolder());
    platform::ForceDirectories(folder);
    return folder;
}

std::string NormalisedPupilName(std::string_view pupilName)
{
    std::string out;
    out.reserve(pupilName.size());
    for (std::size_t i = 0; i < pupilName.size();) {
        char32_t cp;
        const std::size_t start = i;
        if (!platform::DecodeUtf8(pupilName, i, cp)) {
            // Kept as it is: the save refuses such a name, and nothing else reads it.
            out += pupilName[start];
            i = start + 1;
            continue;
        }
        platform::AppendUtf8(out, cp == '\'' ? U' ' : SmallLetter(cp));
    }
    return out;
}

std::string SituationFileName(std::string_view normalisedName, SituationDate date, int counter)
{
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "-%d-%02d-%d-%04d.hst", date.year, date.month, date.day, counter);
    return std::string(normalisedName) + suffix;
}

std::optional<SituationName> SplitSituationFileName(std::string_view fileName)
{
    if (!EndsWithHst(fileName)) return std::nullopt;
    std::string_view rest = fileName.substr(0, fileName.size() - 4);
    // The four numbers, last first, each after its own "-".
    std::string_view fields[4];
    for (int k = 3; k >= 0; --k) {
        const std::size_t hyphen = rest.rfind('-');
        if (hyphen == std::string_view::npos) return std::nullopt;
        fields[k] = rest.substr(hyphen + 1);
        rest = rest.substr(0, hyphen);
        if (!AllDigits(fields[k])) return std::nullopt;
    }
    const std::string_view year = fields[0], month = fields[1], day = fields[2], counter = fields[3];
    if (year.size() > 9 || year[0] == '0') return std::nullopt;
    if (month.size() != 2 || day.size() > 2 || day[0] == '0' || counter.size() != 4) return std::nullopt;
    SituationName name{std::string(rest), {ToInt(year), ToInt(month), ToInt(day)}, ToInt(counter)};
    if (name.date.month < 1 || name.date.month > 12 || name.date.day > 31) return std::nullopt;
    return name;
}

std::string NewSituationFileName(const std::string& historyFolder, std::string_view pupilName, SituationDate date)
{
    const std::string normalised = NormalisedPupilName(pupilName);
    for (int n = 1;; ++n) {
        const std::string path = historyFolder + SituationFileName(normalised, date, n);
        if (n == kLastCounter || !EntryExists(path)) return path;
    }
}

SituationTarget SituationSaveTarget(const std::string& historyFolder, std::string_view pupilName, SituationDate date)
{
    const std::string normalised = NormalisedPupilName(pupilName);
    const std::string firstName = SituationFileName(normalised, date, 1);
    if (const char* reason = NameProblem(normalised, firstName, historyFolder)) {
        return {std::string(), platform::FormatMessage(kCreateFormat, {historyFolder + firstName, reason})};
    }
    // A folder whose entries cannot be looked at has no name that is known to be free.
    int lookupError = 0;
    EntryExists(historyFolder + firstName, &lookupError);
    if (lookupError != 0) {
        return {std::string(), platform::FormatMessage("Impossible d'enregistrer la situation dans le dossier \"%s\". %s",
                                                       {historyFolder, platform::SystemErrorText(lookupError)})};
    }
    return {NewSituationFileName(historyFolder, pupilName, date), std::string()};
}

bool IsPupilSituation(std::string_view fileName, std::string_view pupilName)
{
    const std::string normalised = NormalisedPupilName(pupilName);
    if (normalised.empty()) return false;
    const auto dated = SplitSituationFileName(fileName);
    return PupilPart(fileName, dated) == normalised;
}

std::vector<std::string> PupilSituations(const std::string& historyFolder, std::string_view pupilName,
                                         const std::function<void()>& manyFound)
{
    const std::string normalised = NormalisedPupilName(pupilName);
    struct Found {
        std::string name;
        std::optional<SituationName> dated;
    };
    std::vector<Found> found;
    std::error_code ec;
    fs::directory_iterator it(fs::path(historyFolder), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!EndsWithHst(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (normalised.empty()) continue;
        auto dated = SplitSituationFileName(name);
        if (PupilPart(name, dated) != normalised) continue;
        found.push_back({std::move(name), std::move(dated)});
        if (found.size() == kSituationsBeforeHourglass && manyFound) manyFound();
    }
    if (ec) {
        // As the desktop says it: a missing folder is a missing path.
        const int err = ec.value() == ENOENT ? ENOTDIR : ec.value();
        throw platform::PlatformError(platform::FormatMessage("Impossible d'ouvrir le dossier \"%s\". %s",
                                                              {historyFolder, platform::SystemErrorText(err)}));
    }
    const auto key = [](const Found& f) {
        const SituationDate d = f.dated ? f.dated->date : SituationDate{};
        return std::make_tuple(f.dated.has_value(), d.year, d.month, d.day, f.dated ? f.dated->counter : 0,
                               std::cref(f.name));
    };
    std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return key(a) < key(b); });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (Found& f : found) names.push_back(std::move(f.name));
    return names;
}

std::string SituationPathToRestore(const std::string& historyFolder, const std::string& name)
{
    if (fs::path(name).is_absolute()) return name;
    return historyFolder + name;
}
