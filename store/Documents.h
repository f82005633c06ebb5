// The two files that hold a whole document: the document file (".qor") and the situation
// file (".hst") of the pupil history, and the reading of plain text files.
//
//   document:  header word (1) | options block | view block | instruction block (when the
//              header word is not 0)
//   situation: header word (1, ignored) | options block | instruction block | situation view
//
// Reading replaces the program-wide work-mode options, the punctuation pauses (from view
// block version 4) and the instruction with the stored ones. The view's part is read into a
// value (StoredView, view/ViewState.h) that the view then adopts in one call, which also
// starts a fresh undo history; nothing here touches the view. A whole file is checked first
// (ReadDocumentFile, ReadSituationFile): one that is not ours changes nothing, a damaged one
// is read as far as it goes over the defaults.
#pragma once

#include "platform/Stream.h"
#include "speech/ReadingSettings.h"
#include "store/InstructionSettings.h"
#include "store/OfficeText.h"
#include "store/StoredFileCheck.h"
#include "view/ViewState.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint16_t kDocumentHeaderWord = 1;

// What a document or a situation holds beside the view: the program-wide reading settings
// and instruction, which reading replaces.
struct DocumentParts {
    WorkOptions& workOptions;
    PunctuationPauses& punctuationPauses;
    InstructionSettings& instruction;
};

// The view's part is written from a snapshot of the view (TEditeur::Stored) and read over
// one: what the data does not reach keeps what `view` held. Writing changes nothing; the
// document that was written is no longer modified, which is the caller's to tell the view.
void WriteDocumentTo(platform::Stream& s, const SavedView& view, const DocumentParts& parts);
void ReadDocumentFrom(platform::Stream& s, StoredView& view, const DocumentParts& parts);

// keepStopPoints is the main window's "Garder les points d'arrêts affichés". The situation
// holds the mode and, in work mode, the work state.
void WriteSituationTo(platform::Stream& s, const SavedView& view, const DocumentParts& parts, bool keepStopPoints);
void ReadSituationFrom(platform::Stream& s, StoredView& view, const DocumentParts& parts, bool& keepStopPoints);

// A whole file, checked before any of it is taken (store/StoredFileCheck.h), and taken all
// at once: a foreign file changes nothing; a damaged one is read over the defaults of the
// view's part, the reading settings and the instruction (its window's place aside), so
// that what the file does not reach is not left over from the document before, as far as
// it goes, and stays marked modified (it is saved nowhere yet); a whole one is read as the
// readers above read it. `view` and `parts` change only once the whole file has been read;
// `view` is then what the view adopts. Returns the verdict.
StoredFileVerdict ReadDocumentFile(std::vector<std::uint8_t> bytes, StoredView& view, const DocumentParts& parts);
StoredFileVerdict ReadSituationFile(std::vector<std::uint8_t> bytes, StoredView& view, const DocumentParts& parts,
                                    bool& keepStopPoints);
// What the user is told of a file that is not ours, and of a damaged one that was opened.
std::string NotADocumentMessage(const std::string& path);
std::string DamagedDocumentMessage(const std::string& path);

// The bytes of a text file as the view's Windows-1252 text. UTF-8 is converted: after its
// byte-order mark (which is dropped), or without it when the text reads mostly as UTF-8;
// characters without a Windows-1252 form take their nearest form or "?", and each byte
// that is not UTF-8 becomes "?". Other bytes are taken as Windows-1252 unchanged.
std::string TextFileToWin1252(std::string_view bytes);

// The text that a text file's bytes give the view (only the base style, no cuts, modified,
// a fresh undo history: TEditeur::AdoptText). Every line end of the file becomes the view's
// CR: CR LF, a lone CR and a lone LF alike.
std::string ImportedText(const std::vector<std::uint8_t>& bytes);

// path with its extension (the part of the file name from its last dot) replaced by ext,
// or with ext added when the name has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
