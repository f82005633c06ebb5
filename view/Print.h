// The printed page: one portrait page with a header line (the date and the pupil's name), the
// instruction block, then the text laid out and drawn by the view's own layout and drawing,
// at the view's zoom times the page scale, so that the view's width fills the page's width.
//
// Everything here draws on a platform::Canvas in the page's device pixels and knows nothing of
// printers: the desktop part (app/Printing) gives it a canvas measured like the printer's.
// There is no pagination: a line that does not fit whole above the page's bottom is not
// printed, nor any after it, and the page says how many lines of the text that is. The view's `printing` flag is true while the page is
// drawn, also when a step fails; nothing else of the view changes.
#pragma once

#include "platform/Canvas.h"

#include <functional>
#include <string>
#include <string_view>

class TEditeur;

// Draws the instruction block with its top at `top` and its left edge at `left`, in the
// canvas's current font, within `rightEdge` (the page width); returns the y below the block.
// The instruction window supplies it.
using InstructionPrinter = std::function<int(platform::Canvas& canvas, int rightEdge, int top, int left)>;

// The printable area of a page in device pixels, and the device's resolution (fonts given in
// points keep their point size on it).
struct PageGeometry {
    int width = 0;
    int height = 0;
    int pixelsPerInch = 0;
};

// What a printed page holds, for whoever shows it before printing.
struct PrintedPage {
    double scale = 0;        // page width / view width
    int textTop = 0;         // y of the top of the first line of the text
    int lineCount = 0;       // lines of the text as laid out on the page
    int linesBelowPage = 0;  // of those, the lines whose bottom lies below the page's height
};

// The header line: the date caption ("Le dd/mm/yyyy"), three spaces and the pupil's name, as
// it stands (an empty name leaves the three spaces). Texts here are Windows-1252 bytes, like
// the document's.
std::string PrintHeaderLine(std::string_view dateCaption, std::string_view pupilName);

// Header and text, on `canvas` that stands for the whole page. The header's margins are the
// view's unzoomed 20 pixels, scaled, whatever the scroll position, on both sides (the
// instruction's rules and lines too). The text keeps the width its lines have on the screen
// (the view's width less three times its left margin, at the zoom and scale), centred: its
// right margin equals its left one, one and a half times the view's margin. A line whose
// bottom lies below the page is not drawn at all, nor any line after it. Sets the view's
// `printing` flag for the time.
PrintedPage PrintDocument(TEditeur& view, const std::string& header, platform::Canvas& canvas,
                          const PageGeometry& page, const InstructionPrinter& printInstruction);

// The header at (x, y) in the base font at its point size on the page, an empty line, then the
// instruction block; returns the y at which the text starts.
int PrintHeader(TEditeur& view, const std::string& header, int x, int y, int pageWidth, platform::Canvas& canvas,
                int pixelsPerInch, const InstructionPrinter& printInstruction);

// The base font of the view (its own font before any text) as it prints on a device of the
// given resolution: the same point size.
platform::Font PrintFont(const TEditeur& view, int pixelsPerInch);

// Lines separated by CR LF (the text after the last CR LF is a line too, also when empty),
// each drawn from x = left in the canvas's current font and wrapped before wrapAt: a piece
// that does not fit ends after its last space; a word that alone is wider than the room is
// broken after its last character that fits, so every character is printed and the wrapping
// always ends. With h the font's height, a wrapped piece moves y down by h * 5 / 4 and a line's
// last piece by h. Returns the y below the last line.
int PrintWrappedText(platform::Canvas& canvas, std::string_view text, int left, int wrapAt, int top);

// The instruction block of a page: "Consigne" with a rule beside it, the instruction's lines
// (already in their written form) wrapped 20 pixels before rightEdge, and a rule under them;
// returns the y below the block. Draws in the canvas's current font.
int PrintInstructionBlock(platform::Canvas& canvas, int rightEdge, int top, int left, std::string_view writtenText);

// An instruction printer that prints writtenText as the instruction block above.
InstructionPrinter InstructionBlockPrinter(std::string writtenText);

// The French sentence that says how many lines of the text do not fit on the page.
std::string LinesBelowPageText(int linesBelowPage);
