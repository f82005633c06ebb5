// Vocalisation changes: one word of the document spoken as the text the teacher entered
// instead of as written, when the text is read word by word (a text without cuts).
//
// A change belongs to one position of one document: it is found by its start alone (its
// length plays no part in reading), and it stays on its position when the text is edited.
// The changes are written in one place only, StoreVocalChange.
#include "view/Editor.h"

#include <algorithm>

int TEditeur::FindVocalChange(int pos) const
{
    for (std::size_t i = 0; i < vocalChanges().size(); ++i) {
        if (vocalChanges()[i].start == pos) return static_cast<int>(i);
    }
    return -1;
}

const std::string* TEditeur::VocalChangeAt(int pos) const
{
    if (doc_.CutCount() > 0) return nullptr;
    const int index = FindVocalChange(pos);
    if (index < 0) return nullptr;
    return &vocalChanges()[static_cast<std::size_t>(index)].spoken;
}

bool TEditeur::SpeakVocalChange(int pos)
{
    const std::string* spoken = VocalChangeAt(pos);
    if (!spoken) return false;
    // An empty spoken form makes the word silent: the speech call ignores an empty text.
    services_.speech.Speak(*spoken);
    return true;
}

void TEditeur::EditVocalChange(const VocalChangePrompt& ask)
{
    SelectWord();
    // Without a word or a selection in the text there is nothing to give a spoken form to,
    // and no place to show the prompt.
    if (sel_.selStart < 1 || sel_.selStart > Length() || sel_.selLength <= 0 || !ask) return;
    const platform::Rect r = CharRect(sel_.selStart);
    const platform::Point topLeft = host_.ClientToScreen({r.left, r.top});
    const platform::Point bottomRight = host_.ClientToScreen({r.right, r.bottom});
    const platform::Rect onScreen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const int index = FindVocalChange(sel_.selStart);
    const int length = std::min(sel_.selLength, Length() - sel_.selStart + 1);
    const std::string shown = index >= 0 ? vocalChanges()[static_cast<std::size_t>(index)].spoken
                                         : doc_.Substr(sel_.selStart, length);
    const std::optional<std::string> answer = ask(onScreen, shown);
    if (!answer) return;
    StoreVocalChange(index, sel_.selStart, sel_.selLength, *answer);
}

void TEditeur::StoreVocalChange(int index, int start, int length, const std::string& spoken)
{
    if (index >= 0 && index < static_cast<int>(vocalChanges().size())) {
        ModifSon change = vocalChanges()[static_cast<std::size_t>(index)];
        change.spoken = spoken;
        doc_.ReplaceVocalChange(index, std::move(change));
        return;
    }
    doc_.AddVocalChange({start, length, spoken});
}
