/*
 * Keeps an editing history as framed records in one byte stream and replays them against the view
 * in either direction. The stream's position is the only cursor: records before it can be undone,
 * records from it on can be redone, and a new record is written at it. The Record functions differ
 * only in the payload they hand to Write, and each payload must be read back in the same field
 * order by UndoStep and RedoStep. Those two replay one record each, while UndoEdit and RedoEdit
 * first look at neighbouring records to decide how many such steps make one user step.
 */
#include "view/Journal.h"

#include "view/StoredRecords.h"
#include "view/Editor.h"

#include <algorithm>
#include <cstring>

using platform::MemoryStream;

namespace {

// No colouring has more colours than the sounds.
constexpr std::size_t kMaxColours = 32;

// Raises the replay depth for the length of one replay, also when the replay fails.
class ReplayGuard {
public:
    // Holds a reference to the journal's own counter, so the journal must outlive the guard.
    explicit ReplayGuard(int& depth) : depth_(depth) { ++depth_; }
    ~ReplayGuard()
    {
        if (depth_ > 0) --depth_;
    }
    ReplayGuard(const ReplayGuard&) = delete;
    ReplayGuard& operator=(const ReplayGuard&) = delete;

private:
    int& depth_;
};

// Must be the first thing in a payload: undo reads it from the payload's start, and redo jumps
// over it to reach the fields behind it.
void WriteStyleSnapshot(platform::Stream& s, const TEditeur& view)
{
    // The inner length counts itself and the snapshot, so that a forward replay can skip it.
    const std::int64_t q = s.Position();
    // Reserves the four bytes of the length, which is known only once the styles are written. A
    // snapshot of 100 bytes gets the length 104.
    s.WriteValue<std::int32_t>(0);
    WriteStyles(s, view.charStyles(), view.styles());
    const std::int64_t end = s.Position();
    s.Seek(q);
    s.WriteValue<std::int32_t>(static_cast<std::int32_t>(end - q));
    // Goes back behind the snapshot; otherwise the fields written next would overwrite its first
    // bytes.
    s.Seek(end);
}

void SkipStyleSnapshot(MemoryStream& payload)
{
    const std::int64_t q = payload.Position();
    std::int32_t inner = 0;
    payload.ReadValue(inner);
    // The length is counted from its own first byte, so it is added to q and not to the position
    // after the read.
    payload.Seek(q + inner);
}

// A text record replayed, at its own position whatever the caret does: the recorded
// characters go in as they are, or the recorded count comes out again.
enum class TextReplay { Insert, Restore, Remove, Delete };
void ReplayText(TEditeur& view, MemoryStream& payload, TextReplay how)
{
    // All four replays read the same three fields in the order RecordInsert and RecordDelete write
    // them; only the use made of them differs. Remove needs the count alone, Insert and Restore
    // the text alone.
    std::int32_t position = 0, count = 0;
    std::string text;
    payload.ReadValue(position);
    payload.ReadValue(count);
    ReadString(payload, text);
    switch (how) {
    case TextReplay::Insert: view.InsertExact(position, text); break;
    case TextReplay::Restore: view.RestoreDeleted(position, text); break;
    case TextReplay::Remove: view.RemoveInserted(position, count); break;
    case TextReplay::Delete:
        // Past the last character there was nothing to delete; the caret must not stand in
        // for the position then.
        view.SetSelLength(0);
        // The caret is compared with the position afterwards, which tells whether that position
        // could be reached; if not, nothing is deleted.
        view.SetCaret(position);
        // Only the characters the record holds: a count beyond them found the text's end when
        // it was recorded, and must not take what undo left there since (the closing CR that
        // the first character typed into an empty text brought).
        if (view.caret() == position) view.DeleteChars(std::min(count, static_cast<std::int32_t>(text.size())));
        // As after the Delete key: a text closed again by an earlier CR has the caret on it.
        if (view.caret() > view.Length() && view.Length() > 0 && view.Ch(view.Length()) == '\r') view.SetCaret(view.Length());
        break;
    }
}

// A single-cut record replayed: the cut at its position is added or removed as `add` says,
// or the other way round when `invert` is true.
void ReplayCut(TEditeur& view, MemoryStream& payload, bool invert)
{
    std::int32_t position = 0;
    std::uint8_t add = 0;
    payload.ReadValue(position);
    payload.ReadValue(add);
    view.SetCaret(position);
    // The two flags differ exactly when a cut must be set. An added cut (add = 1) gives false on
    // undo, so it is removed, and true on redo; a removed cut (add = 0) gives the opposite.
    view.SetCutAtCaret((add != 0) != invert);
}

}  // namespace

template <typename Body>
void Journal::Write(JournalKind kind, Body&& body)
{
    // Replays go through view operations that may record. A record written in the middle of one
    // would move the position and cut off the redo part that is still needed.
    if (replayDepth > 0) return;
    MemoryStream& s = stream_;
    const std::int64_t start = s.Position();
    // Holds the place of the leading length until the body's size is known.
    s.WriteValue<std::int32_t>(0);
    s.WriteValue<std::uint8_t>(static_cast<std::uint8_t>(kind));
    body(s);
    // Counts the leading length, the kind and the payload, but not the trailing length. A single
    // cut has a payload of 5 bytes, so the length is 10 and the whole record takes 14 bytes.
    const std::int32_t length = static_cast<std::int32_t>(s.Position() - start);
    s.Seek(start);
    s.WriteValue<std::int32_t>(length);
    // Returns to the end of the payload, where the second copy of the length goes. The position
    // then stands behind the record, which makes it the next one to undo.
    s.Seek(start + length);
    s.WriteValue<std::int32_t>(length);
    // The redo part is dropped.
    s.Truncate();
}

void Journal::RecordInsert(std::int32_t position, std::int32_t count, const std::string& text)
{
    Write(JournalKind::Insertion, [&](platform::Stream& s) {
        // Text positions count from 1, so an insertion at 0 is stored as one before the first
        // character, and undo and redo both use that value.
        s.WriteValue<std::int32_t>(position == 0 ? 1 : position);
        s.WriteValue<std::int32_t>(count);
        WriteString(s, text);
    });
}

void Journal::RecordDelete(std::int32_t position, std::int32_t count, const std::string& text)
{
    Write(JournalKind::Deletion, [&](platform::Stream& s) {
        // Stored as given, without the adjustment RecordInsert makes. The text is what undo puts
        // back, and it also limits how much redo deletes.
        s.WriteValue<std::int32_t>(position);
        s.WriteValue<std::int32_t>(count);
        WriteString(s, text);
    });
}

void Journal::RecordDecoration(const TEditeur& view, std::int32_t subKind, std::int32_t first, std::int32_t last,
                               platform::Color color)
{
    Write(JournalKind::Decoration, [&](platform::Stream& s) {
        // Undo needs only this snapshot; redo needs only the fields after it, with which it
        // applies the decoration again.
        WriteStyleSnapshot(s, view);
        s.WriteValue<std::int32_t>(subKind);
        s.WriteValue<std::int32_t>(first);
        s.WriteValue<std::int32_t>(last);
        s.WriteValue<std::uint32_t>(color);
    });
}

void Journal::RecordFontRange(const TEditeur& view, std::int32_t first, std::int32_t last, const platform::Font& font)
{
    Write(JournalKind::FontRange, [&](platform::Stream& s) {
        WriteStyleSnapshot(s, view);
        s.WriteValue<std::int32_t>(first);
        s.WriteValue<std::int32_t>(last);
        WriteFontRecord(s, font);
    });
}

void Journal::RecordBaseFont(const TEditeur& view, const platform::Font& font)
{
    Write(JournalKind::BaseFont, [&](platform::Stream& s) {
        WriteStyleSnapshot(s, view);
        WriteFontRecord(s, font);
    });
}

void Journal::RecordLetterColouring(const TEditeur& view, std::int32_t first, std::int32_t last,
                                    const LetterColouring& how)
{
    Write(JournalKind::LetterColouring, [&](platform::Stream& s) {
        WriteStyleSnapshot(s, view);
        s.WriteValue<std::int32_t>(first);
        s.WriteValue<std::int32_t>(last);
        s.WriteValue<std::uint8_t>(how.kind);
        s.WriteValue<std::uint8_t>(how.greySilent ? 1 : 0);
        s.WriteValue<std::uint32_t>(how.grey);
        // The same limit stops the reading loop in RedoStep. It also keeps the number within the
        // single byte it is stored in: 40 colours would be stored as 32.
        const std::size_t n = std::min<std::size_t>(how.colours.size(), kMaxColours);
        s.WriteValue<std::uint8_t>(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) s.WriteValue<std::uint32_t>(how.colours[i]);
    });
}

void Journal::RecordCut(std::int32_t position, bool add)
{
    Write(JournalKind::OneCut, [&](platform::Stream& s) {
        s.WriteValue<std::int32_t>(position);
        s.WriteValue<std::uint8_t>(add ? 1 : 0);
    });
}

void Journal::RecordCutBatch(const TEditeur& view, std::int32_t subKind)
{
    Write(JournalKind::CutBatch, [&](platform::Stream& s) {
        // Undo restores the list stored after this field, and redo reads only this field and runs
        // the command again, so the cuts that the batch made are not stored.
        s.WriteValue<std::int32_t>(subKind);
        WriteCuts(s, view.cuts());
    });
}

void Journal::Clear()
{
    // The position must go to the start first, because Truncate cuts the stream at the position.
    // Afterwards there is nothing to undo or redo.
    stream_.Seek(0);
    stream_.Truncate();
}

// Finds the start of a record from its trailing length, then lets RecordAt check the frame from
// the front. With the 14 bytes of a single cut at the start of the stream, end is 14, the length
// read at 10 is 10, and start becomes 14 - 4 - 10 = 0.
bool Journal::RecordBefore(std::int64_t end, std::int64_t& start, std::uint8_t& kind, MemoryStream& payload) const
{
    const auto& bytes = stream_.Data();
    // Nine bytes are the smallest record: two lengths of four bytes and the kind, with an empty
    // payload.
    if (end < 9 || end > static_cast<std::int64_t>(bytes.size())) return false;
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + end - 4, 4);
    // Refuses a length that would put the start before the stream's first byte, before anything is
    // read there.
    if (length < 5 || length + 4 > end) return false;
    start = end - 4 - length;
    std::int64_t checkEnd = 0;
    return RecordAt(start, checkEnd, kind, payload) && checkEnd == end;
}

// Fills in end, kind and payload only when the whole frame holds: both lengths lie inside the
// stream and agree, and the kind is one that can be replayed. On false the three are left as they
// were.
bool Journal::RecordAt(std::int64_t start, std::int64_t& end, std::uint8_t& kind, MemoryStream& payload) const
{
    const auto& bytes = stream_.Data();
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (start < 0 || start + 9 > size) return false;
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + start, 4);
    if (length < 5 || start + length + 4 > size) return false;
    std::int32_t trailer = 0;
    std::memcpy(&trailer, bytes.data() + start + length, 4);
    if (trailer != length) return false;
    kind = bytes[static_cast<std::size_t>(start + 4)];
    // A kind added after LetterColouring must raise this bound. Otherwise its records are refused
    // here, and the step that meets one clears the whole journal.
    if (kind > static_cast<std::uint8_t>(JournalKind::LetterColouring) || kind == static_cast<std::uint8_t>(JournalKind::SyllableHighlights))
        return false;
    end = start + length + 4;
    // Replays read from a copy of the payload alone, so no record can make them read past it.
    payload = MemoryStream(std::vector<std::uint8_t>(bytes.begin() + start + 5, bytes.begin() + start + length));
    return true;
}

// --- The user's steps ------------------------------------------------------------------

struct Journal::EditUnit {
    // The byte range of the step in the stream, covering both records when there are two.
    std::int64_t start = 0;
    std::int64_t end = 0;
    int records = 1;
    // Only for an insertion, alone or over a selection: where the inserted text begins once
    // any selection is gone, its length, and whether it is one letter typed into a word.
    bool insertion = false;
    bool overSelection = false;
    std::int32_t position = 0;
    std::int32_t count = 0;
    bool letter = false;
};

namespace {

struct TextFields {
    std::int32_t position = 0;
    std::int32_t count = 0;
    std::string text;
};

TextFields ReadTextFields(MemoryStream& payload)
{
    TextFields f;
    payload.ReadValue(f.position);
    payload.ReadValue(f.count);
    ReadString(payload, f.text);
    return f;
}

// Only the recorded text counts, so a space or a longer text ends a run of letters. The cast keeps
// bytes above 127 from reaching the test as negative values.
bool TypedLetter(const TextFields& f) { return f.count == 1 && f.text.size() == 1 && TEditeur::IsWordChar(static_cast<unsigned char>(f.text[0])); }

// The deletion of a selection right before the text that took its place: the deleted
// characters end where the insertion was recorded.
bool DeletesSelectionBefore(const TextFields& deletion, const TextFields& insertion)
{
    // A selection of three characters at 5 is deleted as position 5, count 3, and its replacement
    // was recorded at 8, so 5 + 3 = 8 pairs them. Without the test for a positive count, an empty
    // deletion at 8 would pair with that insertion too.
    return deletion.count > 0 && deletion.position + deletion.count == insertion.position;
}

}  // namespace

// Reads forwards, so an insertion is met first and the record after it decides whether it replaced
// a selection. The start must be the boundary of a user step: begun between the two records of a
// replacement, the deletion would count as a step of its own.
bool Journal::UnitAt(std::int64_t start, EditUnit& unit) const
{
    std::uint8_t kind = 0;
    MemoryStream p;
    if (!RecordAt(start, unit.end, kind, p)) return false;
    unit.start = start;
    unit.records = 1;
    unit.insertion = kind == static_cast<std::uint8_t>(JournalKind::Insertion);
    unit.overSelection = false;
    unit.letter = false;
    if (!unit.insertion) return true;
    const TextFields ins = ReadTextFields(p);
    unit.position = ins.position;
    unit.count = ins.count;
    unit.letter = TypedLetter(ins);
    std::int64_t end2 = 0;
    std::uint8_t kind2 = 0;
    MemoryStream p2;
    // At the end of the journal, or before a record of another kind, this fails and the insertion
    // stays a step of one record.
    if (RecordAt(unit.end, end2, kind2, p2) && kind2 == static_cast<std::uint8_t>(JournalKind::Deletion)) {
        const TextFields del = ReadTextFields(p2);
        if (DeletesSelectionBefore(del, ins)) {
            unit.end = end2;
            unit.records = 2;
            unit.overSelection = true;
            // Once the selection is gone the new text stands where the selection began. With the
            // selection at 5 to 7, a letter recorded at 8 ends up at 5, and the next letter of the
            // word is expected at 6.
            unit.position = del.position;
        }
    }
    return true;
}

// The mirror of UnitAt: a replacement is met by its deletion first, and the insertion is looked
// for before it. Both must group alike, so a change to the pairing rule belongs in both.
bool Journal::UnitBefore(std::int64_t end, EditUnit& unit) const
{
    std::uint8_t kind = 0;
    MemoryStream p;
    if (!RecordBefore(end, unit.start, kind, p)) return false;
    unit.end = end;
    unit.records = 1;
    unit.insertion = false;
    unit.overSelection = false;
    unit.letter = false;
    if (kind == static_cast<std::uint8_t>(JournalKind::Insertion)) {
        const TextFields ins = ReadTextFields(p);
        unit.insertion = true;
        unit.position = ins.position;
        unit.count = ins.count;
        unit.letter = TypedLetter(ins);
        // No look further back is needed, since a replacement ends with its deletion and never
        // with its insertion.
        return true;
    }
    if (kind != static_cast<std::uint8_t>(JournalKind::Deletion)) return true;
    const TextFields del = ReadTextFields(p);
    std::int64_t start1 = 0;
    std::uint8_t kind1 = 0;
    MemoryStream p1;
    // When the record before is no matching insertion, the deletion stays a step of its own, with
    // insertion and letter still false.
    if (RecordBefore(unit.start, start1, kind1, p1) && kind1 == static_cast<std::uint8_t>(JournalKind::Insertion)) {
        const TextFields ins = ReadTextFields(p1);
        if (DeletesSelectionBefore(del, ins)) {
            unit.start = start1;
            unit.records = 2;
            unit.insertion = true;
            unit.overSelection = true;
            unit.position = del.position;
            unit.count = ins.count;
            unit.letter = TypedLetter(ins);
        }
    }
    return true;
}

void Journal::UndoEdit(TEditeur& view)
{
    EditUnit unit;
    if (!UnitBefore(Position(), unit)) {
        // Leaves both reasons for failing to UndoStep: at the start of the journal it does
        // nothing, and at a broken record it clears.
        UndoStep(view);
        return;
    }
    for (;;) {
        // The number of records was fixed before the first step. Each step moves the position back
        // by one record, so the next look back starts from the new position.
        for (int k = 0; k < unit.records; ++k) UndoStep(view);
        // A letter typed alone continues the word of the letter typed right before it.
        if (!unit.letter || unit.overSelection) return;
        EditUnit before;
        // With letters at 5, 6 and 7, the step at 7 goes on to the one at 6 because 6 + 1 = 7. A
        // letter typed elsewhere breaks the sum and stays for the next undo.
        if (!UnitBefore(Position(), before) || !before.letter || before.position + before.count != unit.position) return;
        unit = before;
    }
}

void Journal::RedoEdit(TEditeur& view)
{
    EditUnit unit;
    if (!UnitAt(Position(), unit)) {
        RedoStep(view);
        return;
    }
    for (;;) {
        for (int k = 0; k < unit.records; ++k) RedoStep(view);
        // Unlike in UndoEdit, a letter over a selection does not stop here: it can begin a word,
        // and redo meets it first.
        if (!unit.letter) return;
        EditUnit next;
        // A letter over a selection begins a run and never continues one. Undo stops after such a
        // letter and redo stops before it, so both halt at the same boundary.
        if (!UnitAt(Position(), next) || !next.letter || next.overSelection || unit.position + unit.count != next.position)
            return;
        unit = next;
    }
}

void Journal::UndoStep(TEditeur& view)
{
    // The position stays at the record's end during the replay and moves to its start only
    // afterwards, so a replay that throws leaves the record still to be undone.
    const std::int64_t end = stream_.Position();
    if (end == 0) return;
    std::int64_t start = 0;
    std::uint8_t kind = 0;
    MemoryStream p;
    if (!RecordBefore(end, start, kind, p)) {
        // Not a record boundary: the journal cannot be walked any more.
        Clear();
        return;
    }
    {
        ReplayGuard guard(replayDepth);
        switch (static_cast<JournalKind>(kind)) {
        case JournalKind::Decoration:
        case JournalKind::FontRange:
        case JournalKind::BaseFont:
        case JournalKind::LetterColouring: {
            std::int32_t inner = 0;
            // Read only to get past it; undo wants the snapshot that follows.
            p.ReadValue(inner);
            // The snapshot is read into copies, so the view's styles change in the one
            // ReplaceStyles call.
            std::vector<std::uint8_t> charStyles = view.charStyles();
            std::vector<StyleEntry> styles = view.styles();
            ReadStyles(p, charStyles, styles);
            DocumentAccess::Of(view).ReplaceStyles(std::move(charStyles), std::move(styles), view.NewBaseStyle());
            break;
        }
        case JournalKind::Insertion: ReplayText(view, p, TextReplay::Remove); break;
        case JournalKind::Deletion: ReplayText(view, p, TextReplay::Restore); break;
        case JournalKind::OneCut: ReplayCut(view, p, true); break;
        case JournalKind::SyllableHighlights: break;
        case JournalKind::CutBatch: {
            std::int32_t subKind = 0;
            // Moves past the sub-kind, which undo has no use for: whatever the command was, the
            // old cut list replaces the present one.
            p.ReadValue(subKind);
            std::vector<Cut> cuts = view.cuts();
            ReadCuts(p, cuts, 1000);
            DocumentAccess::Of(view).ReplaceCuts(std::move(cuts));
            break;
        }
        }
    }
    stream_.Seek(start);
}

void Journal::RedoStep(TEditeur& view)
{
    const std::int64_t start = stream_.Position();
    // At the end of the journal there is nothing to redo. This must come before the record check,
    // which would fail there and clear the history.
    if (start >= stream_.Size()) return;
    std::int64_t end = 0;
    std::uint8_t kind = 0;
    MemoryStream p;
    if (!RecordAt(start, end, kind, p)) {
        Clear();
        return;
    }
    {
        ReplayGuard guard(replayDepth);
        std::int32_t first = 0, last = 0, subKind = 0;
        switch (static_cast<JournalKind>(kind)) {
        case JournalKind::Decoration: {
            std::uint32_t color = 0;
            SkipStyleSnapshot(p);
            p.ReadValue(subKind);
            p.ReadValue(first);
            p.ReadValue(last);
            p.ReadValue(color);
            // A sub-kind that matches none of the three changes nothing, but the record is still
            // passed over.
            if (subKind == decFrame) view.ApplyFrame(first, last, color);
            if (subKind == decUnderline) view.ApplyUnderline(first, last, color);
            if (subKind == decHighlight) view.ApplyHighlight(first, last, color);
            break;
        }
        case JournalKind::FontRange: {
            SkipStyleSnapshot(p);
            p.ReadValue(first);
            p.ReadValue(last);
            platform::Font font;
            ReadFontRecord(p, font);
            view.ApplyFont(first, last, font);
            break;
        }
        case JournalKind::BaseFont: {
            SkipStyleSnapshot(p);
            platform::Font font;
            ReadFontRecord(p, font);
            // Redo sets the font through the view again, while undo of the same record puts back
            // the stored styles.
            view.SetBaseFont(font);
            break;
        }
        case JournalKind::LetterColouring: {
            SkipStyleSnapshot(p);
            p.ReadValue(first);
            p.ReadValue(last);
            std::uint8_t what = 0, grey = 0, n = 0;
            LetterColouring how;
            p.ReadValue(what);
            p.ReadValue(grey);
            p.ReadValue(how.grey);
            p.ReadValue(n);
            // Bounded by the stored number and by the writer's limit, so a larger number cannot
            // make the list grow beyond 32.
            for (std::uint8_t i = 0; i < n && i < kMaxColours; ++i) {
                std::uint32_t c = 0;
                p.ReadValue(c);
                how.colours.push_back(c);
            }
            // The byte is checked before it becomes an enumerator; a value outside the range
            // leaves the letters as they are.
            if (what >= LetterColouring::WrittenSyllables && what <= LetterColouring::Sounds) {
                how.kind = static_cast<LetterColouring::Kind>(what);
                how.greySilent = grey != 0;
                view.ColourLetters(first, last, how);
            }
            break;
        }
        case JournalKind::SyllableHighlights: break;
        case JournalKind::Deletion: ReplayText(view, p, TextReplay::Delete); break;
        case JournalKind::Insertion: ReplayText(view, p, TextReplay::Insert); break;
        case JournalKind::OneCut: ReplayCut(view, p, false); break;
        case JournalKind::CutBatch:
            p.ReadValue(subKind);
            // The command searches the text again, which gives the same cuts because the records
            // before this one have been replayed and the text is as it was then.
            if (subKind == batchSentences) view.CutSentences();
            if (subKind == batchPunctuation) view.CutPunctuation();
            if (subKind == batchParagraphs) view.CutParagraphs();
            if (subKind == batchRemoveAll) view.RemoveAllCuts();
            break;
        }
    }
    // Moves on only after the replay and outside the guard's scope; the next redo starts at this
    // boundary, and an undo from here finds the same record.
    stream_.Seek(end);
}
