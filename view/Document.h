// The document that the reading view shows: the text, the style of every character, the
// style table, the reading cuts, the vocalisation changes and whether it changed since it
// was last read or written.
//
// Text is Windows-1252 bytes; characters are numbered from 1. The data is private: it
// changes only through the primitives below, each of which keeps these invariants and
// bumps the revision, so whoever keeps something computed from the document (the view's
// line table) knows from one number whether it still holds:
//  - before anything is set the text, `charStyles` and the style table are all empty;
//    afterwards `charStyles` has exactly text length + 1 entries, entry 0 belonging to no
//    character and being 0;
//  - every entry of `charStyles` is a valid index into the style table (0 while the table
//    is empty); a text given by Reset or ReplaceStyles has at least the base style, entry 0
//    (only bytes inserted into a document never set have none: the view then lays them out
//    in its own font and draws nothing);
//  - style indices are 8-bit and the table holds at most kMaxStyles entries; entries are
//    never removed one by one, the table is only replaced as a whole.
// Cut and vocalisation positions follow no rule of their own here: the view moves them with
// the text as its editing operations say.
//
// The text and the character styles are kept in gap buffers (view/GapBuffer.h): an edit costs
// what it changes and how far it lies from the previous one, not the length of the text.
// text() and charStyles() hand out the whole sequence as one container, which closes the gap
// (a move of the bytes after it): callers on the path of a keystroke or a paint read
// characters through Ch, StyleIndexOf and Substr instead.
//
// The cuts keep the order they were made in (the order stored in files and in the journal),
// and beside it an index of the cuts sorted by position, ties in list order, that answers
// FindCut and the cuts of a stretch of text by bisection. A shift of the cuts after a place
// (every insertion or deletion) is recorded for the cuts from one rank of the index on and
// applied to them only when they are read in list order, so it costs only the distance from
// the rank of the previous shift. cuts() applies what is pending first. Adding or removing
// one cut moves the entries after it in the list and the index (a move of memory, done by
// hand only); the automatic cut commands add all their cuts with one merge (AddCuts).
//
// The document also remembers its last few changes of the text and of character styles, as
// "characters position..position+removed-1 became `inserted` characters", so that the line
// table can fit again only the lines an edit touched. A change it cannot describe that way
// (a new text, a new style table, a font of an entry changed) or more changes than it keeps
// make ChangesSince answer false: everything must be laid out again.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "view/GapBuffer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The character that ends each line (paragraph) of the text.
inline constexpr unsigned char CR = 13;

// One entry of the style table. `color` is the one colour of every decoration of the entry
// (highlight background, underline, frame); for the base style it is the view's background
// colour at the moment the text was set.
struct StyleEntry {
    platform::Font font;
    platform::Color color = platform::clWhite;
    bool highlight = false;
    bool underline = false;
    bool frame = false;
};

// A reading cut: a new segment begins with character `position`.
struct Cut {
    std::int32_t position = 0;
    std::int32_t markWidth = 0;   // unzoomed width of the mark
    std::int32_t markHeight = 0;  // unzoomed height of the mark
    std::int32_t pause = 0;       // pause after the segment, in pause units
};

// The longest pause a cut is given (the cut-pause prompt's range), in pause units.
inline constexpr std::int32_t kMaxCutPause = 50;

// A vocalisation change: the word start..start+length-1 is spoken as `spoken`.
struct ModifSon {
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::string spoken;
};

// Characters position..position+removed-1 of the text before a change became `inserted`
// characters from position on; a change of character styles replaces n characters by n.
struct DocumentEdit {
    int position = 0;
    int removed = 0;
    int inserted = 0;
    bool Empty() const { return removed == 0 && inserted == 0; }
};

class Document {
public:
    // Indices are one byte and 255 means "no such entry".
    static constexpr std::size_t kMaxStyles = 255;

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- Reading --------------------------------------------------------------------------
    // The whole text and style array as one container each (see above: not for every key).
    const std::string& text() const { return text_.Flat(); }
    const std::vector<std::uint8_t>& charStyles() const { return charStyles_.Flat(); }
    const std::vector<StyleEntry>& styles() const { return styles_; }
    // The cuts in list order.
    const std::vector<Cut>& cuts() const;
    const std::vector<ModifSon>& vocalChanges() const { return vocalChanges_; }
    bool modified() const { return modified_; }

    int Length() const { return static_cast<int>(text_.size()); }
    // Character k (1-based); 0 outside the text.
    unsigned char Ch(int k) const
    {
        return (k >= 1 && k <= Length()) ? static_cast<unsigned char>(text_[static_cast<std::size_t>(k - 1)]) : 0;
    }
    // Characters first..first + count - 1, as far as they lie in the text.
    std::string Substr(int first, int count) const;
    // The style index of character k; 0 for positions without an entry.
    int StyleIndexOf(int k) const
    {
        return (k >= 0 && static_cast<std::size_t>(k) < charStyles_.size()) ? charStyles_[static_cast<std::size_t>(k)] : 0;
    }
    // Entries of charStyles: none before the first text (charStyles().size()).
    std::size_t CharStyleCount() const { return charStyles_.size(); }

    // Grows with every change of the document's data.
    std::uint64_t revision() const { return revision_; }
    // Grows whenever the font of an existing style entry may have changed (a new table, a new
    // font for an entry); appending entries leaves it alone.
    std::uint64_t stylesRevision() const { return stylesRevision_; }
    // What the text and the character styles went through since `since`, as one edit that
    // covers every change (an empty edit when none touched them). False when the document
    // cannot tell: a change it does not describe, or too many changes ago.
    bool ChangesSince(std::uint64_t since, DocumentEdit& merged) const;

    // --- Text and character styles --------------------------------------------------------
    // Replaces everything but the vocalisation changes: the text as given, every character in
    // style 0 of the given table (cut to kMaxStyles entries; a non-empty text with an empty
    // table gets a default base style), no cuts.
    void Reset(std::string text, std::vector<StyleEntry> styles);
    // Puts bytes before character `position` (clamped to 1..length + 1), all in style
    // `style` (0 when it is not an index of the table).
    void Insert(int position, std::string_view bytes, std::uint8_t style);
    // Takes out characters position..position+count-1, as far as they lie in the text.
    void Erase(int position, int count);
    // Characters first, first + 1, ... take the given style indices; characters outside the
    // text and indices outside the table are left alone.
    void SetCharStyles(int first, std::span<const std::uint8_t> indices);
    // Characters first..last (the part inside the text) take style index.
    void SetCharStyle(int first, int last, std::uint8_t index);

    // --- The style table ------------------------------------------------------------------
    // Appends an entry; its index, or kMaxStyles when the table is full (nothing appended).
    int AddStyle(const StyleEntry& entry);
    // The font of an existing entry (nothing for an index outside the table).
    void SetStyleFont(int index, const platform::Font& font);
    // A stored or remembered style state, made to keep the invariants: the table cut to
    // kMaxStyles entries, `base` as entry 0 when the text is not empty and the table is,
    // one entry per character (missing ones style 0), indices outside the table become 0.
    void ReplaceStyles(std::vector<std::uint8_t> charStyles, std::vector<StyleEntry> styles, const StyleEntry& base);
    // The same rules applied to a style state for a text of textLength characters, as
    // ReplaceStyles keeps them: a style state that fits is taken unchanged.
    static void FitStyles(std::size_t textLength, std::vector<std::uint8_t>& charStyles, std::vector<StyleEntry>& styles,
                          const StyleEntry& base);

    // --- Cuts -----------------------------------------------------------------------------
    // The number of cuts; cuts are also read by rank, their place in position order (ties
    // in list order), without the list being made whole.
    int CutCount() const { return static_cast<int>(cutList_.size()); }
    // The list index of the first cut (in list order) at position, or -1.
    int FindCut(int position) const;
    // The rank of the first cut whose position is at least position (CutCount() when none).
    int FirstCutFrom(std::int64_t position) const;
    // The cut of a rank (0 .. CutCount() - 1), and its index in the list.
    Cut CutByRank(int rank) const;
    int CutIndexByRank(int rank) const { return byPosition_[static_cast<std::size_t>(rank)]; }
    // No cut has a taller mark (unzoomed) than this; it may be taller than the tallest left.
    std::int32_t CutMarkHeightBound() const { return markHeightBound_; }

    void AddCut(const Cut& cut);
    // Appends cuts to the list in the order given, as AddCut one after the other would, in
    // one pass over the index.
    void AddCuts(std::vector<Cut> cuts);
    // Removes the cuts whose position lies in first..last, in one pass.
    void RemoveCutsBetween(int first, int last);
    void RemoveCut(int index);
    void MoveCut(int index, int position);
    void SetCutPause(int index, int pause);
    // Every cut whose position is greater than after moves by delta.
    void ShiftCuts(int after, int delta);
    void ReplaceCuts(std::vector<Cut> cuts);

    // --- Vocalisation changes -------------------------------------------------------------
    void AddVocalChange(ModifSon change);
    void RemoveVocalChange(int index);
    void ReplaceVocalChange(int index, ModifSon change);
    void ReplaceVocalChanges(std::vector<ModifSon> changes);

    void SetModified(bool modified);

private:
    // A change that the line table need not hear of (cuts, vocalisation changes, the flag).
    void Touched() { ++revision_; }
    // A change of the text or of character styles, remembered for ChangesSince.
    void Edited(const DocumentEdit& edit);
    // A change that cannot be described as an edit: whoever is behind must start again.
    void Replaced();

    // The position of the cut at a rank, with the pending shift.
    std::int64_t PositionAtRank(std::size_t rank) const
    {
        const std::int64_t p = cutList_[static_cast<std::size_t>(byPosition_[rank])].position;
        return rank >= shiftFrom_ ? p + shiftBy_ : p;
    }
    // Applies the pending shift to the list.
    void SettleCuts() const;
    // The index made again from the list, which must be settled.
    void SortCuts();

    GapBuffer<std::string> text_;
    GapBuffer<std::vector<std::uint8_t>> charStyles_;
    std::vector<StyleEntry> styles_;
    // The cuts in list order; from rank shiftFrom_ of the index on, their positions still
    // lack shiftBy_.
    mutable std::vector<Cut> cutList_;
    // List indices sorted by (position, list index).
    std::vector<std::int32_t> byPosition_;
    mutable std::size_t shiftFrom_ = 0;
    mutable std::int64_t shiftBy_ = 0;
    std::int32_t markHeightBound_ = 0;
    std::vector<ModifSon> vocalChanges_;
    bool modified_ = false;

    std::uint64_t revision_ = 0;
    std::uint64_t stylesRevision_ = 0;
    // The last edits, oldest first, each with the revision it made.
    struct LoggedEdit {
        std::uint64_t revision = 0;
        DocumentEdit edit;
    };
    static constexpr std::size_t kLoggedEdits = 32;
    std::vector<LoggedEdit> edits_;
    // Every change after this revision that touched the text or the styles is in edits_.
    std::uint64_t describedSince_ = 0;
};
