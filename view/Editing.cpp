// Changes of the text: replacing it, inserting, deleting, the keys, and the mode switch.
// Every change keeps charStyles and the cut positions in step with the characters and writes
// its journal record before it changes anything.
#include "platform/Keys.h"
#include "view/Editor.h"
#include "view/Journal.h"

#include <algorithm>

namespace {

constexpr unsigned char kEllipsis = 133;

std::string WithoutCrLf(const std::string& s)
{
    // Copied a stretch at a time, up to and with the CR of each CR LF pair.
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t pair; (pair = s.find("\r\n", from)) != std::string::npos; from = pair + 2)
        out.append(s, from, pair + 1 - from);
    out.append(s, from, std::string::npos);
    return out;
}

// The part of the selection that lies in the text; false when there is no selection or none
// of it lies in the text.
bool SelectionInText(const TEditeur& v, int& first, int& last)
{
    first = std::max(v.selStart(), 1);
    last = std::min(v.selStart() + v.selLength() - 1, v.Length());
    return v.selLength() > 0 && first <= last;
}

}  // namespace

std::string TextInViewForm(const std::string& t)
{
    std::string converted = WithoutCrLf(t);
    if (!converted.empty() && converted.back() != CR) converted += CR;
    return converted;
}

void TEditeur::SetText(const std::string& t)
{
    std::string converted = TextInViewForm(t);
    reading_.segFirst = reading_.segLast = 0;
    reading_.scanPaused = true;
    doc_.Reset(std::move(converted), {NewBaseStyle()});
    doc_.SetModified(true);
    sel_.caret = 1;
    // A press still held goes on in the new text from its start, not from where it began in
    // the old one.
    sel_.selAnchor = 1;
    // A document opened or imported in work mode keeps that mode, which shows no caret: the
    // caret blinks only in preparation mode.
    caretTimer_->SetEnabled(Length() > 0 && reading_.workMode == 0);
    SetSelLength(0);
    host_.Invalidate();
    RaiseStateChanged();
}

StoredView TEditeur::Stored() const
{
    // What a save writes, copied, and what a reader needs besides.
    const SavedView s = Saved();
    return StoredView{std::string(s.text),
                      {s.charStyles.begin(), s.charStyles.end()},
                      {s.styles.begin(), s.styles.end()},
                      {s.cuts.begin(), s.cuts.end()},
                      {s.vocalChanges.begin(), s.vocalChanges.end()},
                      {s.stopPoints.begin(), s.stopPoints.end()},
                      s.zoom,
                      s.workMode,
                      s.work,
                      modified(),
                      NewBaseStyle()};
}

SavedView TEditeur::Saved() const
{
    SavedView v;
    v.text = text();
    v.charStyles = charStyles();
    v.styles = styles();
    v.cuts = cuts();
    v.vocalChanges = vocalChanges();
    v.stopPoints = reading_.stopPoints;
    v.zoom = settings_.zoom;
    v.workMode = reading_.workMode;
    v.work = reading_;
    return v;
}

void TEditeur::AdoptDocument(const StoredView& stored)
{
    const HeldStateChanges whole(*this);
    // As SetText leaves the view, with the stored document's parts.
    doc_.Reset(stored.text, {stored.base});
    doc_.ReplaceStyles(stored.charStyles, stored.styles, stored.base);
    doc_.ReplaceCuts(stored.cuts);
    doc_.ReplaceVocalChanges(stored.vocalChanges);
    doc_.SetModified(stored.modified);
    settings_.zoom = stored.zoom;
    reading_.stopPoints = stored.stopPoints;
    static_cast<WorkState&>(reading_) = stored.work;
    sel_.caret = 1;
    sel_.selAnchor = 1;
    caretTimer_->SetEnabled(Length() > 0 && reading_.workMode == 0);
    SetSelLength(0);
    services_.journal.Clear();
    host_.Invalidate();
    RaiseStateChanged();
}

void TEditeur::AdoptSituation(const StoredView& stored)
{
    const HeldStateChanges whole(*this);
    AdoptDocument(stored);
    // The stored work state stands: the switch to work mode does not reset it.
    struct LoadingScope {
        bool& flag;
        explicit LoadingScope(bool& f) : flag(f) { flag = true; }
        ~LoadingScope() { flag = false; }
    } loading(reading_.loadingSituation);
    SetWorkMode(stored.workMode);
}

void TEditeur::AdoptText(const std::string& text)
{
    const HeldStateChanges whole(*this);
    SetText(text);
    services_.journal.Clear();
}

void TEditeur::InsertText(const std::string& s)
{
    const std::string t = WithoutCrLf(s);
    const int count = static_cast<int>(t.size());
    // Over a selection the text takes the selection's place. It is recorded where it stands
    // once undo has put the selection back, right after it: the caret may have moved away
    // from there since the selection was made.
    int first = 0, last = 0;
    const int at = SelectionInText(*this, first, last) ? last + 1 : sel_.caret;
    services_.journal.RecordInsert(at, count, t);
    DeleteSelection();
    int p = 1;
    // Once the final CR has been deleted the caret can stand after the last character;
    // what is typed there is appended and the caret stays after it.
    bool atEnd = false;
    if (Length() == 0) {
        SetText(t);
    } else {
        p = std::clamp(sel_.caret, 1, Length() + 1);
        atEnd = p == Length() + 1;
        doc_.Insert(p, t, static_cast<std::uint8_t>(StyleIndexOf(p - 1)));
        ShiftCuts(p - 1, count);
    }
    // Appended after the last character the caret follows what was typed, unless that closed
    // the text with a CR again: the caret then stands on that CR, as it never stands after one.
    if (atEnd)
        PlaceCaretAfterReplay(p + count);
    else
        SetCaret(p + count);
    doc_.SetModified(true);
    host_.Invalidate();
}

void TEditeur::DeleteChars(int n)
{
    const int p = sel_.caret;
    if (p <= 0) return;
    // What actually follows the caret; a count recorded on another document may ask for more.
    const int available = std::max(0, Length() - p + 1);
    const int m = std::clamp(n, 0, available);
    const std::string deleted = doc_.Substr(p, m);
    services_.journal.RecordDelete(p, n, deleted);
    if (m > 0) {
        doc_.Erase(p, m);
        RemoveCutsInRange(p - 1, m);
        ShiftCuts(p - 1, -m);
    }
    host_.Invalidate();
}

void TEditeur::DeleteSelection()
{
    if (sel_.selLength <= 0) return;
    // Only the part of the selection that lies in the text is deleted.
    int first = 0, last = 0;
    if (SelectionInText(*this, first, last)) {
        SetCaret(first);
        if (sel_.caret == first) DeleteChars(last - first + 1);
    }
    SetSelLength(0);
}

void TEditeur::PlaceCaretAfterReplay(int q)
{
    // After the last character only while the final CR is missing, as typing there leaves it.
    const int L = Length();
    sel_.caret = (q <= L || L == 0 || Ch(L) != CR) ? std::max(q, 1) : L;
}

void TEditeur::InsertExact(int position, const std::string& bytes)
{
    SetSelLength(0);
    if (bytes.empty()) return;
    const int p = std::clamp(position, 1, Length() + 1);
    const int n = static_cast<int>(bytes.size());
    doc_.Insert(p, bytes, static_cast<std::uint8_t>(StyleIndexOf(p - 1)));
    ShiftCuts(p - 1, n);
    PlaceCaretAfterReplay(p + n);
    doc_.SetModified(true);
    host_.Invalidate();
}

void TEditeur::RestoreDeleted(int position, const std::string& bytes)
{
    const int p = std::clamp(position, 1, Length() + 1);
    InsertExact(p, bytes);
    if (bytes.empty()) return;
    // DeleteChars gave the cut of the last deleted character to the character before the
    // deletion (whose own cut it removed): that cut goes back to where it stood.
    const int i = FindCut(p - 1);
    if (i >= 0) doc_.MoveCut(i, p - 1 + static_cast<int>(bytes.size()));
}

void TEditeur::RemoveInserted(int position, int n)
{
    SetSelLength(0);
    const int p = position;
    if (p < 1 || p > Length()) return;
    const int m = std::clamp(n, 0, Length() - p + 1);
    if (m == 0) return;
    doc_.Erase(p, m);
    // Unlike a deletion, the cut before the first removed character is not the business of
    // the removal: the cuts made within the inserted text go, those after it move back.
    RemoveCutsInRange(p, m);
    ShiftCuts(p + m - 1, -m);
    PlaceCaretAfterReplay(p);
    host_.Invalidate();
}

void TEditeur::ShiftCuts(int after, int delta) { doc_.ShiftCuts(after, delta); }

void TEditeur::RemoveCutsInRange(int first, int n)
{
    if (n > 0) doc_.RemoveCutsBetween(first, first + n - 1);
}

void TEditeur::SetWorkMode(std::uint8_t m)
{
    if (m == reading_.workMode) return;
    SetSelStart(0);
    if (m == 0) {
        reading_.segFirst = reading_.segLast = 0;
        reading_.hoverFirst = reading_.hoverLast = 0;
        reading_.hoverLineTop = -1;
        reading_.scanning = false;
        SetCaret(1);
        caretTimer_->SetEnabled(Length() > 0);
        reading_.scanPaused = true;
        reading_.stopPoints.clear();
        host_.Invalidate();
    } else {
        if (!reading_.loadingSituation) {
            reading_.segFirst = reading_.segLast = 0;
            reading_.readingStart = 0;
            reading_.markerRect = {};
            reading_.hoverFirst = reading_.hoverLast = 0;
            reading_.hoverLineTop = -1;
            reading_.scanPaused = true;
            reading_.hoverSuspended = true;
            reading_.stopPoints.clear();
        }
        caretTimer_->SetEnabled(false);
        host_.Invalidate();
    }
    reading_.workMode = m;
    RaiseReadingStateChanged();
}

void TEditeur::HandleKeyPress(unsigned char ch)
{
    if (reading_.workMode != 0) return;
    // Over a selection a dot replaces the selection like any other character, whatever the
    // selection ends with.
    if (ch == '.' && sel_.selLength <= 0 && sel_.caret > 2 && Ch(sel_.caret - 1) == '.' && Ch(sel_.caret - 2) == '.') {
        SetCaret(sel_.caret - 2);
        DeleteChars(2);
        InsertText(std::string(1, static_cast<char>(kEllipsis)));
    } else if (ch >= 32) {
        InsertText(std::string(1, static_cast<char>(ch)));
    }
    RaiseStateChanged();
}

void TEditeur::HandleKeyDown(int key, platform::Shift shift)
{
    using namespace platform;
    if (reading_.workMode != 0) {
        // In work mode only the space bar acts: it pauses or resumes the guided reading.
        if (key == VK_SPACE) PauseResume();
        return;
    }
    // The word processor's keys: with Shift they extend the selection, without it they drop
    // it; they bring the caret into sight.
    const bool extend = (shift & ssShift) != 0;
    const bool ctrl = (shift & ssCtrl) != 0;
    const bool alt = (shift & ssAlt) != 0;
    bool navigated = true;
    switch (alt ? 0 : key) {
    case VK_HOME:
        MoveCaretTo(ctrl ? 1 : LineStartOf(sel_.caret), extend);
        if (ctrl) host_.SetScrollPosition(0);
        break;
    case VK_END: MoveCaretTo(ctrl ? LastCaret() : LineEndOf(sel_.caret), extend); break;
    case VK_PRIOR:
    case VK_NEXT: MovePage(key == VK_NEXT, extend); break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (!ctrl && !extend) {
            navigated = false;
        } else if (key == VK_LEFT) {
            MoveCaretTo(ctrl ? WordStartBefore(sel_.caret) : sel_.caret - 1, extend);
        } else if (key == VK_RIGHT) {
            MoveCaretTo(ctrl ? WordStartAfter(sel_.caret) : sel_.caret + 1, extend);
        } else if (!text().empty()) {
            const Rect r = CharRect(sel_.caret);
            const int q = PosAtPoint(r.left + 1, key == VK_UP ? r.top - 5 : r.bottom + 5);
            if (q >= 1) MoveCaretTo(q, extend);
        }
        break;
    default: navigated = false; break;
    }
    if (navigated) {
        ScrollToCaret();
        RaiseStateChanged();
        return;
    }
    switch (key) {
    case VK_BACK:
        if (sel_.selLength > 0) {
            DeleteSelection();
        } else if (sel_.caret > 1) {
            SetCaret(sel_.caret - 1);
            DeleteChars(1);
        }
        break;
    case VK_RETURN:
        DeleteSelection();
        InsertText(std::string(1, CR));
        break;
    case VK_LEFT:
        SetCaret(sel_.caret - 1);
        break;
    case VK_RIGHT:
        SetCaret(sel_.caret + 1);
        break;
    case VK_UP:
    case VK_DOWN:
        if (Length() > 0) {
            const Rect r = CharRect(sel_.caret);
            SetCaret(PosAtPoint(r.left + 1, key == VK_UP ? r.top - 5 : r.bottom + 5));
        }
        break;
    case VK_DELETE:
        if (sel_.selLength > 0) {
            DeleteSelection();
        } else {
            DeleteChars(1);
        }
        break;
    default:
        break;
    }
    // A deletion that reached the end of the text may leave it closed by an earlier CR (its
    // final CR deleted after another, or a selection up to the end): the caret, which stood
    // after the last character, goes onto that CR. Within an edit it may stand there for a
    // moment, as typing over such a selection appends what is typed, where redo puts it.
    if (sel_.caret > Length()) PlaceCaretAfterReplay(sel_.caret);
    RaiseStateChanged();
}
