// The store's readers and writers applied to a live view as the program's windows apply
// them (app/DocumentFiles, app/SituationFiles): a write takes the view's snapshot
// (TEditeur::Stored), a read fills a value read over that snapshot, which the view then
// adopts in one call (TEditeur::AdoptDocument, AdoptSituation, AdoptText). A file found
// foreign is not adopted. Writing a document tells the view it is no longer modified, as a
// save does.
#pragma once

#include "view/StoredRecords.h"
#include "store/Documents.h"
#include "store/OfficeText.h"
#include "store/ViewBlock.h"
#include "view/Editor.h"

#include <string>
#include <vector>

inline void WriteDocumentTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts)
{
    WriteDocumentTo(s, view.Saved(), parts);
    view.SetModified(false);
}

inline void ReadDocumentFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts)
{
    StoredView read = view.Stored();
    ReadDocumentFrom(s, read, parts);
    view.AdoptDocument(read);
}

inline void WriteSituationTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool keepStopPoints)
{
    WriteSituationTo(s, view.Saved(), parts, keepStopPoints);
}

inline void ReadSituationFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool& keepStopPoints)
{
    StoredView read = view.Stored();
    ReadSituationFrom(s, read, parts, keepStopPoints);
    view.AdoptSituation(read);
}

inline StoredFileVerdict ReadDocumentFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts)
{
    StoredView read = view.Stored();
    const StoredFileVerdict verdict = ReadDocumentFile(std::move(bytes), read, parts);
    if (verdict != StoredFileVerdict::Foreign) view.AdoptDocument(read);
    return verdict;
}

inline StoredFileVerdict ReadSituationFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts,
                                           bool& keepStopPoints)
{
    StoredView read = view.Stored();
    const StoredFileVerdict verdict = ReadSituationFile(std::move(bytes), read, parts, keepStopPoints);
    if (verdict != StoredFileVerdict::Foreign) view.AdoptSituation(read);
    return verdict;
}

// The view block alone, as a document holds it.
inline void WriteContent(platform::Stream& s, TEditeur& view, const PunctuationPauses& pauses)
{
    WriteContent(s, view.Saved(), pauses);
    view.SetModified(false);
}

inline void ReadContent(platform::Stream& s, TEditeur& view, PunctuationPauses& pauses)
{
    StoredView read = view.Stored();
    ReadContent(s, read, pauses);
    view.AdoptDocument(read);
}

inline void ImportTextFrom(const std::vector<std::uint8_t>& bytes, TEditeur& view)
{
    view.AdoptText(ImportedText(bytes));
}

// An office file that cannot be read raises OfficeTextError before the view changes.
inline void ImportOfficeTextFrom(const std::vector<std::uint8_t>& bytes, OfficeFormat format, TEditeur& view)
{
    view.AdoptText(OfficeTextToWin1252(bytes, format));
}

inline void LoadPlainText(platform::Stream& s, TEditeur& view)
{
    view.SetText(LoadPlainText(s));
}
