// The text of a Word document (.docx) or a LibreOffice text (.odt), taken out of its zip
// archive (libzip) and its XML (QXmlStreamReader), for the text import.
//
// What is kept: each paragraph (Word's w:p; OpenDocument's text:p and text:h, in lists too)
// becomes one line ending in CR, empty paragraphs included; an item of a numbered or bulleted
// list begins with its mark as a reader sees it ("1. ", "a) ", "2.1. ", and "– " for every
// bullet, whatever symbol the file draws). A table row is one line, its cells (and the
// paragraphs inside a cell) separated by one space. Inside a paragraph a tab becomes a space
// (the view has no tab stops, and a space keeps the words apart for reading); a line break
// (w:br, w:cr, text:line-break) becomes a CR, as the user sees the line end in the word
// processor; a page or column break is a space between the words on either side; soft
// hyphens carry no text.
// Everything else is skipped: deleted text of tracked changes, field codes, drawings, text
// boxes and frames, footnotes, comments, the alternatives that a file offers for older
// programs. Characters without a Windows-1252 form become "?" (the conversion of UTF-8 text
// files).
//
// Invariants: nothing is read without bound. Elements nested deeper than
// kOfficeNestingLimit refuse the file (the XML reader keeps every open element). The document part is inflated piece by piece
// and refused as soon as it passes `limit` bytes, whatever sizes the archive's headers
// claim; the text made from it is refused past `limit` bytes too (an OpenDocument space run
// can ask for billions of spaces in a few bytes). A file that cannot be read raises
// OfficeTextError, with the reason in French, before anything is given back.
#pragma once

#include "platform/Errors.h"
#include "platform/SafeFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class OfficeFormat { Docx, Odt };

// The office format that a path's extension names (".docx", ".odt", in any case), if any.
std::optional<OfficeFormat> OfficeFormatOfPath(const std::string& path);

// The most bytes that the document part may inflate to, and its text hold: far above any
// text a pupil reads, far below what would exhaust the memory.
constexpr std::size_t kOfficeTextLimit = platform::kTextFileLimit;
// The deepest nesting of XML elements that is read: a word processor's deepest (a list in a
// table in a list...) is a few dozen.
constexpr std::size_t kOfficeNestingLimit = 256;

// Why a file could not be imported; what() is the French reason, without the file's name.
class OfficeTextError : public platform::PlatformError {
public:
    using platform::PlatformError::PlatformError;
};

// The file's paragraphs as Windows-1252 lines, each ending in CR. Raises OfficeTextError.
std::string OfficeTextToWin1252(std::span<const std::uint8_t> file, OfficeFormat format,
                                std::size_t limit = kOfficeTextLimit);

// The same from the document part alone (Word's word/document.xml, OpenDocument's
// content.xml), as UTF-8: the XML half of the reader. listsXml is the part that defines the
// lists' marks (Word's word/numbering.xml, OpenDocument's styles.xml), when there is one.
std::string OfficeXmlToUtf8(std::string_view xml, OfficeFormat format, std::size_t limit = kOfficeTextLimit,
                            std::string_view listsXml = {});
