// The view's line table: the lines of the text for one canvas, zoom, left edge and width
// limit, with the measurements of every style they were made with.
//
// The layout's answers are defined as a walk from the first character; the table gives the
// same answers without walking. It is kept with copies of everything the lines depend on (the
// text, the character styles, the fonts of the style table, the word spacing, the zoom, the
// canvas's metrics) and is compared with them before it is used, so a change made anywhere,
// also by code that writes the view's fields directly, rebuilds it. Line spacing and the top
// margin only move lines up or down and are applied when the table is read.
#pragma once

#include "platform/Canvas.h"
#include "platform/Font.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TEditeur;

// One style measured at one zoom on one canvas: whole-pixel advances of the 256 characters,
// the space widened by the zoomed word spacing, and the cell height.
struct StyleMetrics {
    bool ready = false;
    platform::Font font;  // the zoomed font the measurements were made with
    std::array<int, 256> advance{};
    int height = 0;
};

class LineTable {
public:
    struct Line {
        int first = 0;
        int last = 0;            // the line's last character, before a following CR is skipped
        int height = 0;
        std::int64_t above = 0;  // sum of the heights of the lines before it
    };

    // The measurements are valid for this canvas, zoom and the view's fonts and word spacing;
    // otherwise they (and the lines) are dropped and made again on demand.
    void CheckMetrics(TEditeur& view, platform::Canvas& canvas, double z);
    // The lines are valid for the view's text and character styles, this left edge and width
    // limit; otherwise they are rebuilt. CheckMetrics must have been called first.
    void CheckLines(TEditeur& view, platform::Canvas& canvas, int x0, int limit);
    // Same canvas, zoom, edge and limit as the last check (the document is not compared).
    bool SameKey(const TEditeur& view, const platform::Canvas& canvas, double z, int x0, int limit) const;

    const StyleMetrics& Metrics(TEditeur& view, platform::Canvas& canvas, int styleIndex);
    // FitLine from the measurements.
    int Fit(TEditeur& view, platform::Canvas& canvas, int start, int x, int limit, int& height);

    // The index of the first line whose last character is >= i, or the last line.
    std::size_t LineOfChar(int i) const;
    // The index of the first line whose band ends below Y (y0 the top of the first line), or
    // lines().size() when Y lies below every band.
    std::size_t LineAtY(int Y, int y0, int lineSpacing) const;
    static std::int64_t Top(const Line& line, std::size_t index, int y0, int lineSpacing)
    {
        return y0 + line.above + static_cast<std::int64_t>(index) * lineSpacing;
    }

    const std::vector<Line>& lines() const { return lines_; }
    int RebuildCount() const { return rebuilds_; }

private:
    struct FontKey {
        std::string name;
        int height = 0;
        std::uint8_t style = 0;
        std::uint8_t charset = 0;
        friend bool operator==(const FontKey&, const FontKey&) = default;
    };
    bool FontsMatch(const TEditeur& view) const;

    // Metrics key.
    const platform::Canvas* canvas_ = nullptr;
    std::uint64_t serial_ = 0;
    double zoom_ = 0;
    int wordSpacing_ = 0;
    std::vector<FontKey> fonts_;
    bool viewFontUsed_ = false;  // no style table: the view's own font
    std::vector<StyleMetrics> metrics_;

    // Lines key.
    bool linesBuilt_ = false;
    int x0_ = 0;
    int limit_ = 0;
    std::string text_;
    std::vector<std::uint8_t> charStyles_;
    std::vector<Line> lines_;
    int rebuilds_ = 0;
};

// Within its lifetime the view checks its line table against the document only once: for
// operations that change no document data and run no messages (painting, refreshing a range).
class LayoutScope {
public:
    explicit LayoutScope(TEditeur& view);
    ~LayoutScope();
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;

private:
    TEditeur& view_;
};
