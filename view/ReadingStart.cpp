// Where the next scan starts: a press in work mode moves the reading start to the beginning
// of the segment under the pointer and moves the reading marker with it.
#include "view/Editor.h"

#include <algorithm>

int TEditeur::FindSegmentStart(int pos) const
{
    if (doc_.CutCount() > 0) {
        // The last cut at or before pos; cuts at 0 or below count as the text's start.
        const int r = doc_.FirstCutFrom(static_cast<std::int64_t>(pos) + 1);
        return r > 0 ? std::max(0, doc_.CutByRank(r - 1).position) : 0;
    }
    if (pos < 1) return 0;
    pos = std::min(pos, Length());
    while (pos > 0 && !IsBreakChar(Ch(pos))) --pos;
    return pos;
}

void TEditeur::SetReadingStart(int pos)
{
    const platform::Rect old = reading_.markerRect;
    reading_.readingStart = FindSegmentStart(pos);
    reading_.markerRect = CharRect(reading_.readingStart + 1);
    host_.InvalidateRect(old);
    host_.InvalidateRect(reading_.markerRect);
}
