// Reading cuts: placed one by one at the caret or automatically after sentences, punctuation
// marks or paragraph ends; each carries the pause that follows its segment.
#include "view/Editor.h"
#include "view/Journal.h"

#include <algorithm>

namespace {

constexpr unsigned char kEllipsis = 133;

// Sets the journal's batch flag for the length of a batch, also when a step fails.
class BatchScope {
public:
    explicit BatchScope(Journal& journal) : journal_(journal) { journal_.batchCutting = true; }
    ~BatchScope() { journal_.batchCutting = false; }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    Journal& journal_;
};

}  // namespace

int TEditeur::FindCut(int position) const { return doc_.FindCut(position); }

bool TEditeur::HasCutAtCaret() const { return FindCut(sel_.caret) >= 0; }

int TEditeur::CutPauseAtCaret() const
{
    const int r = doc_.FirstCutFrom(sel_.caret);
    if (r >= doc_.CutCount()) return 0;
    const Cut c = doc_.CutByRank(r);
    return c.position == sel_.caret ? c.pause : 0;
}

void TEditeur::SetCutPauseAtCaret(int pause)
{
    const int i = FindCut(sel_.caret);
    if (i >= 0) doc_.SetCutPause(i, pause);
}

int TEditeur::PauseForNewCut(int p) const
{
    const PunctuationPauses& pauses = services_.punctuationPauses;
    if (Ch(p) == '\r') return pauses.pauseParagraph;
    switch (Ch(p - 1)) {
    case ',': return pauses.pauseComma;
    case ';': return pauses.pauseSemicolon;
    case ':': return pauses.pauseColon;
    case '(':
    case ')': return pauses.pauseParenthesis;
    case '-': return pauses.pauseDash;
    // Three dots or more are an ellipsis, as three typed dots become one.
    case '.': return p > 3 && Ch(p - 2) == '.' && Ch(p - 3) == '.' ? pauses.pauseEllipsis : pauses.pauseFullStop;
    case '?': return pauses.pauseQuestion;
    case '!': return pauses.pauseExclamation;
    case kEllipsis: return pauses.pauseEllipsis;
    default: return 2;
    }
}

void TEditeur::SetCutAtCaret(bool add)
{
    const int p = sel_.caret;
    if (p < 2 || p >= Length()) return;
    Journal& journal = services_.journal;
    if (!journal.batchCutting) journal.RecordCut(p, add);
    const int i = FindCut(p);
    if (add && i == -1) {
        doc_.AddCut(NewCut(p));
    } else if (!add && i >= 0) {
        doc_.RemoveCut(i);
    }
    host_.Invalidate();
}

Cut TEditeur::NewCut(int p)
{
    const platform::Rect r = CharRect(p);
    Cut cut;
    cut.position = p;
    cut.markWidth = platform::RoundHalfEven((r.right - r.left) / 8.0 + 1.0);
    cut.markHeight = platform::RoundHalfEven((r.bottom - r.top) / settings_.zoom);
    cut.pause = PauseForNewCut(p);
    return cut;
}

namespace {

bool EndsSentence(unsigned char c) { return c == '!' || c == '.' || c == ':' || c == '?' || c == kEllipsis; }
bool IsPunctuation(unsigned char c) { return EndsSentence(c) || c == ',' || c == ';'; }

}  // namespace

// One automatic cut command: a cut at i + offset for every character i that matches, as if
// the caret were put there and a cut added at the caret for each in turn, but in one pass:
// the positions rise, so each is looked up once in the cuts there were before, and all new
// cuts join the list together. The caret ends where the last of those moves put it.
// Once the final CR is deleted, a mark at the very end has no position after it: the caret
// refuses it and stays where it was, which must not get a cut for this mark.
// With `runs`, marks that follow one another ("...", "?!", "!!!") are one mark: the cut
// follows the last of them, and the segment never holds a mark alone.
template <typename Matches>
void TEditeur::CutAfterEach(std::int32_t subKind, int offset, Matches matches, bool runs)
{
    Journal& journal = services_.journal;
    BatchScope batch(journal);
    journal.RecordCutBatch(*this, subKind);
    const int length = Length();
    std::vector<Cut> added;
    int lastCaret = 0;
    int rank = 0;  // the first old cut at or after the position looked at
    const int oldCount = doc_.CutCount();
    for (int i = 1; i <= length; ++i) {
        if (!matches(Ch(i)) || (runs && i < length && matches(Ch(i + 1)))) continue;
        const int q = i + offset;
        if (q < 1 || q > length) continue;
        lastCaret = q;
        if (q < 2 || q >= length) continue;
        while (rank < oldCount && doc_.CutByRank(rank).position < q) ++rank;
        if (rank < oldCount && doc_.CutByRank(rank).position == q) continue;
        added.push_back(NewCut(q));
    }
    doc_.AddCuts(std::move(added));
    if (lastCaret > 0) SetCaret(lastCaret);
    host_.Invalidate();
}

void TEditeur::CutSentences() { CutAfterEach(batchSentences, 1, EndsSentence, true); }

void TEditeur::CutPunctuation() { CutAfterEach(batchPunctuation, 1, IsPunctuation, true); }

// Each CR of a run of them ends a line of its own, which gets its cut.
void TEditeur::CutParagraphs()
{
    CutAfterEach(batchParagraphs, 0, [](unsigned char c) { return c == '\r'; }, false);
}

void TEditeur::RemoveAllCuts()
{
    BatchScope batch(services_.journal);
    services_.journal.RecordCutBatch(*this, batchRemoveAll);
    doc_.ReplaceCuts({});
    host_.Invalidate();
}

void TEditeur::Undo()
{
    services_.journal.UndoStep(*this);
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::Redo()
{
    services_.journal.RedoStep(*this);
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::UndoEdit()
{
    services_.journal.UndoEdit(*this);
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::RedoEdit()
{
    services_.journal.RedoEdit(*this);
    host_.Invalidate();
    RaiseStateChanged();
}
