// The pictures of the picture buttons and of the about box, drawn at start-up, and the
// picture buttons of the windows' bars: a button shows its picture at the picture's own size
// and never takes the keyboard's focus, which stays in the text.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class QToolButton;
class QWidget;

namespace pictures {

// A transparent square of size pixels, for a picture to be drawn on.
QPixmap Blank(int size);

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
// parent.
QToolButton* PictureButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& hint, QRect geometry);
