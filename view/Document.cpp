// The document's primitives: each keeps the invariants of view/Document.h and bumps the
// revision; changes of the text and of character styles are also remembered as edits.
#include "view/Document.h"

#include <algorithm>
#include <utility>

namespace {

// The bytes of a document are never near 2^31, but a damaged count must not overflow.
int ClampCount(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace

// Folds the logged edits newer than `since`, oldest first, since each is numbered in the text its
// predecessors left. If only cuts, vocalisation changes or the flag changed, no edit qualifies and
// the answer is true with an empty edit.
bool Document::ChangesSince(std::uint64_t since, DocumentEdit& merged) const
{
    merged = {};
    // A reader exactly at describedSince_ can still be served, as every later edit is in the log.
    if (since > revision_ || since < describedSince_) return false;
    // The edits are merged into one region of the present text, [lo, hi), and the change of
    // length they made: before lo and from hi on the text is the old one, shifted by delta
    // after hi.
    bool any = false;
    int lo = 0, hi = 0, delta = 0;
    for (const LoggedEdit& logged : edits_) {
        if (logged.revision <= since) continue;
        const DocumentEdit& e = logged.edit;
        if (!any) {
            lo = e.position;
            hi = e.position + e.inserted;
            delta = e.inserted - e.removed;
            any = true;
            continue;
        }
        // Carries the region's end through the edit: past the removed characters it shifts with
        // them, inside them it falls to the end of the insertion, before them it stays.
        int end = hi;
        if (hi >= e.position + e.removed)
            end = hi - e.removed + e.inserted;
        else if (hi > e.position)
            end = e.position + e.inserted;
        lo = std::min(lo, e.position);
        hi = std::max(end, e.position + e.inserted);
        delta += e.inserted - e.removed;
    }
    // The old length is the new one less delta. Inserting 3 at 5 gives [5, 8), delta 3; erasing 2
    // at 10 then gives [5, 10), delta 1: old characters 5..8 became 5..9, so {5, 4, 5}.
    if (any) merged = {lo, hi - lo - delta, hi - lo};
    return true;
}

void Document::Edited(const DocumentEdit& edit)
{
    ++revision_;
    if (edits_.size() == kLoggedEdits) {
        // The oldest edit is forgotten: who has not seen it yet cannot be told any more.
        describedSince_ = edits_.front().revision;
        edits_.erase(edits_.begin());
    }
    edits_.push_back({revision_, edit});
}

// Moving describedSince_ to the new revision makes ChangesSince refuse every reader that has not
// seen this change.
void Document::Replaced()
{
    ++revision_;
    ++stylesRevision_;
    edits_.clear();
    describedSince_ = revision_;
}

void Document::Reset(std::string text, std::vector<StyleEntry> styles)
{
    text_ = std::move(text);
    styles_ = std::move(styles);
    if (styles_.size() > kMaxStyles) styles_.resize(kMaxStyles);
    if (styles_.empty() && !text_.empty()) styles_.emplace_back();
    charStyles_.assign(text_.size() + 1, 0);
    cuts_.clear();
    Replaced();
}

void Document::Insert(int position, std::string_view bytes, std::uint8_t style)
{
    if (bytes.empty()) return;
    const int p = ClampCount(position, 1, Length() + 1);
    if (charStyles_.empty()) charStyles_.assign(1, 0);
    // With an empty table the limit is still 1, so style 0 passes.
    if (style >= std::max<std::size_t>(1, styles_.size())) style = 0;
    text_.insert(static_cast<std::size_t>(p - 1), bytes);
    // Entry 0 belongs to no character, so the offset here is p where the text uses p - 1. Cuts are
    // not moved: the caller follows with ShiftCuts.
    charStyles_.insert(charStyles_.begin() + p, bytes.size(), style);
    Edited({p, 0, static_cast<int>(bytes.size())});
}

void Document::Erase(int position, int count)
{
    if (position < 1 || position > Length()) return;
    // At length 10, erasing 5 from position 8 takes 3; a negative count becomes 0 and leaves the
    // revision alone.
    const int n = ClampCount(count, 0, Length() - position + 1);
    if (n == 0) return;
    text_.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(n));
    charStyles_.erase(charStyles_.begin() + position, charStyles_.begin() + position + n);
    Edited({position, n, 0});
}

void Document::SetCharStyles(int first, std::span<const std::uint8_t> indices)
{
    // Only the characters that really change are an edit.
    int lo = 0, hi = -1;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Summed in 64 bits, so a `first` near the int limit cannot overflow before the range
        // check.
        const long long k = static_cast<long long>(first) + static_cast<long long>(i);
        if (k < 1 || k > Length()) continue;
        const std::uint8_t index = indices[i];
        if (index >= std::max<std::size_t>(1, styles_.size())) continue;
        std::uint8_t& entry = charStyles_[static_cast<std::size_t>(k)];
        if (entry == index) continue;
        entry = index;
        // hi is below lo only until the first change. The edit spans first to last change,
        // including unchanged characters between: changes at 4 and 9 are logged as {4, 6, 6}.
        if (hi < lo) lo = static_cast<int>(k);
        hi = static_cast<int>(k);
    }
    if (hi >= lo) Edited({lo, hi - lo + 1, hi - lo + 1});
}

void Document::SetCharStyle(int first, int last, std::uint8_t index)
{
    // Clamped before the vector is built, so its size is bounded by the text.
    first = std::max(first, 1);
    last = std::min(last, Length());
    if (first > last) return;
    const std::vector<std::uint8_t> indices(static_cast<std::size_t>(last - first + 1), index);
    SetCharStyles(first, indices);
}

int Document::AddStyle(const StyleEntry& entry)
{
    if (styles_.size() >= kMaxStyles) return static_cast<int>(kMaxStyles);
    if (charStyles_.empty()) charStyles_.assign(1, 0);
    styles_.push_back(entry);
    // No character uses the new entry yet: nothing is laid out differently.
    Touched();
    return static_cast<int>(styles_.size()) - 1;
}

void Document::SetStyleFont(int index, const platform::Font& font)
{
    if (index < 0 || static_cast<std::size_t>(index) >= styles_.size()) return;
    styles_[static_cast<std::size_t>(index)].font = font;
    // Characters anywhere may use the entry, so no single edit describes the change.
    Replaced();
}

void Document::ReplaceStyles(std::vector<std::uint8_t> charStyles, std::vector<StyleEntry> styles, const StyleEntry& base)
{
    styles_ = std::move(styles);
    charStyles_ = std::move(charStyles);
    if (styles_.size() > kMaxStyles) styles_.resize(kMaxStyles);
    if (styles_.empty() && !text_.empty()) styles_.push_back(base);
    charStyles_.resize(text_.size() + 1, 0);
    charStyles_[0] = 0;
    // Runs after the table has its final size. With an empty table every index becomes 0.
    for (std::uint8_t& index : charStyles_) {
        if (index >= styles_.size()) index = 0;
    }
    Replaced();
}

void Document::AddCut(const Cut& cut)
{
    // Cuts stay in the order they were added, not by position, and duplicates are not refused
    // here; SetCutAtCaret looks with FindCut first.
    cuts_.push_back(cut);
    Touched();
}

void Document::RemoveCut(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cuts_.size()) return;
    // Later cuts move down one index, so an index found earlier must be looked up again.
    cuts_.erase(cuts_.begin() + index);
    Touched();
}

void Document::MoveCut(int index, int position)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cuts_.size()) return;
    cuts_[static_cast<std::size_t>(index)].position = position;
    Touched();
}

void Document::SetCutPause(int index, int pause)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cuts_.size()) return;
    cuts_[static_cast<std::size_t>(index)].pause = pause;
    Touched();
}

void Document::ShiftCuts(int after, int delta)
{
    for (Cut& c : cuts_) {
        // Strictly greater: inserting 4 characters at 10 calls this with after = 9, so a cut at 10
        // goes to 14 and one at 9 stays. For a deletion the view first removes the cuts in the
        // range.
        if (c.position > after) c.position += delta;
    }
    Touched();
}

void Document::ReplaceCuts(std::vector<Cut> cuts)
{
    cuts_ = std::move(cuts);
    Touched();
}

void Document::AddVocalChange(ModifSon change)
{
    vocalChanges_.push_back(std::move(change));
    Touched();
}

void Document::RemoveVocalChange(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= vocalChanges_.size()) return;
    vocalChanges_.erase(vocalChanges_.begin() + index);
    Touched();
}

void Document::ReplaceVocalChange(int index, ModifSon change)
{
    if (index < 0 || static_cast<std::size_t>(index) >= vocalChanges_.size()) return;
    vocalChanges_[static_cast<std::size_t>(index)] = std::move(change);
    Touched();
}

void Document::ReplaceVocalChanges(std::vector<ModifSon> changes)
{
    vocalChanges_ = std::move(changes);
    Touched();
}

void Document::SetModified(bool modified)
{
    // Text primitives leave this flag alone; the revision grows even if the value is the same.
    modified_ = modified;
    Touched();
}
