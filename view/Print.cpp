// The printed page, drawn through the view's layout and drawing on a canvas of the page's
// device pixels (see view/Print.h). Reads the view and raises its `printing` flag; changes
// nothing else of it.
#include "view/Print.h"

#include "view/Editor.h"

#include <algorithm>
#include <cstdlib>

using platform::BrushStyle;
using platform::Canvas;
using platform::PenStyle;
using platform::Rect;

namespace {

// The header's margins: the view's default 20-pixel margins, scaled but never zoomed.
constexpr int kHeaderMargin = 20;
// Room kept free between the instruction's lines and rules and the page's right edge.
constexpr int kInstructionRightGap = 20;
constexpr std::string_view kInstructionTitle = "Consigne";

// `printing` is true while the page is drawn, also when drawing fails half-way.
class PrintingFlag {
public:
    explicit PrintingFlag(TEditeur& view) : view_(view) { view_.SetPrinting(true); }
    ~PrintingFlag() { view_.SetPrinting(false); }
    PrintingFlag(const PrintingFlag&) = delete;
    PrintingFlag& operator=(const PrintingFlag&) = delete;

private:
    TEditeur& view_;
};

int FontHeight(const Canvas& canvas) { return std::abs(canvas.GetFont().height); }

// The length of the first piece of `rest` to print on a line of `room` pixels, when the whole
// of it does not fit: up to and with its last space among the characters that fit, or, when
// those hold no space but at their start, all the characters that fit (at least one).
std::size_t PieceLength(Canvas& canvas, std::string_view rest, int room)
{
    std::size_t fits = 0;
    int width = 0;
    while (fits < rest.size()) {
        width += canvas.TextWidth(rest.substr(fits, 1));
        if (width > room) break;
        ++fits;
    }
    const std::size_t space = rest.substr(0, fits).find_last_of(' ');
    if (space != std::string_view::npos && space > 0) return space + 1;
    return std::max<std::size_t>(fits, 1);
}

int PrintWrappedLine(Canvas& canvas, std::string_view line, int left, int wrapAt, int y)
{
    const int h = FontHeight(canvas);
    const int room = wrapAt - left;
    std::string_view rest = line;
    // A last character that is wider than the room by itself is the line's last piece.
    while (rest.size() > 1 && canvas.TextWidth(rest) > room) {
        const std::size_t n = PieceLength(canvas, rest, room);
        canvas.TextOut(left, y, rest.substr(0, n));
        y += h * 5 / 4;
        rest.remove_prefix(n);
    }
    canvas.TextOut(left, y, rest);
    return y + h;
}

// The page below a line that does not fit whole: drawing that begins at or below `cut` is
// left out, so that no sliver of a line shows at the page's bottom. Measuring goes to the
// page's canvas.
class CutPageCanvas final : public Canvas {
public:
    CutPageCanvas(Canvas& page, int cut) : page_(page), cut_(cut) { font_ = page.GetFont(); }

    int TextWidth(std::string_view s) override { return Page().TextWidth(s); }
    int TextHeight(std::string_view s) override { return Page().TextHeight(s); }
    void TextOut(int x, int y, std::string_view s) override
    {
        if (y < cut_) Page().TextOut(x, y, s);
    }
    void FillRect(const Rect& r) override
    {
        if (r.top < cut_) Page().FillRect(r);
    }
    void Rectangle(const Rect& r) override
    {
        if (r.top < cut_) Page().Rectangle(r);
    }
    void LineTo(int x, int y) override
    {
        if (std::min(penPos_.y, y) < cut_) {
            Canvas& page = Page();
            page.MoveTo(penPos_.x, penPos_.y);
            page.LineTo(x, y);
        }
        penPos_ = {x, y};
    }
    void CopyRect(const Rect& dest, const platform::Bitmap& bitmap, const Rect& src) override
    {
        if (dest.top < cut_) Page().CopyRect(dest, bitmap, src);
    }

private:
    Canvas& Page()
    {
        page_.SetFont(font_);
        page_.pen = pen;
        page_.brush = brush;
        page_.copyMode = copyMode;
        return page_;
    }
    Canvas& page_;
    int cut_;
};

}  // namespace

std::string PrintHeaderLine(std::string_view dateCaption, std::string_view pupilName)
{
    std::string line(dateCaption);
    line += "   ";
    line += pupilName;
    return line;
}

platform::Font PrintFont(const TEditeur& view, int pixelsPerInch)
{
    platform::Font f = view.BaseFont() ? *view.BaseFont() : view.ViewFont();
    if (pixelsPerInch <= 0) pixelsPerInch = platform::PixelsPerInch();
    f.height = -platform::MulDiv(f.Size(), pixelsPerInch, 72);
    return f;
}

int PrintWrappedText(Canvas& canvas, std::string_view text, int left, int wrapAt, int top)
{
    int y = top;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        y = PrintWrappedLine(canvas, text.substr(0, end), left, wrapAt, y);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return y;
}

int PrintInstructionBlock(Canvas& canvas, int rightEdge, int top, int left, std::string_view writtenText)
{
    const int h = FontHeight(canvas);
    const int right = rightEdge - kInstructionRightGap;
    canvas.brush.style = BrushStyle::Clear;
    // A rule of one device pixel all but disappears on a printed page; it follows the font.
    canvas.pen = {canvas.GetFont().color, PenStyle::Solid, std::max(1, h / 16)};

    canvas.TextOut(left, top, kInstructionTitle);
    const int middle = top + canvas.TextHeight(kInstructionTitle) / 2;
    canvas.MoveTo(left + canvas.TextWidth(kInstructionTitle) + 15, middle);
    canvas.LineTo(right, middle);

    int y = top + h * 4 / 3;
    y = PrintWrappedText(canvas, writtenText, left, right, y);
    y += h * 4 / 3;
    canvas.MoveTo(left, y);
    canvas.LineTo(right, y);
    return y + h * 4 / 3;
}

InstructionPrinter InstructionBlockPrinter(std::string writtenText)
{
    return [text = std::move(writtenText)](Canvas& canvas, int rightEdge, int top, int left) {
        return PrintInstructionBlock(canvas, rightEdge, top, left, text);
    };
}

int PrintHeader(TEditeur& view, const std::string& header, int x, int y, int pageWidth, Canvas& canvas,
                int pixelsPerInch, const InstructionPrinter& printInstruction)
{
    canvas.SetFont(PrintFont(view, pixelsPerInch));
    canvas.brush.style = BrushStyle::Clear;
    canvas.TextOut(x, y, header);
    y += 2 * FontHeight(canvas);
    // The instruction keeps its 20 pixels free before the right edge it is given: that edge
    // is placed so that the block's right margin equals its left one, x.
    const int rightEdge = pageWidth - x + kInstructionRightGap;
    return printInstruction ? printInstruction(canvas, rightEdge, y, x) : y;
}

PrintedPage PrintDocument(TEditeur& view, const std::string& header, Canvas& canvas, const PageGeometry& page,
                          const InstructionPrinter& printInstruction)
{
    PrintingFlag flag(view);
    PrintedPage printed;
    // A view that has no width yet prints at the page's own scale.
    const int viewWidth = view.Host().ClientSize().width;
    printed.scale = viewWidth > 0 ? static_cast<double>(page.width) / viewWidth : 1.0;
    const double z = view.zoom() * printed.scale;
    const int margin = platform::RoundHalfEven(printed.scale * view.zoom() * view.leftMargin());
    const int headerMargin = platform::RoundHalfEven(kHeaderMargin * printed.scale);

    printed.textTop =
        PrintHeader(view, header, headerMargin, headerMargin, page.width, canvas, page.pixelsPerInch, printInstruction);
    // The view's walk fills a line from its left margin up to the limit it is given, which on
    // the screen leaves twice the margin at the right. The page keeps the screen's line
    // width, so that lines break as on the screen, and centres it: both margins are equal.
    const int lineWidth = page.width - 3 * margin;
    const int left = (page.width - lineWidth) / 2;
    const int limit = left + lineWidth;
    // The lines as DrawText lays them out: those whose bottom lies below the page are not
    // printed, from the first of them on (nothing of them shows).
    long long cut = -1;
    if (view.Length() > 0) {
        int s = 1;
        long long y = printed.textTop;
        do {
            const LineFit fit = view.FitLine(s, left, limit, z, canvas);
            ++printed.lineCount;
            if (y + fit.height > page.height) {
                ++printed.linesBelowPage;
                if (cut < 0) cut = y;
            }
            y += fit.height + view.lineSpacing();
            s = fit.last + 1 + (view.Ch(fit.last + 1) == CR ? 1 : 0);
        } while (view.HasLineToDraw(s));
    }
    if (cut < 0) {
        view.DrawText({left, printed.textTop}, limit, z, canvas);
    } else {
        CutPageCanvas cutPage(canvas, static_cast<int>(std::max<long long>(cut, printed.textTop)));
        view.DrawText({left, printed.textTop}, limit, z, cutPage);
    }
    return printed;
}

std::string LinesBelowPageText(int linesBelowPage)
{
    if (linesBelowPage <= 0) return "Tout le texte tient sur la page.";
    if (linesBelowPage == 1) return "1 ligne du texte ne tient pas sur la page : elle ne sera pas imprimée.";
    return std::to_string(linesBelowPage) +
           " lignes du texte ne tiennent pas sur la page : elles ne seront pas imprimées.";
}
