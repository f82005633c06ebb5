// The pupil's situations: names from the history (store/PupilHistory), the blocks in the situation's
// order (store/Documents), the safe replacement of files, and the unsaved-work prompt of the
// document's files.
#include "app/SituationFiles.h"

#include "app/DocumentFiles.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/Stream.h"
#include "view/Editor.h"

#include <utility>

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
    WriteSituationTo(bytes, Editor().Saved(), parts_, keepStopPoints);
    platform::SaveFileReplacing(target.path, bytes.Data());
    if (onFileUsed) onFileUsed(target.path);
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
    // Only a regular file is read (a folder, the history folder itself for an empty name,
    // would read as an empty situation; a pipe would never end).
    StoredView read = Editor().Stored();
    const StoredFileVerdict verdict =
        ReadSituationFile(platform::LoadFile(path, platform::kDocumentFileLimit), read, parts_, keepStopPoints);
    if (verdict == StoredFileVerdict::Foreign) throw platform::FileOpenError(NotADocumentMessage(path));
    Editor().AdoptSituation(read);
    if (verdict == StoredFileVerdict::Damaged) platform::UserDialogs().ShowError(DamagedDocumentMessage(path));
    if (verdict == StoredFileVerdict::Whole && onFileUsed) onFileUsed(path);
    return true;
}
