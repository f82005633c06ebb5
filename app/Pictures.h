// The pictures of the picture buttons and of the about box, and the picture buttons of the
// windows' bars: a button shows its picture at the picture's own size and never takes the
// keyboard's focus, which stays in the text. A button's picture is drawn when the button is
// first drawn, not when it is made: a bar's hidden buttons draw nothing (nor load the faces
// their letters use) at start-up.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class QToolButton;
class QWidget;

namespace pictures {

// A transparent square of size pixels, for a picture to be drawn on.
QPixmap Blank(int size);

// The size of the bars' pictures below (but the about box's).
constexpr int kSize = 20;

QPixmap Cut();            // a red cut mark between two letters
QPixmap RemoveCut();      // the cut mark crossed out
QPixmap ZoomIn();         // a magnifier with "+"
QPixmap ZoomOut();        // a magnifier with "-"
QPixmap LineSpacingUp();  // lines moving apart
QPixmap LineSpacingDown();
QPixmap WordSpacingUp();  // words moving apart
QPixmap WordSpacingDown();
QPixmap Instruction();    // a sheet with a speech bubble
QPixmap SaveSituation();  // a diskette
QPixmap RestoreSituation();  // an open folder with an arrow
QPixmap AboutBox();       // an open book, 32 x 32 in 16 colours

}  // namespace pictures

// A picture button named name (its object name), with hint as its tool tip, at geometry in
// parent, showing the picture that draw gives (size x size pixels), drawn once, when first
// shown.
QToolButton* PictureButton(QWidget* parent, const char* name, QPixmap (*draw)(), int size, const QString& hint, QRect geometry);
