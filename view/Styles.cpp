// Fonts and decorations of passages. Characters point into a shared style table; applying a
// style re-points them to an equal entry or appends a new one.
#include "view/uEditeur.h"
#include "view/usauve.h"

#include <algorithm>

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
    const int n = std::min<int>(static_cast<int>(styles.size()), kNoStyle);
    for (int i = 0; i < n; ++i) {
        if (SameStyle(styles[static_cast<std::size_t>(i)], e)) return i;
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
    for (int k = first; k <= last; ++k) {
        std::uint8_t& index = view.charStyles[static_cast<std::size_t>(k)];
        const StyleEntry e = make(view.styles[index]);
        const int i = view.FindStyle(e);
        if (i != TEditeur::kNoStyle) {
            index = static_cast<std::uint8_t>(i);
        } else if (view.styles.size() < static_cast<std::size_t>(TEditeur::kNoStyle)) {
            view.styles.push_back(e);
            index = static_cast<std::uint8_t>(view.styles.size() - 1);
        }
    }
}

template <typename Flag>
void Decorate(TEditeur& view, std::int32_t subKind, int first, int last, platform::Color col, Flag flag)
{
    view.Services().journal.RecordDecoration(view, subKind, first, last, col);
    if (!view.styles.empty()) {
        Restyle(view, first, last, [&](const StyleEntry& b) {
            StyleEntry e = b;
            e.color = col;
            e.*flag = true;
            return e;
        });
    }
    view.modified = true;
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

void TEditeur::ApplyFont(int first, int last, const platform::Font& f)
{
    services_.journal.RecordFontRange(*this, first, last, f);
    if (!styles.empty()) {
        Restyle(*this, first, last, [&](const StyleEntry& b) {
            StyleEntry e = b;
            e.font = f;
            return e;
        });
    }
    modified = true;
    host_.Invalidate();
}

void TEditeur::SetBaseFont(const platform::Font& f)
{
    services_.journal.RecordBaseFont(*this, f);
    if (!styles.empty()) styles.front().font = f;
    // The caret is measured again with whatever font the canvas holds; the next paint
    // measures it properly.
    platform::Canvas& canvas = ViewCanvas();
    caretBox.height = canvas.TextHeight("I");
    caretBox.width = canvas.TextWidth("M") / 5 + 1;
}
