// The view's line table: the lines of the text for one canvas, zoom, left edge and width
// limit, with the measurements of every style they were made with.
//
// The layout's answers are defined as a walk from the first character; the table gives the
// same answers without walking. The measurements hold for one canvas (and its metrics
// serial), zoom and word spacing and one state of the document's style table (its styles
// revision; the view's own font while the table is empty). The lines hold for one revision
// of the document, left edge and width limit. Nothing of the document is copied: when its
// revision moved on, the table asks it what changed since (Document::ChangesSince) and fits
// again only the lines that the change can have touched, or lays everything out again when
// the document cannot tell. Line spacing and the top margin only move lines up or down and
// are applied when the table is read.
//
// What a line depends on: the characters (and their styles) from its first one up to its
// `reach`, the last position its fitting read: where the fitting stopped, and the character
// after its end that says whether a CR is skipped and whether another line follows (length
// + 1 stands for the end of the text). A line starts where the line before it says, so lines
// whose reach lies before a change are kept; from the first line that reaches the change on,
// lines are fitted again until one starts, past the change, on the character that began an
// old line. That old line and all after it read only characters the change did not touch:
// they are kept, their positions moved by the change of length and their tops by the change
// of height of the lines fitted again.
//
// So that an edit costs only the lines it fits again, the lines are kept in a gap buffer
// (view/GapBuffer.h) with the gap where the last refit was, and the move of the lines after
// a refit is recorded once, for every line from one index on, and added when a line is read
// (Line(j)); it is written into the lines only when they are handed out together (lines()).
#pragma once

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "view/Document.h"
#include "view/GapBuffer.h"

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
        int reach = 0;           // the last position its fitting read; length + 1: the text's end
        int height = 0;
        std::int64_t above = 0;  // sum of the heights of the lines before it
    };
    struct Fitted {
        int last = 0;
        int height = 0;
        int stop = 0;  // the position where the measuring stopped
    };

    // The measurements are valid for this canvas, zoom and the view's fonts and word spacing;
    // otherwise they (and the lines) are dropped and made again on demand.
    void CheckMetrics(TEditeur& view, platform::Canvas& canvas, double z);
    // Brings the measurements and the lines up to date with the view's document and this
    // canvas, zoom, left edge and width limit.
    void Update(TEditeur& view, platform::Canvas& canvas, double z, int x0, int limit);

    const StyleMetrics& Metrics(TEditeur& view, platform::Canvas& canvas, int styleIndex);
    // FitLine from the measurements. CheckMetrics must have been called first.
    Fitted Fit(TEditeur& view, platform::Canvas& canvas, int start, int x, int limit);

    // The index of the first line whose last character is >= i, or the last line.
    std::size_t LineOfChar(int i) const;
    // The index of the first line whose band ends below Y (y0 the top of the first line), or
    // lines().size() when Y lies below every band.
    std::size_t LineAtY(int Y, int y0, int lineSpacing) const;
    static std::int64_t Top(const Line& line, std::size_t index, int y0, int lineSpacing)
    {
        return y0 + line.above + static_cast<std::int64_t>(index) * lineSpacing;
    }

    std::size_t LineCount() const { return lines_.size(); }
    // Line j (0 .. LineCount() - 1) as it stands.
    Line LineAt(std::size_t j) const
    {
        Line l = lines_[j];
        if (j >= shiftFrom_ && (shiftPos_ != 0 || shiftAbove_ != 0)) Moved(l, shiftPos_, shiftAbove_);
        return l;
    }
    // Every line together (writes the pending move into them): for checks and tests, not for
    // every key.
    const std::vector<Line>& lines() const;
    // How often every line was laid out, and how often only the lines an edit touched.
    int RebuildCount() const { return rebuilds_; }
    int RefitCount() const { return refits_; }
    // How many lines the last refit fitted again.
    std::size_t LastRefitLines() const { return lastRefitLines_; }

private:
    struct FontKey {
        std::string name;
        int height = 0;
        std::uint8_t style = 0;
        std::uint8_t charset = 0;
        friend bool operator==(const FontKey&, const FontKey&) = default;
    };
    static FontKey KeyOf(const platform::Font& f) { return {f.name, f.height, f.style, f.charset}; }
    // The line that starts at s, its reach made whole.
    Line FitTableLine(TEditeur& view, platform::Canvas& canvas, int s, bool& lastLine);
    void Rebuild(TEditeur& view, platform::Canvas& canvas);
    // Fits again what the edit can have touched; false when the table cannot be mended.
    bool Refit(TEditeur& view, platform::Canvas& canvas, const DocumentEdit& edit);
    static void Moved(Line& l, std::int64_t pos, std::int64_t above)
    {
        l.first = static_cast<int>(l.first + pos);
        l.last = static_cast<int>(l.last + pos);
        l.reach = static_cast<int>(l.reach + pos);
        l.above += above;
    }
    // The pending move starts at line `from` from now on.
    void MoveShiftTo(std::size_t from) const;

    // Metrics key.
    const platform::Canvas* canvas_ = nullptr;
    std::uint64_t serial_ = 0;
    double zoom_ = 0;
    int wordSpacing_ = 0;
    std::uint64_t stylesRevision_ = 0;
    bool viewFontUsed_ = false;  // no style table: the view's own font
    FontKey viewFont_;
    std::vector<StyleMetrics> metrics_;

    // Lines key.
    bool linesBuilt_ = false;
    int x0_ = 0;
    int limit_ = 0;
    std::uint64_t revision_ = 0;
    int length_ = 0;  // the text's length at that revision
    mutable GapBuffer<std::vector<Line>> lines_;
    // Lines from shiftFrom_ on lack this move of their positions and tops.
    mutable std::size_t shiftFrom_ = 0;
    mutable std::int64_t shiftPos_ = 0;
    mutable std::int64_t shiftAbove_ = 0;
    std::vector<Line> fresh_;  // the lines a refit fits again
    int rebuilds_ = 0;
    int refits_ = 0;
    std::size_t lastRefitLines_ = 0;
};
