// The document's primitives: each keeps the invariants of view/Document.h and bumps the
// revision; changes of the text and of character styles are also remembered as edits.
#include "view/Document.h"

#include <algorithm>
#include <utility>

namespace {

// The bytes of a document are never near 2^31, but a damaged count must not overflow.
int ClampCount(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace

// The logged edits newer than `since` are folded into one, oldest first, each given in the
// coordinates of the text as it stood just after the one before it. A false answer leaves `merged`
// empty.
bool Document::ChangesSince(std::uint64_t since, DocumentEdit& merged) const
{
    merged = {};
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
        // The end of the region is carried through the next edit. If the removed characters end at
        // or before hi, hi moves by the net change; if they reach past hi, the region ends with
        // the new characters; if the edit starts at or after hi, hi stays and the maximum below
        // stretches the region over the gap.
        int end = hi;
        if (hi >= e.position + e.removed)
            end = hi - e.removed + e.inserted;
        else if (hi > e.position)
            end = e.position + e.inserted;
        lo = std::min(lo, e.position);
        hi = std::max(end, e.position + e.inserted);
        delta += e.inserted - e.removed;
    }
    // The old length is the new one less delta. Three characters inserted at 10 give lo 10, hi 13,
    // delta 3; two then removed at 5 give lo 5, hi 11, delta 1, so merged is {5, 5, 6}: old
    // characters 5..9 became six. With no edit since, merged stays empty, as after a change of
    // cuts.
    if (any) merged = {lo, hi - lo - delta, hi - lo};
    return true;
}

// The revision is raised first, so that the logged entry carries the number the edit produced and
// a reader holding that number skips it.
void Document::Edited(const DocumentEdit& edit)
{
    ++revision_;
    if (edits_.size() == kLoggedEdits) {
        // The oldest edit is forgotten: who has not seen it yet cannot be told any more.
        describedSince_ = edits_.front().revision;
        // With edits of revisions 1 to 32 held, the next one drops revision 1 and sets
        // describedSince_ to 1: a reader at 1 has seen the dropped edit and can still be answered,
        // a reader at 0 cannot.
        edits_.erase(edits_.begin());
    }
    edits_.push_back({revision_, edit});
}

void Document::Replaced()
{
    ++revision_;
    ++stylesRevision_;
    edits_.clear();
    // Taken after the increment, so a reader at any earlier revision is refused, while one that
    // has caught up to this revision gets an empty edit.
    describedSince_ = revision_;
}

std::string Document::Substr(int first, int count) const
{
    const int a = std::max(first, 1);
    // The sum is made in 64 bits, so a very large count meaning "to the end" does not overflow.
    // Substr(0, 3) of "abcd" gives a = 1 and b = 2, so "ab": positions before the text use up part
    // of the count.
    const int b = std::min(static_cast<long long>(first) + count - 1, static_cast<long long>(Length()));
    if (a > b) return {};
    std::string out(static_cast<std::size_t>(b - a + 1), '\0');
    text_.Copy(static_cast<std::size_t>(a - 1), out.size(), out.data());
    return out;
}

// The modified flag is left as it is, like the vocalisation changes.
void Document::Reset(std::string text, std::vector<StyleEntry> styles)
{
    // The length is read before the text is moved away, as the style array below is sized from it.
    const std::size_t n = text.size();
    text_.Assign(std::move(text));
    styles_ = std::move(styles);
    if (styles_.size() > kMaxStyles) styles_.resize(kMaxStyles);
    if (styles_.empty() && n > 0) styles_.emplace_back();
    charStyles_.Assign(std::vector<std::uint8_t>(n + 1, 0));
    cutList_.clear();
    byPosition_.clear();
    // A shift still pending from the old cuts would otherwise be added to cuts of the new text.
    // shiftFrom_ may keep its old rank: it has no effect while shiftBy_ is 0, and ShiftCuts sets
    // it anew.
    shiftBy_ = 0;
    markHeightBound_ = 0;
    Replaced();
}

// The cuts are not moved here; the caller does that with ShiftCuts.
void Document::Insert(int position, std::string_view bytes, std::uint8_t style)
{
    if (bytes.empty()) return;
    const int p = ClampCount(position, 1, Length() + 1);
    // In a document never set, entry 0 must exist first, so that the array ends up with text
    // length + 1 entries.
    if (charStyles_.empty()) charStyles_.Insert(0, 1, 0);
    // An empty table counts as one entry here, so index 0 passes and everything else falls back to
    // it.
    if (style >= std::max<std::size_t>(1, styles_.size())) style = 0;
    // Character p is byte p - 1 of the text but entry p of the style array, because entry 0
    // belongs to no character.
    text_.Insert(static_cast<std::size_t>(p - 1), std::span<const char>(bytes.data(), bytes.size()));
    charStyles_.Insert(static_cast<std::size_t>(p), bytes.size(), style);
    Edited({p, 0, static_cast<int>(bytes.size())});
}

void Document::Erase(int position, int count)
{
    // A position outside the text is ignored here, not clamped as in Insert.
    if (position < 1 || position > Length()) return;
    // The count is cut to what is left: Erase(8, 5) in a text of 10 characters takes out 8..10.
    const int n = ClampCount(count, 0, Length() - position + 1);
    if (n == 0) return;
    text_.Erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(n));
    charStyles_.Erase(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
    Edited({position, n, 0});
}

void Document::SetCharStyles(int first, std::span<const std::uint8_t> indices)
{
    // Only the characters that really change are an edit.
    int lo = 0, hi = -1;
    // lo and hi end as the first and last character that changed; unchanged ones between them are
    // covered too. If of 5..9 just 6 and 8 change, the edit is {6, 3, 3}. If none changes, hi
    // stays below lo and the revision does not move.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const long long k = static_cast<long long>(first) + static_cast<long long>(i);
        if (k < 1 || k > Length()) continue;
        const std::uint8_t index = indices[i];
        if (index >= std::max<std::size_t>(1, styles_.size())) continue;
        std::uint8_t& entry = charStyles_.Ref(static_cast<std::size_t>(k));
        if (entry == index) continue;
        entry = index;
        if (hi < lo) lo = static_cast<int>(k);
        hi = static_cast<int>(k);
    }
    if (hi >= lo) Edited({lo, hi - lo + 1, hi - lo + 1});
}

void Document::SetCharStyle(int first, int last, std::uint8_t index)
{
    first = std::max(first, 1);
    last = std::min(last, Length());
    if (first > last) return;
    // The range is clipped before this array is made, so its size is bounded by the text. An index
    // outside the table is dropped by SetCharStyles.
    const std::vector<std::uint8_t> indices(static_cast<std::size_t>(last - first + 1), index);
    SetCharStyles(first, indices);
}

int Document::AddStyle(const StyleEntry& entry)
{
    if (styles_.size() >= kMaxStyles) return static_cast<int>(kMaxStyles);
    // A table with entries goes with a style array that has its entry 0, also while there is no
    // text.
    if (charStyles_.empty()) charStyles_.Insert(0, 1, 0);
    styles_.push_back(entry);
    // No character uses the new entry yet: nothing is laid out differently.
    Touched();
    return static_cast<int>(styles_.size()) - 1;
}

void Document::SetStyleFont(int index, const platform::Font& font)
{
    if (index < 0 || static_cast<std::size_t>(index) >= styles_.size()) return;
    styles_[static_cast<std::size_t>(index)].font = font;
    // Nothing records which characters use an entry, so a new font cannot be told as an edit of a
    // stretch and everything counts as replaced.
    Replaced();
}

void Document::FitStyles(std::size_t textLength, std::vector<std::uint8_t>& charStyles, std::vector<StyleEntry>& styles,
                         const StyleEntry& base)
{
    // The table is settled before the indices, which are checked against its final size. With an
    // empty table the count is 0 and every index becomes 0.
    if (styles.size() > kMaxStyles) styles.resize(kMaxStyles);
    if (styles.empty() && textLength > 0) styles.push_back(base);
    charStyles.resize(textLength + 1, 0);
    charStyles[0] = 0;
    const std::size_t count = styles.size();
    for (std::uint8_t& index : charStyles) {
        if (index >= count) index = 0;
    }
}

void Document::ReplaceStyles(std::vector<std::uint8_t> charStyles, std::vector<StyleEntry> styles, const StyleEntry& base)
{
    // The state is fitted to the text as it stands now, so a text that belongs to it must be put
    // in place first.
    FitStyles(text_.size(), charStyles, styles, base);
    styles_ = std::move(styles);
    charStyles_.Assign(std::move(charStyles));
    Replaced();
}

// --- Cuts ------------------------------------------------------------------------------

const std::vector<Cut>& Document::cuts() const
{
    // A later ShiftCuts may leave its shift pending again, so positions read through a kept
    // reference can be out of date; call this again after a shift.
    SettleCuts();
    return cutList_;
}

// It can be const because just the way positions are stored changes: PositionAtRank gives the same
// answer before and after.
void Document::SettleCuts() const
{
    if (shiftBy_ == 0) return;
    for (std::size_t r = shiftFrom_; r < byPosition_.size(); ++r) {
        Cut& c = cutList_[static_cast<std::size_t>(byPosition_[r])];
        c.position = static_cast<std::int32_t>(c.position + shiftBy_);
    }
    // Without this the shift would be added a second time at the next reading.
    shiftBy_ = 0;
}

void Document::SortCuts()
{
    byPosition_.resize(cutList_.size());
    for (std::size_t i = 0; i < byPosition_.size(); ++i) byPosition_[i] = static_cast<std::int32_t>(i);
    // Ties fall back to the list index, so no two entries compare equal and std::sort, which is
    // not stable, still gives one definite order.
    const auto before = [this](std::int32_t a, std::int32_t b) {
        const std::int32_t pa = cutList_[static_cast<std::size_t>(a)].position;
        const std::int32_t pb = cutList_[static_cast<std::size_t>(b)].position;
        return pa != pb ? pa < pb : a < b;
    };
    // A list made by the automatic commands, as most stored ones are, is in position order.
    if (!std::is_sorted(byPosition_.begin(), byPosition_.end(), before)) std::sort(byPosition_.begin(), byPosition_.end(), before);
}

int Document::FirstCutFrom(std::int64_t position) const
{
    // Ranks below lo hold smaller positions, ranks from hi on hold positions at or after the one
    // sought. For cuts at 5, 9, 9, 14, position 9 gives rank 1, 10 gives 3 and 20 gives 4, the
    // number of cuts.
    std::size_t lo = 0, hi = byPosition_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (PositionAtRank(mid) < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

int Document::FindCut(int position) const
{
    // Among cuts at one position the lowest rank has the lowest list index, so this is the first
    // in list order.
    const int r = FirstCutFrom(position);
    if (r < CutCount() && PositionAtRank(static_cast<std::size_t>(r)) == position) return CutIndexByRank(r);
    return -1;
}

// A copy is returned because the stored position may lack the pending shift. The rank is not
// checked.
Cut Document::CutByRank(int rank) const
{
    Cut c = cutList_[static_cast<std::size_t>(byPosition_[static_cast<std::size_t>(rank)])];
    c.position = static_cast<std::int32_t>(PositionAtRank(static_cast<std::size_t>(rank)));
    return c;
}

void Document::AddCut(const Cut& cut)
{
    // After every cut at the same position, as it comes last in the list. A cut among the
    // shifted ones is stored without the pending shift.
    const std::size_t r = static_cast<std::size_t>(FirstCutFrom(static_cast<std::int64_t>(cut.position) + 1));
    Cut stored = cut;
    // With a shift of 3 pending from rank 2, a cut at 20 that gets rank 4 is stored as 17 and
    // reads as 20. At rank 2 or below it goes in before the shifted cuts, so their first rank
    // rises by one.
    if (shiftBy_ != 0 && r > shiftFrom_) stored.position = static_cast<std::int32_t>(cut.position - shiftBy_);
    else if (shiftBy_ != 0) ++shiftFrom_;
    byPosition_.insert(byPosition_.begin() + static_cast<std::ptrdiff_t>(r), static_cast<std::int32_t>(cutList_.size()));
    cutList_.push_back(stored);
    markHeightBound_ = std::max(markHeightBound_, cut.markHeight);
    Touched();
}

void Document::AddCuts(std::vector<Cut> cuts)
{
    if (cuts.empty()) return;
    // The new cuts come with full positions and the comparisons below read the list directly, so
    // no shift may be pending.
    SettleCuts();
    const std::size_t old = cutList_.size();
    for (const Cut& c : cuts) markHeightBound_ = std::max(markHeightBound_, c.markHeight);
    cutList_.insert(cutList_.end(), cuts.begin(), cuts.end());
    std::vector<std::int32_t> added(cuts.size());
    for (std::size_t i = 0; i < added.size(); ++i) added[i] = static_cast<std::int32_t>(old + i);
    const auto before = [this](std::int32_t a, std::int32_t b) {
        const std::int32_t pa = cutList_[static_cast<std::size_t>(a)].position;
        const std::int32_t pb = cutList_[static_cast<std::size_t>(b)].position;
        return pa != pb ? pa < pb : a < b;
    };
    // The new cuts usually come in position order already.
    if (!std::is_sorted(added.begin(), added.end(), before)) std::sort(added.begin(), added.end(), before);
    std::vector<std::int32_t> merged(cutList_.size());
    // Old cuts have lower list indices than the added ones, so at equal positions they stay in
    // front.
    std::merge(byPosition_.begin(), byPosition_.end(), added.begin(), added.end(), merged.begin(), before);
    byPosition_ = std::move(merged);
    Touched();
}

void Document::RemoveCut(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cutList_.size()) return;
    SettleCuts();
    cutList_.erase(cutList_.begin() + index);
    // Entries hold list indices, so those above the removed one drop by one: with index 2 removed,
    // {3, 0, 2, 1} becomes {2, 0, 1}. The mark height bound is not lowered.
    std::erase(byPosition_, index);
    for (std::int32_t& i : byPosition_) {
        if (i > index) --i;
    }
    Touched();
}

void Document::RemoveCutsBetween(int first, int last)
{
    if (first > last) return;
    const std::size_t a = static_cast<std::size_t>(FirstCutFrom(first));
    const std::size_t b = static_cast<std::size_t>(FirstCutFrom(static_cast<std::int64_t>(last) + 1));
    if (a >= b) return;
    // Settling changes no rank, so a and b stay valid.
    SettleCuts();
    // Every list index is renumbered past the ones removed, in one pass over the list.
    std::vector<std::int32_t> newIndex(cutList_.size(), 0);
    for (std::size_t r = a; r < b; ++r) newIndex[static_cast<std::size_t>(byPosition_[r])] = -1;
    std::size_t kept = 0;
    // The kept cuts slide down in list order. If cuts 1 and 3 of five go, newIndex becomes 0, -1,
    // 1, -1, 2.
    for (std::size_t i = 0; i < cutList_.size(); ++i) {
        if (newIndex[i] < 0) continue;
        newIndex[i] = static_cast<std::int32_t>(kept);
        cutList_[kept++] = cutList_[i];
    }
    cutList_.resize(kept);
    byPosition_.erase(byPosition_.begin() + static_cast<std::ptrdiff_t>(a), byPosition_.begin() + static_cast<std::ptrdiff_t>(b));
    for (std::int32_t& i : byPosition_) i = newIndex[static_cast<std::size_t>(i)];
    Touched();
}

void Document::MoveCut(int index, int position)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cutList_.size()) return;
    SettleCuts();
    // The entry leaves the index before its position changes, as the bisection below needs the
    // rest in order. The list index of the cut stays the same; just its rank may change.
    std::erase(byPosition_, index);
    cutList_[static_cast<std::size_t>(index)].position = position;
    const auto at = std::lower_bound(byPosition_.begin(), byPosition_.end(), index, [this](std::int32_t a, std::int32_t b) {
        const std::int32_t pa = cutList_[static_cast<std::size_t>(a)].position;
        const std::int32_t pb = cutList_[static_cast<std::size_t>(b)].position;
        return pa != pb ? pa < pb : a < b;
    });
    byPosition_.insert(at, index);
    Touched();
}

void Document::SetCutPause(int index, int pause)
{
    if (index < 0 || static_cast<std::size_t>(index) >= cutList_.size()) return;
    cutList_[static_cast<std::size_t>(index)].pause = pause;
    Touched();
}

void Document::ShiftCuts(int after, int delta)
{
    Touched();
    if (delta == 0 || byPosition_.empty()) return;
    const std::size_t n = byPosition_.size();
    // The cuts that move: a suffix of the index.
    const std::size_t from = static_cast<std::size_t>(FirstCutFrom(static_cast<std::int64_t>(after) + 1));
    if (from == n) return;
    // A move back that would carry a cut onto or before one that stays changes the order:
    // then the list is shifted as it stands and sorted again.
    if (delta < 0 && from > 0 && PositionAtRank(from - 1) >= PositionAtRank(from) + delta) {
        // Cuts at 10 and 14 with a shift of -5 after 12 would become 10 and 9. Landing on the same
        // position also comes here, since ties must follow list order.
        SettleCuts();
        for (std::size_t r = from; r < n; ++r) {
            Cut& c = cutList_[static_cast<std::size_t>(byPosition_[r])];
            c.position = static_cast<std::int32_t>(c.position + delta);
        }
        SortCuts();
        return;
    }
    // With nothing pending the suffix starts empty, and the two loops below then have a shift of 0
    // to work with.
    if (shiftBy_ == 0) shiftFrom_ = n;
    // The pending shift starts at `from` from now on: the cuts between the two ranks take or
    // give it back.
    for (std::size_t r = from; r < shiftFrom_; ++r) {
        // These cuts join the suffix, so the old shift is taken off in advance. With 3 pending
        // from rank 5 and 2 more from rank 3, a cut of rank 3 at 20 is stored as 17 and reads as
        // 22 under the total of 5.
        Cut& c = cutList_[static_cast<std::size_t>(byPosition_[r])];
        c.position = static_cast<std::int32_t>(c.position - shiftBy_);
    }
    for (std::size_t r = shiftFrom_; r < from; ++r) {
        Cut& c = cutList_[static_cast<std::size_t>(byPosition_[r])];
        // These cuts leave the suffix and get the old shift for good. With 3 pending from rank 2
        // and 2 more from rank 4, ranks 2 and 3 gain 3 and those from 4 on read with 5.
        c.position = static_cast<std::int32_t>(c.position + shiftBy_);
    }
    shiftFrom_ = from;
    shiftBy_ += delta;
    // Opposite shifts cancel, as when a character is typed and deleted again: nothing is pending
    // then.
    if (shiftBy_ == 0) shiftFrom_ = n;
}

void Document::ReplaceCuts(std::vector<Cut> cuts)
{
    cutList_ = std::move(cuts);
    // The given positions are complete, so the old shift is dropped before SortCuts reads them.
    shiftBy_ = 0;
    markHeightBound_ = 0;
    for (const Cut& c : cutList_) markHeightBound_ = std::max(markHeightBound_, c.markHeight);
    SortCuts();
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
    // Later changes move down by one, so indices a caller holds beyond this one no longer fit.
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
    // The revision grows even when the flag already had this value.
    modified_ = modified;
    Touched();
}
