// The reading view: one windowless control that holds the whole document (text,
// per-character styles, reading cuts, vocalisation changes, stop points), the view settings
// (zoom, margins, spacing, colours) and the state of editing and of guided reading.
//
// Text is Windows-1252 bytes. Characters are numbered from 1 and a caret position p stands
// before character p; ranges first..last include both ends. The only line end is CR (13);
// a non-empty text ends with a CR. Pixel quantities called unzoomed are multiplied by the
// zoom and rounded half to even before use.
//
// Invariants that every operation keeps:
//  - once a text has been set, `styles` holds at least the base style, entry 0;
//  - `charStyles` has exactly text length + 1 entries, each a valid index into `styles`;
//    entry 0 belongs to no character and is 0;
//  - style indices are 8-bit; entries of `styles` are never removed one by one;
//  - the work-mode fields (stop points, segment, reading start, marker, hover) mean something
//    only in work mode; text edits happen only in preparation mode;
//  - the caret stays within 1..text length whenever the text is not empty.
#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Keys.h"
#include "platform/Timer.h"
#include "platform/Types.h"
#include "view/ViewHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One entry of the style table. `color` is the one colour of every decoration of the entry
// (highlight background, underline, frame); for the base style it is the view's background
// colour at the moment the text was set.
struct StyleEntry {
    platform::Font font;
    platform::Color color = platform::clWhite;
    bool highlight = false;
    bool underline = false;
    bool frame = false;
};

// A reading cut: a new segment begins with character `position`.
struct Cut {
    std::int32_t position = 0;
    std::int32_t markWidth = 0;   // unzoomed width of the mark
    std::int32_t markHeight = 0;  // unzoomed height of the mark
    std::int32_t pause = 0;       // pause after the segment, in pause units
};

// A vocalisation change: the word start..start+length-1 is spoken as `spoken`.
struct ModifSon {
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::string spoken;
};

// A passage where a scan was suspended; it never crosses a line.
struct StopPoint {
    std::int32_t first = 0;
    std::int32_t last = 0;
    friend bool operator==(const StopPoint&, const StopPoint&) = default;
};

struct CaretBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class TEditeur {
public:
    using Hook = std::function<void(TEditeur&)>;

    static constexpr int kCaretInterval = 400;
    static constexpr int kInversionWidth = 300;
    static constexpr int kInversionHeight = 200;

    explicit TEditeur(ViewHost& host);
    ~TEditeur();
    TEditeur(const TEditeur&) = delete;
    TEditeur& operator=(const TEditeur&) = delete;

    // --- Fields, in the order of the model ---------------------------------------------
    std::unique_ptr<platform::Timer> caretTimer;
    Hook OnStateChanged;         // text, caret or selection changed; editing operations
    Hook OnReadingStateChanged;  // mode changed; a scan started, stepped or stopped
    Hook OnFocusWanted;          // the view was clicked
    platform::Color backColor = platform::clWhite;
    platform::Bitmap inversionBitmap{kInversionWidth, kInversionHeight, platform::clWhite};
    std::string text;
    double zoom = 1.0;
    std::vector<std::uint8_t> charStyles;
    std::int32_t leftMargin = 20;
    std::int32_t topMargin = 20;
    std::int32_t lineSpacing = 0;
    std::int32_t wordSpacing = 0;
    std::vector<StyleEntry> styles;
    std::vector<Cut> cuts;
    std::vector<ModifSon> vocalChanges;
    std::vector<StopPoint> stopPoints;
    std::int32_t selStart = 0;
    std::int32_t selLength = 0;
    std::int32_t caret = 0;
    std::int32_t readingStart = 0;
    bool scanPaused = true;
    bool guidesVisible = false;
    bool hoverSuspended = false;
    bool printing = false;
    bool loadingSituation = false;
    std::int32_t segFirst = 0;
    std::int32_t segLast = 0;
    std::int32_t hoverFirst = 0;
    std::int32_t hoverLast = 0;
    CaretBox caretBox;
    platform::Rect markerRect;
    std::int32_t hoverLineTop = 0;
    std::int32_t hoverLineBottom = 0;
    std::uint8_t workMode = 0;  // 0 "Mode préparation", 1 "Mode travail"
    bool scanning = false;
    bool modified = false;
    bool keysToView = false;

    // --- Setters of the view settings --------------------------------------------------
    // Accepted only when 0.2 < z < 10 and z differs from the zoom.
    void SetZoom(double z);
    // Accepted only when 0 <= n < 50 and n differs from the line spacing.
    void SetLineSpacing(int n);
    // Accepted only when 0 <= n < MaxWordSpacing() and n differs from the word spacing.
    void SetWordSpacing(int n);
    void SetGuidesVisible(bool visible);
    // A new colour also sets `modified`; existing style entries keep their colour.
    void SetBackColor(platform::Color color);
    // The font of style 0, or nullptr when the style table is empty.
    const platform::Font* BaseFont() const;
    // Gives style 0 every attribute of f. Neither repaints nor sets `modified`.
    void SetBaseFont(const platform::Font& f);

    // Exclusive upper bound of the word spacing: twice the zoomed width of a space in the
    // base font, rounded. Needs a non-empty style table (0 otherwise).
    int MaxWordSpacing();

    // --- Painting --------------------------------------------------------------------
    // The paint handler of the host.
    void Paint();
    void PaintView();
    // Background and guides only.
    void ClearView();
    void DrawGuides();
    // Inverts `caretBox`; the caret timer calls it on every tick while keysToView is true.
    void ToggleCaret();

    // --- Keys, routed by the main window while keysToView is true ----------------------
    void HandleKeyDown(int key, platform::Shift shift);
    void HandleKeyPress(unsigned char ch);

    // --- Pointer ---------------------------------------------------------------------
    // A click on the view: it asks for the keyboard through OnFocusWanted.
    void Click();

    // --- Scrolling -------------------------------------------------------------------
    // The scroll bar's change handler: topMargin = 20 - 10 x position.
    void ScrollTo(int position);

    // --- Guided reading ----------------------------------------------------------------
    // Waits ms milliseconds while running window messages; ends early as soon as
    // scanPaused is true after a round of messages. With ms = 0 it returns at once.
    void WaitOrStop(std::uint32_t ms);

    // --- Helpers ---------------------------------------------------------------------
    int Length() const { return static_cast<int>(text.size()); }
    // Character k (1-based); 0 outside the text.
    unsigned char Ch(int k) const
    {
        return (k >= 1 && k <= Length()) ? static_cast<unsigned char>(text[static_cast<std::size_t>(k - 1)]) : 0;
    }
    // An unzoomed quantity at the current zoom.
    int Zoomed(double v) const;
    ViewHost& Host() { return host_; }
    platform::Canvas& ViewCanvas() { return host_.ViewCanvas(); }

    void RaiseStateChanged();
    void RaiseReadingStateChanged();
    void RaiseFocusWanted();

private:
    void CaretTimerTick();

    ViewHost& host_;
};
