// The small records that documents, situations and the undo journal share: the flag, the
// string, the font record, and the document's style snapshot and cut list. All values are little-endian,
// field after field. The journal (view/Journal.cpp) writes its records with these, which is
// why they stand apart from the blocks of the files (store/ViewBlock.h). They read and write
// values (view/Document.h), never the view.
//
// Readers never read outside the data nor allocate more than the remaining bytes can hold,
// whatever a count says; a value that the data does not reach keeps what it had. A list
// whose count runs past the end of the data gives the items that fit whole, and reading
// stops there (Stream::EndReading): nothing after the list is taken from the bytes that
// follow, which belong to the list's missing items, not to the fields after it.
#pragma once

#include "platform/Font.h"
#include "platform/Stream.h"
#include "view/Document.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A flag stored as one byte: 0 is false, any other value true. A byte that is not there
// leaves value as it was.
void ReadBool(platform::Stream& s, bool& value);

// i32 byte count, then the bytes (Windows-1252), no terminator.
void WriteString(platform::Stream& s, std::string_view text);
// A count beyond the remaining bytes reads what remains and ends the reading; a negative
// count reads nothing. A count that is not there leaves text as it was.
void ReadString(platform::Stream& s, std::string& text);

// A face name as it is stored: Windows-1252 bytes (the program holds names in UTF-8).
void WriteFontName(platform::Stream& s, const std::string& utf8Name);
void ReadFontName(platform::Stream& s, std::string& utf8Name);

// name, colour, size, style, charset, height.
void WriteFontRecord(platform::Stream& s, const platform::Font& f);
// Applies the fields in stored order; the height comes last and so decides the size.
void ReadFontRecord(platform::Stream& s, platform::Font& f);

// A stored font height (or size) is kept within what a screen can draw, so that a damaged
// record cannot ask for a font of millions of pixels.
constexpr std::int32_t kMaxFontPixels = 1000;
std::int32_t ClampFontHeight(std::int32_t height);

// The fewest bytes a font record can take (an empty name).
constexpr std::int64_t kMinFontRecordSize = 4 + 4 + 4 + 1 + 1 + 4;

// Reads a list stored as an i32 count and its items, each taking at least minItemSize bytes
// (1 or more). Once the count is read, list is emptied and gets the items in stored order,
// each read by readItem(stream, item) into a value-initialised T and kept only when it was
// read whole; a count of 0 or less gives an empty list. When the count asks for more items
// than the data holds, the items that fit are kept and the reading ends. Without its count
// the list keeps what it held.
template <typename T, typename ReadItem>
void ReadList(platform::Stream& s, std::int64_t minItemSize, std::vector<T>& list, ReadItem&& readItem)
{
    std::int32_t count = 0;
    if (s.ReadValue(count) < sizeof count) return;
    list.clear();
    if (count <= 0) return;
    // Bounds the work and the memory by the bytes, whatever the count says.
    const std::int64_t fits = s.Remaining() / std::max<std::int64_t>(1, minItemSize);
    const std::int64_t tries = std::min<std::int64_t>(count, fits);
    for (std::int64_t k = 0; k < tries; ++k) {
        T item{};
        readItem(s, item);
        if (s.ReadingEnded()) return;  // the item runs past the end: it does not fit
        list.push_back(std::move(item));
    }
    if (tries < count) s.EndReading();
}

// The style snapshot: i32 count and the bytes of charStyles, then the style table (i32
// count, then per entry the font record, colour and the highlight, underline and frame
// flags). Reading replaces what the data holds and leaves the rest as it was; bringing the
// state back to the document's rules is the reader's caller's (Document::FitStyles).
void WriteStyles(platform::Stream& s, std::span<const std::uint8_t> charStyles, std::span<const StyleEntry> styles);
void ReadStyles(platform::Stream& s, std::vector<std::uint8_t>& charStyles, std::vector<StyleEntry>& styles);
// The cut list: i32 count, then position, mark width, mark height and pause of each cut.
// Cuts read with a version below 2 have no stored pause and get 2 units.
void WriteCuts(platform::Stream& s, std::span<const Cut> cuts);
void ReadCuts(platform::Stream& s, std::vector<Cut>& cuts, int version);
