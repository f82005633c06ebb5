// The reading view's state as plain values: the view settings, the caret and the selection, the stop points and
// the work state of work mode,
// and what a document or a situation file holds of the view (StoredView). The store reads a
// whole file into a StoredView and writes one taken from the view, so that it needs nothing
// of the view itself; the view adopts a StoredView in one call (TEditeur::Adopt).
//
// These values keep no rule of their own: a StoredView that the store has read has been
// brought back to the view's rules (positions inside the text, one style entry per
// character) before the view is given it.
#pragma once

#include "platform/Color.h"
#include "platform/Types.h"
#include "view/Document.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A passage where a scan was suspended; it never crosses a line.
struct StopPoint {
    std::int32_t first = 0;
    std::int32_t last = 0;
    friend bool operator==(const StopPoint&, const StopPoint&) = default;
};

// The view settings: the zoom, the margins (unzoomed; topMargin follows the scroll bar), the
// spacing added between lines and to every space, the guides and the background colour.
struct ViewSettings {
    // The zoom's range, open at both ends: SetZoom takes only kMinZoom < z < kMaxZoom, and a
    // stored zoom is kept within it.
    static constexpr double kMinZoom = 0.2;
    static constexpr double kMaxZoom = 10.0;
    double zoom = 1.0;
    std::int32_t leftMargin = 20;
    std::int32_t topMargin = 20;
    std::int32_t lineSpacing = 0;
    std::int32_t wordSpacing = 0;
    bool guidesVisible = false;
    platform::Color backColor = platform::clWhite;
};

// The caret's box on the screen.
struct CaretBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The caret and the selection: `caret` stands before its character; the selection is
// selLength characters from selStart (none when selLength is 0). `anchor` is where the
// current pointer drag began (a drag to the left selects from the pointer to here), and
// dblClickPending is true from a double click until the release that ends it (the press and
// release of the double click then leave the selection alone). caretBox is the caret's box
// on the screen, which the caret timer inverts.
struct Selection {
    std::int32_t selStart = 0;
    std::int32_t selLength = 0;
    std::int32_t caret = 0;
    std::int32_t selAnchor = 0;
    bool dblClickPending = false;
    CaretBox caretBox;
};

// The reading state of work mode as situations keep it: the current segment, the reading
// start and its marker, the passage under the pointer and the top of its line, whether the
// scan is paused, pointer reading suspended and a scan running.
struct WorkState {
    std::int32_t segFirst = 0;
    std::int32_t segLast = 0;
    std::int32_t readingStart = 0;
    platform::Rect markerRect;
    std::int32_t hoverFirst = 0;
    std::int32_t hoverLast = 0;
    std::int32_t hoverLineTop = 0;
    bool scanPaused = true;
    bool hoverSuspended = false;
    bool scanning = false;
};

// The view's reading state: the work state, the mode, the bottom of the pointer's line, the
// stop points of the scan and the word being heard (0 and 0 while none is: set only while
// "Suivre le mot lu" is on and a segment is spoken).
struct ReadingState : WorkState {
    std::uint8_t workMode = 0;  // 0 "Mode préparation", 1 "Mode travail"
    std::int32_t hoverLineBottom = 0;
    std::vector<StopPoint> stopPoints;
    std::int32_t spokenFirst = 0;
    std::int32_t spokenLast = 0;
    bool loadingSituation = false;  // a situation file's state is being taken
};

// What a file holds of the view: the document's parts, the zoom, the stop points, the mode
// and the work state, and whether the document is modified. `base` is the style that a text
// without a style table takes (the view's font on its background colour): a reader needs it
// for a block that holds a text but no styles.
struct StoredView {
    std::string text;
    std::vector<std::uint8_t> charStyles;
    std::vector<StyleEntry> styles;
    std::vector<Cut> cuts;
    std::vector<ModifSon> vocalChanges;
    std::vector<StopPoint> stopPoints;
    double zoom = 1.0;
    std::uint8_t workMode = 0;  // 0 "Mode préparation", 1 "Mode travail"
    WorkState work;
    bool modified = false;
    StyleEntry base;
};

// What a save writes of the view, borrowed from it or from a StoredView without copying the
// text, its styles and its lists: valid only while what it was taken from does not change.
struct SavedView {
    std::string_view text;
    std::span<const std::uint8_t> charStyles;
    std::span<const StyleEntry> styles;
    std::span<const Cut> cuts;
    std::span<const ModifSon> vocalChanges;
    std::span<const StopPoint> stopPoints;
    double zoom = 1.0;
    std::uint8_t workMode = 0;
    WorkState work;

    SavedView() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a StoredView is saved as it stands.
    SavedView(const StoredView& v)
        : text(v.text), charStyles(v.charStyles), styles(v.styles), cuts(v.cuts), vocalChanges(v.vocalChanges),
          stopPoints(v.stopPoints), zoom(v.zoom), workMode(v.workMode), work(v.work)
    {
    }
};

// A text as the view holds it: CR LF pairs become CR and a non-empty text ends with a CR.
std::string TextInViewForm(const std::string& text);
