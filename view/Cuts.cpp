// Reading cuts: placed one by one at the caret or automatically after sentences, punctuation
// marks or paragraph ends; each carries the pause that follows its segment.
#include "view/uEditeur.h"
#include "view/usauve.h"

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

int TEditeur::FindCut(int position) const
{
    const std::vector<Cut>& list = cuts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].position == position) return static_cast<int>(i);
    }
    return -1;
}

bool TEditeur::HasCutAtCaret() const { return FindCut(caret) >= 0; }

int TEditeur::CutPauseAtCaret() const
{
    const int i = FindCut(caret);
    return i >= 0 ? cuts()[static_cast<std::size_t>(i)].pause : 0;
}

void TEditeur::SetCutPauseAtCaret(int pause)
{
    const int i = FindCut(caret);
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
    case '.': return pauses.pauseFullStop;
    case '?': return pauses.pauseQuestion;
    case '!': return pauses.pauseExclamation;
    case kEllipsis: return pauses.pauseEllipsis;
    default: return 2;
    }
}

void TEditeur::SetCutAtCaret(bool add)
{
    const int p = caret;
    if (p < 2 || p >= Length()) return;
    Journal& journal = services_.journal;
    if (!journal.batchCutting) journal.RecordCut(p, add);
    const int i = FindCut(p);
    if (add && i == -1) {
        const platform::Rect r = CharRect(p);
        Cut cut;
        cut.position = p;
        cut.markWidth = platform::RoundHalfEven((r.right - r.left) / 8.0 + 1.0);
        cut.markHeight = platform::RoundHalfEven((r.bottom - r.top) / zoom);
        cut.pause = PauseForNewCut(p);
        doc_.AddCut(cut);
    } else if (!add && i >= 0) {
        doc_.RemoveCut(i);
    }
    host_.Invalidate();
}

namespace {

bool EndsSentence(unsigned char c) { return c == '!' || c == '.' || c == ':' || c == '?' || c == kEllipsis; }
bool IsPunctuation(unsigned char c) { return EndsSentence(c) || c == ',' || c == ';'; }

// One automatic cut command: a cut at offset + i for every character i that matches.
template <typename Matches>
void CutAfterEach(TEditeur& view, std::int32_t subKind, int offset, Matches matches)
{
    Journal& journal = view.Services().journal;
    BatchScope batch(journal);
    journal.RecordCutBatch(view, subKind);
    const int length = view.Length();
    for (int i = 1; i <= length; ++i) {
        if (!matches(view.Ch(i))) continue;
        view.SetCaret(i + offset);
        // Once the final CR is deleted, a mark at the very end has no position after it: the
        // caret refuses it and stands elsewhere, which must not get a cut for this mark.
        if (view.caret == i + offset) view.SetCutAtCaret(true);
    }
}

}  // namespace

void TEditeur::CutSentences() { CutAfterEach(*this, batchSentences, 1, EndsSentence); }

void TEditeur::CutPunctuation() { CutAfterEach(*this, batchPunctuation, 1, IsPunctuation); }

void TEditeur::CutParagraphs()
{
    CutAfterEach(*this, batchParagraphs, 0, [](unsigned char c) { return c == '\r'; });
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
