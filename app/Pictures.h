// The pictures of the picture buttons and of the about box, drawn at start-up.
#pragma once

#include <QPixmap>

namespace pictures {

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
