// The undo/redo journal: one growing byte stream of records, each framed by its length at
// both ends so that it can be walked in both directions.
//
//   length L (i32) | kind (u8) | payload | length L again (i32)     L = 5 + payload size
//
// Every change of the text, the styles or the cuts writes its record before it changes
// anything; undo replays the record before the current position backwards, redo the one at
// the position forwards, with recording off. Text records replay through the view's exact
// text operations, at their recorded position and with their recorded bytes (the caret may
// have moved, and a CR LF that stood in the text must not be converted); styles and cuts
// replay through the view's ordinary operations or restore their snapshot.
//
// Kinds 0 to 6 are those of every earlier journal. Kind 7 (syllables highlighted in two
// colours) is no longer written and is refused when met: the journal lives in memory only,
// so no record of it can exist. Kind 8 colours the letters by syllables or sounds; like the
// other style records it holds the style snapshot from before the change:
//
//   inner length (i32) | style snapshot | first (i32) | last (i32) | what (u8: 1 written
//   syllables, 2 oral syllables, 3 sounds) | grey the silent letters (u8, 0 or 1) |
//   grey (u32 colour) | n (u8, 2 for syllables, 13 for sounds) | n colours (u32 each)
//
// Typing over a selection writes the insertion first, recorded right after the selection,
// then the deletion of the selection: undoing both puts the selection back, then takes the
// typed text out from after it.
//
// The user's steps (UndoEdit, RedoEdit) group records without changing them: a text that
// took the place of a selection (its insertion and the deletion right after it) is one step,
// and so is a run of single letters typed one after the other into one word (each right
// after the one before, the first possibly over a selection). Everything else is a step of
// its own record. The grouping is read from the records alone, the same way in both
// directions, so an undo and a redo always meet at the same record boundaries.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Stream.h"

#include <cstdint>
#include <string>

class TEditeur;
struct LetterColouring;

enum class JournalKind : std::uint8_t {
    Insertion = 0,
    Deletion = 1,
    Decoration = 2,
    FontRange = 3,
    BaseFont = 4,
    OneCut = 5,
    CutBatch = 6,
    // Retired: syllables highlighted in two colours.
    SyllableHighlights = 7,
    // The letters of a passage coloured by their syllables or their sounds: one record for
    // the whole passage, so that one undo takes it all back.
    LetterColouring = 8,
};

// Sub-kinds of a decoration record, and of a cut batch record.
enum DecorationKind : std::int32_t { decFrame = 1, decUnderline = 2, decHighlight = 3 };
enum CutBatchKind : std::int32_t { batchSentences = 1, batchPunctuation = 2, batchParagraphs = 3, batchRemoveAll = 4 };

class Journal {
public:
    // While greater than 0 (a replay runs), recording writes nothing.
    int replayDepth = 0;
    // True while an automatic cut command runs: its single cuts write no records of their
    // own, the batch writes one.
    bool batchCutting = false;

    void RecordInsert(std::int32_t position, std::int32_t count, const std::string& text);
    void RecordDelete(std::int32_t position, std::int32_t count, const std::string& text);
    // The style records carry a snapshot of the view's styles from before the change.
    void RecordDecoration(const TEditeur& view, std::int32_t subKind, std::int32_t first, std::int32_t last,
                          platform::Color color);
    void RecordFontRange(const TEditeur& view, std::int32_t first, std::int32_t last, const platform::Font& font);
    void RecordBaseFont(const TEditeur& view, const platform::Font& font);
    // The snapshot, first, last and the colouring.
    void RecordLetterColouring(const TEditeur& view, std::int32_t first, std::int32_t last, const LetterColouring& how);
    void RecordCut(std::int32_t position, bool add);
    // Carries the view's cut list from before the batch.
    void RecordCutBatch(const TEditeur& view, std::int32_t subKind);

    bool CanUndo() const { return stream_.Position() > 0; }
    bool CanRedo() const { return stream_.Position() < stream_.Size(); }
    void UndoStep(TEditeur& view);
    void RedoStep(TEditeur& view);
    // One step of the user's: the records of the step before the position, or at it.
    void UndoEdit(TEditeur& view);
    void RedoEdit(TEditeur& view);

    // Forgets every record: a replaced document starts a fresh history.
    void Clear();

    std::int64_t Position() const { return stream_.Position(); }
    std::int64_t Size() const { return stream_.Size(); }
    const std::vector<std::uint8_t>& Bytes() const { return stream_.Data(); }

private:
    // Writes the frame around what body writes; nothing while a replay runs.
    template <typename Body>
    void Write(JournalKind kind, Body&& body);
    // The record that ends at `end` or starts at `start`: its kind and its payload.
    bool RecordBefore(std::int64_t end, std::int64_t& start, std::uint8_t& kind, platform::MemoryStream& payload) const;
    bool RecordAt(std::int64_t start, std::int64_t& end, std::uint8_t& kind, platform::MemoryStream& payload) const;
    // One step of the user's as the grouping sees it; false when no record is there.
    struct EditUnit;
    bool UnitAt(std::int64_t start, EditUnit& unit) const;
    bool UnitBefore(std::int64_t end, EditUnit& unit) const;

    platform::MemoryStream stream_;
};
