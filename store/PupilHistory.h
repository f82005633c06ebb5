// The pupil history: the folder where every pupil's situations lie, the names of the
// situation files, and the list of one pupil's situations. The windows call these; nothing
// here shows anything or touches program-wide state, so the folder, the pupil's name and
// today's date are always given.
//
// A situation file is named
//     <normalised pupil name>-<year>-<MM>-<D>-<NNNN>.hst
// (the year without leading zeros, the month on two digits, the day without a leading zero,
// a four-digit counter), e.g. "léa d arc-2014-02-5-0001.hst". That dated suffix is read from
// the right, so a pupil whose name holds hyphens (jean-paul) owns exactly the files whose
// name before the suffix is "jean-paul"; a file without that suffix (paul-notes.hst) belongs
// to the pupil named by its part before the first "-".
//
// Invariants:
//  - every path returned for saving lies directly in the history folder: a pupil's name that
//    could name anything else (a separator, "..", a character a Windows file name cannot
//    hold) is refused before any file is touched, so the files also stay portable;
//  - a name returned for saving never names an existing entry (file, folder or link) unless
//    all 9999 counters of the day are taken;
//  - names are UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SituationDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    friend bool operator==(const SituationDate&, const SituationDate&) = default;
};

// Today in local time.
SituationDate Today();

// "qor_hst/" in documentsFolder (which ends with a separator).
std::string HistoryFolderIn(const std::string& documentsFolder);

// The history folder in the user's documents folder, created with its missing parents. A
// folder that cannot be created is not reported here: saving or listing reports it later.
std::string InitHistoryFolder();

// The pupil's name as file names carry it: each apostrophe made a space, then lower case
// (letters of Latin-1, Latin Extended-A, Greek and Cyrillic; other characters unchanged).
std::string NormalisedPupilName(std::string_view pupilName);

// "<normalised name>-<year>-<MM>-<D>-<NNNN>.hst" (counter 1 to 9999).
std::string SituationFileName(std::string_view normalisedName, SituationDate date, int counter);

// What a situation file name holds when it ends with the dated suffix.
struct SituationName {
    std::string pupil;  // the normalised name before the suffix
    SituationDate date;
    int counter = 0;
};
// The parts of fileName when it ends with "-<year>-<MM>-<D>-<NNNN>.hst" (".hst" in any case),
// month 01 to 12, day 1 to 31; nothing otherwise.
std::optional<SituationName> SplitSituationFileName(std::string_view fileName);

// The path of the first free situation of the day for the pupil: historyFolder + the file
// name with the first counter whose entry does not exist, or 9999 when all are taken (saving
// then replaces it). The name is not checked: saving goes through SituationSaveTarget.
std::string NewSituationFileName(const std::string& historyFolder, std::string_view pupilName, SituationDate date);

// Where a new situation of the pupil is to be written, or why none can be. On refusal, path
// is empty and error is the whole message to raise as a platform::FileCreateError:
// "Impossible de créer le fichier \"<path>\". <reason>", path being the file the name would
// have made. Refused: a name with a character a Windows file name cannot hold
// (\ / : * ? " < > |), a control character or bytes that are not UTF-8; a name empty once
// its spaces are trimmed; "." and ".."; a file name too long for the folder's file system
// (counting the temporary name of the safe save, 8 bytes longer) or for Windows.
struct SituationTarget {
    std::string path;
    std::string error;
    bool ok() const { return error.empty(); }
};
SituationTarget SituationSaveTarget(const std::string& historyFolder, std::string_view pupilName, SituationDate date);

// The reason given when the name holds a character that a Windows file name cannot hold.
extern const char* const kForbiddenCharacterReason;

// Whether fileName is one of the pupil's situations (exact comparison with the normalised
// name, see above). A pupil whose normalised name is empty has none.
bool IsPupilSituation(std::string_view fileName, std::string_view pupilName);

// Once this many situations have been found, the listing may take a while: the list window
// shows the hourglass for the rest of it.
constexpr std::size_t kSituationsBeforeHourglass = 101;

// The names (without folder) of the pupil's situations among the ordinary "*.hst"
// files of historyFolder, oldest first: dated names by date then counter, after the names
// without the dated suffix (in text order). manyFound, when given, is called once, as soon as
// the kSituationsBeforeHourglass-th situation is found. Raises platform::PlatformError
// ("Impossible d'ouvrir le dossier \"%s\". %s") when the folder cannot be read; nothing is
// returned then, so the caller keeps its list.
std::vector<std::string> PupilSituations(const std::string& historyFolder, std::string_view pupilName,
                                         const std::function<void()>& manyFound = {});

// The file a restore opens for the name typed or chosen in the list: a full path is used
// unchanged, anything else is a name in historyFolder.
std::string SituationPathToRestore(const std::string& historyFolder, const std::string& name);
