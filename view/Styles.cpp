// Fonts and decorations of passages. Characters point into a shared style table; applying a
// style re-points them to an equal entry or appends a new one.
#include "view/Editor.h"
#include "view/Journal.h"

#include <algorithm>
#include <vector>

namespace {

bool SameStyle(const StyleEntry& a, const StyleEntry& b)
{
    return a.font.name == b.font.name && a.font.color == b.font.color && a.font.Size() == b.font.Size() &&
           (a.font.style & 0x0F) == (b.font.style & 0x0F) && a.color == b.color && a.highlight == b.highlight &&
           a.underline == b.underline && a.frame == b.frame;
}

}  // namespace

int TEditeur::FindStyle(const StyleEntry& e) const
{
    const int n = std::min<int>(static_cast<int>(styles().size()), kNoStyle);
    for (int i = 0; i < n; ++i) {
        if (SameStyle(styles()[static_cast<std::size_t>(i)], e)) return i;
    }
    return kNoStyle;
}

namespace {

// Re-points characters first..last (the part inside the text) to the style that make gives
// for their current one. When the table is full (indices are one byte and 255 means "none"),
// a character whose style would need a new entry keeps its style.
template <typename Make>
void Restyle(TEditeur& view, int first, int last, Make make)
{
    first = std::max(first, 1);
    last = std::min(last, view.Length());
    if (first > last) return;
    Document& doc = DocumentAccess::Of(view);
    // Characters of one style take the same new style: each source entry is looked up once.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(last - first + 1));
    std::vector<int> made(doc.styles().size(), -1);
    for (int k = first; k <= last; ++k) {
        const std::uint8_t index = doc.charStyles()[static_cast<std::size_t>(k)];
        int& target = made[index];
        if (target < 0) {
            const StyleEntry e = make(doc.styles()[index]);
            target = view.FindStyle(e);
            if (target == TEditeur::kNoStyle) target = doc.AddStyle(e);
            if (target == TEditeur::kNoStyle) target = index;
        }
        indices[static_cast<std::size_t>(k - first)] = static_cast<std::uint8_t>(target);
    }
    doc.SetCharStyles(first, indices);
}

template <typename Flag>
void Decorate(TEditeur& view, std::int32_t subKind, int first, int last, platform::Color col, Flag flag)
{
    view.Services().journal.RecordDecoration(view, subKind, first, last, col);
    if (!view.styles().empty()) {
        Restyle(view, first, last, [&](const StyleEntry& b) {
            StyleEntry e = b;
            e.color = col;
            e.*flag = true;
            return e;
        });
    }
    view.SetModified(true);
    view.Host().Invalidate();
}

}  // namespace

void TEditeur::ApplyHighlight(int first, int last, platform::Color col)
{
    Decorate(*this, decHighlight, first, last, col, &StyleEntry::highlight);
}

void TEditeur::ApplyUnderline(int first, int last, platform::Color col)
{
    Decorate(*this, decUnderline, first, last, col, &StyleEntry::underline);
}

void TEditeur::ApplyFrame(int first, int last, platform::Color col)
{
    Decorate(*this, decFrame, first, last, col, &StyleEntry::frame);
    RaiseStateChanged();
}

// The font is taken by value: a caller may pass an entry of the style table itself, which
// restyling can grow and so move.
void TEditeur::ApplyFont(int first, int last, platform::Font f)
{
    services_.journal.RecordFontRange(*this, first, last, f);
    if (!styles().empty()) {
        Restyle(*this, first, last, [&](const StyleEntry& b) {
            StyleEntry e = b;
            e.font = f;
            return e;
        });
    }
    doc_.SetModified(true);
    host_.Invalidate();
}

void TEditeur::SetBaseFont(const platform::Font& f)
{
    services_.journal.RecordBaseFont(*this, f);
    doc_.SetStyleFont(0, f);
    // The caret is measured again with whatever font the canvas holds; the next paint
    // measures it properly.
    platform::Canvas& canvas = ViewCanvas();
    sel_.caretBox.height = canvas.TextHeight("I");
    sel_.caretBox.width = canvas.TextWidth("M") / 5 + 1;
}
