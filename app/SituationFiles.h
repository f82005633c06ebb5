// The pupil's situations on disk, beside the main window: writing a new situation of the
// pupil into the history folder, listing the pupil's situations and restoring one. The
// window owns one; its bottom bar (the name, the list and the two buttons) calls it.
//
//   situation: header word (1) | options block | instruction block | situation view
//
// Invariants: saving writes only inside the history folder and only under a name that the
// history accepts (a refused name writes nothing anywhere); saving leaves the view's
// `modified`, the document's file name and the caption as they were; restoring asks about
// unsaved work first and reads and checks the whole file before anything changes, so a file
// that cannot be read, or is not ours, leaves the document, the reading settings and the
// instruction as they were.
#pragma once

#include "store/Documents.h"
#include "store/PupilHistory.h"

#include <functional>
#include <string>
#include <vector>

class DocumentFiles;
class TEditeur;

class SituationFiles {
public:
    // view gives the reading view at each use; parts are what a situation holds beside the
    // view; files asks about unsaved work; historyFolder is read at each use (it is set at
    // start-up, after the window is made).
    SituationFiles(std::function<TEditeur&()> view, const DocumentParts& parts, DocumentFiles& files,
                   const std::string& historyFolder);

    // The date of new situations' names.
    std::function<SituationDate()> today = Today;
    // Called with the file's path once a situation has been written or restored.
    std::function<void(const std::string&)> onFileUsed;

    // Writes a new situation of the pupil, today's first free name; keepStopPoints is the
    // window's "Garder les points d'arrêts affichés". Returns the file's path. Raises
    // platform::FileCreateError for a name the history refuses or a file that cannot be made.
    std::string SaveSituation(const std::string& pupilName, bool keepStopPoints);

    // The names of the pupil's situations, oldest first; manyFound is called once when the
    // listing has found so many that it may take a while. Raises platform::PlatformError
    // when the history folder cannot be read.
    std::vector<std::string> PupilSituationNames(const std::string& pupilName,
                                                 const std::function<void()>& manyFound = {}) const;

    // Restores the situation name (a name in the history folder, or a full path): false,
    // with nothing changed, when the unsaved-work prompt stopped it. keepStopPoints takes
    // the stored state of the check box (left as it is when the file ends before it).
    // Raises platform::FileOpenError when name is not a regular file that can be read, is too
    // large, or is not a situation of ours; a damaged one is restored as far as it reads,
    // with the warning. asked: the unsaved-work prompt was answered before, and is not asked
    // again.
    bool RestoreSituation(const std::string& name, bool& keepStopPoints, bool asked = false);

private:
    TEditeur& Editor() const { return view_(); }

    std::function<TEditeur&()> view_;
    DocumentParts parts_;
    DocumentFiles& files_;
    const std::string& historyFolder_;
};
