// The reading view as a person sees it: the real widget with the desktop's canvas and fonts,
// a styled text at zoom 1.2^3 with word spacing 4, line spacing 10, guides, a selection and
// the caret. The pixels are checked where measuring and drawing must agree: highlights and
// underlines start and end exactly at the glyph boxes that the layout computes.
//
// With QOR_SCREENSHOT set to a file name the picture is also saved there
// (tools/screenshot-view.sh runs this under Xvfb and takes a screenshot of the screen); with
// QOR_SYLLABLES_SCREENSHOT and QOR_SOUNDS_SCREENSHOT, the pictures of a text whose letters
// are coloured by syllables, then by sounds.
#include "ProgramSet.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"
#include "PlaceState.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr platform::Color kYellow = platform::MakeColor(255, 230, 0);
constexpr platform::Color kRed = platform::MakeColor(220, 0, 0);
constexpr platform::Color kBlue = platform::MakeColor(0, 90, 255);
constexpr platform::Color kGreen = platform::MakeColor(0, 200, 90);

QRgb Rgb(platform::Color c) { return qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)); }

struct Screenshot : ::testing::Test {
    Screenshot()
    {
        window.resize(950, 560);
        scrollBar = new QScrollBar(Qt::Vertical, &window);
        scrollBar->setRange(0, 100);
        scrollBar->hide();
        platform::Font font;
        font.name = "Arial";
        font.height = -29;
        font.color = platform::clBlack;
        widget = new EditorWidget(&window, scrollBar, [font] { return font; });
        widget->setGeometry(0, 0, 950, 560);
        view = &widget->CreateView(program.Services());
        QObject::connect(scrollBar, &QScrollBar::valueChanged, [this](int p) { view->ScrollTo(p); });
    }

    int AddStyle(const char* face, int height, platform::Color color, bool highlight, bool underline, bool frame)
    {
        StyleEntry e = view->styles()[0];
        e.font.name = face;
        e.font.height = height;
        e.color = color;
        e.highlight = highlight;
        e.underline = underline;
        e.frame = frame;
        Readopt([&](StoredView& s) { s.styles.push_back(e); });
        return static_cast<int>(view->styles().size()) - 1;
    }
    // Gives the characters of the first occurrence of `words` style s; returns its range.
    std::pair<int, int> Mark(const std::string& words, int s)
    {
        const int first = static_cast<int>(view->text().find(words)) + 1;
        const int last = first + static_cast<int>(words.size()) - 1;
        Readopt([&](StoredView& stored) {
            for (int k = std::max(first, 1); k <= std::min<int>(last, static_cast<int>(stored.text.size())); ++k)
                stored.charStyles[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(s);
        });
        return {first, last};
    }
    // The document changed as `change` says, the caret and the selection kept as they stand.
    template <typename Change>
    void Readopt(Change change)
    {
        const Selection kept = view->selection();
        AdoptChanged(*view, change);
        view->PlaceSelection(kept);
    }
    void SaveScreen(const char* variable)
    {
        if (const char* path = std::getenv(variable)) {
            // What the screen shows (the X server's picture under Xvfb), else the widget's own.
            QPixmap shot = window.screen()->grabWindow(0);
            if (shot.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen")) shot = widget->grab();
            shot.save(QString::fromLocal8Bit(path));
        }
    }
    QImage Shoot()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        widget->Invalidate();
        QApplication::processEvents();
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Columns of row y between x0 and x1 whose pixel has colour c.
    static std::vector<int> ColumnsOf(const QImage& image, int y, int x0, int x1, QRgb c)
    {
        std::vector<int> out;
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) out.push_back(x);
        }
        return out;
    }

    ProgramSet program;
    QWidget window;
    QScrollBar* scrollBar = nullptr;
    EditorWidget* widget = nullptr;
    TEditeur* view = nullptr;
};

TEST_F(Screenshot, BackgroundsLinesAndFramesSitOnTheGlyphs)
{
    // "\xE8" and "\xEA" are è and ê in Windows-1252.
    view->SetText(
        "Le petit chat de la voisine dort au soleil, pr\xE8s de la fen\xEAtre ouverte. "
        "Pourquoi les feuilles tombent-elles en automne ? L'\xE9l\xE8ve lit lentement : chaque mot compte, "
        "chaque phrase aussi.\rNous avons cueilli des pommes, des poires et des prunes.\r");
    const int highlighted = AddStyle("Arial", -29, kYellow, true, false, false);
    const int underlined = AddStyle("Liberation Serif", -29, kRed, false, true, false);
    const int framed = AddStyle("Arial", -29, kBlue, false, false, true);
    const int both = AddStyle("Liberation Serif", -36, kGreen, true, true, false);
    const auto [hlFirst, hlLast] = Mark("petit chat", highlighted);
    const auto [ulFirst, ulLast] = Mark("de la voisine", underlined);
    Mark("les feuilles tombent-elles en automne", framed);  // crosses a line end at this zoom
    Mark("cueilli des pommes", both);
    view->SetZoom(std::pow(1.2, 3));
    PlaceSettingsField(*view, &ViewSettings::lineSpacing, 10);
    view->SetWordSpacing(4);
    view->SetGuidesVisible(true);
    PlaceSelectionField(*view, &Selection::selStart, static_cast<int>(view->text().find("phrase")) + 1);
    PlaceSelectionField(*view, &Selection::selLength, 6);
    PlaceSelectionField(*view, &Selection::caret, static_cast<int>(view->text().find("prunes")) + 3);

    const QImage image = Shoot();
    SaveScreen("QOR_SCREENSHOT");

    // The highlight stops at every space and covers exactly each word's advances.
    ASSERT_EQ(view->CharRect(hlFirst).top, view->CharRect(hlLast).top) << "one line";
    const platform::Rect petit = view->RangeRect(hlFirst, hlFirst + 4);
    const platform::Rect chat = view->RangeRect(hlLast - 3, hlLast);
    view->SetCharFont(view->ViewCanvas(), hlFirst, view->zoom());
    const int cell = view->ViewCanvas().TextHeight("I");
    const int row = petit.bottom - cell + 1;  // the run's top row: above the glyphs
    EXPECT_EQ(ColumnsOf(image, row, petit.left - 3, petit.right + 3, Rgb(kYellow)).front(), petit.left);
    EXPECT_EQ(ColumnsOf(image, row, petit.left - 3, petit.right + 3, Rgb(kYellow)).back(), petit.right - 1);
    EXPECT_EQ(ColumnsOf(image, row, chat.left - 3, chat.right + 3, Rgb(kYellow)).front(), chat.left);
    EXPECT_EQ(ColumnsOf(image, row, chat.left - 3, chat.right + 3, Rgb(kYellow)).back(), chat.right - 1);
    EXPECT_TRUE(ColumnsOf(image, row, petit.right, chat.left, Rgb(kYellow)).empty()) << "the gap keeps the background";

    // The underline is two pixels high, two pixels above the line's bottom, and spans the run.
    const platform::Rect ul = view->RangeRect(ulFirst, ulLast);
    ASSERT_EQ(view->CharRect(ulFirst).top, view->CharRect(ulLast).top);
    for (int y : {ul.bottom - 3, ul.bottom - 2}) {
        const auto cols = ColumnsOf(image, y, ul.left - 3, ul.right + 3, Rgb(kRed));
        ASSERT_FALSE(cols.empty()) << "row " << y;
        EXPECT_EQ(cols.front(), ul.left) << "row " << y;
        EXPECT_EQ(cols.back(), ul.right - 1) << "row " << y;
        EXPECT_EQ(static_cast<int>(cols.size()), ul.right - ul.left) << "row " << y;
    }
    EXPECT_TRUE(ColumnsOf(image, ul.bottom - 1, ul.left, ul.right, Rgb(kRed)).empty());
    EXPECT_TRUE(ColumnsOf(image, ul.bottom - 4, ul.left, ul.right, Rgb(kRed)).empty());
}

// Pixels of exactly colour c inside box (glyph cores are drawn in the letter's colour).
int PixelsOf(const QImage& image, const platform::Rect& box, platform::Color c)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (Rgb(c) & 0xFFFFFF)) ++n;
    return n;
}

TEST_F(Screenshot, ColouredLettersTakeTheirColoursAndKeepHighlightsAndUnderlines)
{
    // "\xE9" is é in Windows-1252.
    view->SetText("Le chocolat de maman est d\xE9licieux.\rLes enfants du village aiment le caramel.\r"
                  "Un kangourou saute dans le jardin.\r");
    const int c = static_cast<int>(view->text().find("chocolat")) + 1;
    view->ApplyHighlight(c, c + 7, kYellow);
    const int first = static_cast<int>(view->text().find("caramel")) + 1;
    view->ApplyUnderline(first, first + 6, kGreen);
    const int m = static_cast<int>(view->text().find("maman")) + 1;
    constexpr platform::Color kViolet = platform::MakeColor(128, 0, 255);
    view->ApplyFrame(m, m + 4, kViolet);
    view->SetZoom(std::pow(1.2, 2));
    PlaceSettingsField(*view, &ViewSettings::lineSpacing, 10);
    LetterColouring how;
    how.kind = LetterColouring::WrittenSyllables;
    how.colours = {kRed, kBlue};
    view->ColourLetters(1, view->Length(), how);
    PlaceSelectionField(*view, &Selection::caret, 1);

    QImage image = Shoot();
    SaveScreen("QOR_SYLLABLES_SCREENSHOT");

    // "cho-co-lat": red, blue, red letters on the yellow highlight, which fills each box's
    // top row as before.
    const platform::Rect cho = view->RangeRect(c, c + 2), co = view->RangeRect(c + 3, c + 4), lat = view->RangeRect(c + 5, c + 7);
    struct Run {
        platform::Rect box;
        platform::Color colour, other;
        const char* what;
    };
    for (const Run& run : {Run{cho, kRed, kBlue, "cho"}, Run{co, kBlue, kRed, "co"}, Run{lat, kRed, kBlue, "lat"}}) {
        EXPECT_GT(PixelsOf(image, run.box, run.colour), 20) << run.what;
        EXPECT_EQ(PixelsOf(image, run.box, run.other), 0) << run.what;
        EXPECT_EQ(static_cast<int>(ColumnsOf(image, run.box.top, run.box.left, run.box.right, Rgb(kYellow)).size()),
                  run.box.right - run.box.left)
            << run.what << ": the highlight stays";
    }
    // The underlined "caramel" keeps its green underline under all its letters.
    const platform::Rect caramel = view->RangeRect(first, first + 6);
    for (int y : {caramel.bottom - 3, caramel.bottom - 2})
        EXPECT_EQ(static_cast<int>(ColumnsOf(image, y, caramel.left, caramel.right, Rgb(kGreen)).size()),
                  caramel.right - caramel.left)
            << "row " << y;

    // The frame round "ma-man" stays one frame: its sides at both ends, none between the
    // syllables, its top and bottom all along.
    const platform::Rect maman = view->RangeRect(m, m + 4);
    const std::vector<int> sides = ColumnsOf(image, (maman.top + maman.bottom) / 2, maman.left - 3, maman.right + 3, Rgb(kViolet));
    ASSERT_FALSE(sides.empty());
    EXPECT_LE(sides.front(), maman.left + 2);
    EXPECT_GE(sides.back(), maman.right - 3);
    for (int col : sides) EXPECT_TRUE(col <= maman.left + 2 || col >= maman.right - 3) << "a side inside the frame at " << col;
    const platform::Rect ma = view->RangeRect(m, m + 1);
    EXPECT_GE(static_cast<int>(ColumnsOf(image, maman.bottom - 2, ma.right - 3, ma.right + 3, Rgb(kViolet)).size()), 6)
        << "the bottom runs on between ma and man";

    // Undone, then the sounds with the silent letters greyed: the "ch" of "chocolat" and the
    // "ou" of "kangourou" in their colours, its final t grey, the other letters as they were.
    view->Undo();
    const auto palette = DefaultSoundColours();
    LetterColouring sounds;
    sounds.kind = LetterColouring::Sounds;
    sounds.greySilent = true;
    sounds.grey = kSilentGrey;
    sounds.colours.assign(palette.begin(), palette.end());
    view->ColourLetters(1, view->Length(), sounds);
    image = Shoot();
    SaveScreen("QOR_SOUNDS_SCREENSHOT");
    const platform::Color ch = palette[static_cast<std::size_t>(syllables::Sound::CH) - 1];
    const platform::Color ou = palette[static_cast<std::size_t>(syllables::Sound::OU) - 1];
    EXPECT_GT(PixelsOf(image, view->RangeRect(c, c + 1), ch), 20);
    EXPECT_EQ(PixelsOf(image, view->RangeRect(c, c + 1), kRed), 0);
    EXPECT_GT(PixelsOf(image, view->RangeRect(c + 3, c + 4), platform::clBlack), 20) << "co stays black";
    EXPECT_EQ(PixelsOf(image, view->RangeRect(c + 3, c + 4), kBlue), 0) << "co stays black";
    EXPECT_GT(PixelsOf(image, view->RangeRect(c + 7, c + 7), kSilentGrey), 10) << "the silent t";
    const int k = static_cast<int>(view->text().find("kangourou")) + 1;
    EXPECT_GT(PixelsOf(image, view->RangeRect(k + 4, k + 5), ou), 20);
    EXPECT_GT(PixelsOf(image, view->RangeRect(k + 7, k + 8), ou), 20);
    EXPECT_EQ(static_cast<int>(ColumnsOf(image, cho.top, cho.left, cho.right, Rgb(kYellow)).size()), cho.right - cho.left);
}

}  // namespace
