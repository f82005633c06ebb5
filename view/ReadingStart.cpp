// Where the next scan starts: a press in work mode moves the reading start to the beginning
// of the segment under the pointer and moves the reading marker with it.
#include "view/uEditeur.h"

#include <algorithm>

int TEditeur::FindSegmentStart(int pos) const
{
    if (!cuts().empty()) {
        int best = 0;
        for (const Cut& cut : cuts()) {
            if (cut.position <= pos) best = std::max(best, cut.position);
        }
        return best;
    }
    if (pos < 1) return 0;
    pos = std::min(pos, Length());
    while (pos > 0 && !IsBreakChar(Ch(pos))) --pos;
    return pos;
}

void TEditeur::SetReadingStart(int pos)
{
    const platform::Rect old = markerRect;
    readingStart = FindSegmentStart(pos);
    markerRect = CharRect(readingStart + 1);
    host_.InvalidateRect(old);
    host_.InvalidateRect(markerRect);
}
