// The pupil's situations: names from the history (store/uhst), the blocks in the situation's
// order (store/Documents), the safe replacement of files, and the unsaved-work prompt of the
// document's files.
#include "app/SituationFiles.h"

#include "app/DocumentFiles.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/Stream.h"
#include "view/uEditeur.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

SituationFiles::SituationFiles(std::function<TEditeur&()> view, const DocumentParts& parts, DocumentFiles& files,
                               const std::string& historyFolder)
    : view_(std::move(view)), parts_(parts), files_(files), historyFolder_(historyFolder)
{
}

std::string SituationFiles::SaveSituation(const std::string& pupilName, bool keepStopPoints)
{
    const SituationTarget target = SituationSaveTarget(historyFolder_, pupilName, today());
    if (!target.ok()) throw platform::FileCreateError(target.error);
    platform::MemoryStream bytes;
    WriteSituationTo(bytes, Editor(), parts_, keepStopPoints);
    platform::SaveFileReplacing(target.path, bytes.Data());
    return target.path;
}

std::vector<std::string> SituationFiles::PupilSituationNames(const std::string& pupilName,
                                                             const std::function<void()>& manyFound) const
{
    return PupilSituations(historyFolder_, pupilName, manyFound);
}

bool SituationFiles::RestoreSituation(const std::string& name, bool& keepStopPoints, bool asked)
{
    if (!asked && !files_.AskSaveCurrentWork()) return false;
    const std::string path = SituationPathToRestore(historyFolder_, name);
    // Only an ordinary file is read: a folder (the history folder itself, for an empty name)
    // would read as an empty situation and empty the document, and a pipe would never end.
    std::error_code ec;
    const fs::file_type type = fs::status(fs::path(path), ec).type();
    if (type != fs::file_type::regular && type != fs::file_type::not_found) {
        throw platform::FileOpenError(platform::FormatMessage(
            "Impossible d'ouvrir le fichier \"%s\". %s",
            {path, platform::SystemErrorText(type == fs::file_type::directory ? EISDIR : EACCES)}));
    }
    platform::MemoryStream bytes(platform::LoadFile(path));
    ReadSituationFrom(bytes, Editor(), parts_, keepStopPoints);
    return true;
}
