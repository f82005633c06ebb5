// The two files that hold a whole document: the document file (".qor") and the situation
// file (".hst") of the pupil history, and the reading of plain text files.
//
//   document:  header word (1) | options block | view block | instruction block (when the
//              header word is not 0)
//   situation: header word (1, ignored) | options block | instruction block | situation view
//
// Reading replaces the program-wide work-mode options, the punctuation pauses (from view
// block version 4) and the instruction with the stored ones, and starts a fresh undo history.
// A whole file is checked first (ReadDocumentFile, ReadSituationFile): one that is not ours
// changes nothing, a damaged one is read as far as it goes over the defaults.
#pragma once

#include "platform/Stream.h"
#include "speech/ReadingSettings.h"
#include "store/InstructionSettings.h"
#include "store/OfficeText.h"
#include "store/StoredFileCheck.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Journal;
class TEditeur;

constexpr std::uint16_t kDocumentHeaderWord = 1;

// What a document or a situation holds beside the view: the program-wide reading settings
// and instruction, which reading replaces, and the journal, which reading empties.
struct DocumentParts {
    WorkOptions& workOptions;
    PunctuationPauses& punctuationPauses;
    InstructionSettings& instruction;
    Journal& journal;
};

// Writing clears the view's `modified`.
void WriteDocumentTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts);
void ReadDocumentFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts);

// keepStopPoints is the main window's "Garder les points d'arrêts affichés". Writing leaves
// `modified` as it was.
void WriteSituationTo(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool keepStopPoints);
void ReadSituationFrom(platform::Stream& s, TEditeur& view, const DocumentParts& parts, bool& keepStopPoints);

// A whole file, checked before any of it is taken (store/StoredFileCheck.h): a foreign file
// changes nothing; a damaged one first puts the view, the reading settings and the
// instruction (its window's place aside) back to their defaults, so that what the file does
// not reach is not left over from the document before, then is read as far as it goes and
// stays marked modified (it is saved nowhere yet); a whole one is read as the readers above
// read it. Returns the verdict.
StoredFileVerdict ReadDocumentFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts);
StoredFileVerdict ReadSituationFile(std::vector<std::uint8_t> bytes, TEditeur& view, const DocumentParts& parts,
                                    bool& keepStopPoints);
// What the user is told of a file that is not ours, and of a damaged one that was opened.
std::string NotADocumentMessage(const std::string& path);
std::string DamagedDocumentMessage(const std::string& path);

// The bytes of a text file as the view's Windows-1252 text. UTF-8 is converted: after its
// byte-order mark (which is dropped), or without it when the text reads mostly as UTF-8;
// characters without a Windows-1252 form take their nearest form or "?", and each byte
// that is not UTF-8 becomes "?". Other bytes are taken as Windows-1252 unchanged.
std::string TextFileToWin1252(std::string_view bytes);

// The view takes the text file's bytes as its text (only the base style, no cuts, modified);
// the journal starts afresh. Every line end of the file becomes the view's CR: CR LF, a lone
// CR and a lone LF alike.
void ImportTextFrom(const std::vector<std::uint8_t>& bytes, TEditeur& view, Journal& journal);

// The same for a Word or LibreOffice document: its paragraphs become the lines of the text
// (store/OfficeText). A file that cannot be read raises OfficeTextError and leaves the view
// and the journal as they were.
void ImportOfficeTextFrom(const std::vector<std::uint8_t>& bytes, OfficeFormat format, TEditeur& view,
                          Journal& journal);

// path with its extension (the part of the file name from its last dot) replaced by ext,
// or with ext added when the name has none.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
