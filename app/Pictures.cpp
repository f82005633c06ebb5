// The pictures of the bars' buttons and of the about box, drawn with QPainter, and the
// picture buttons that show them.
#include "app/Pictures.h"

#include "desktop/StandardIcons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace pictures {

// A new QPixmap of a given size starts with undefined pixels, so the transparent fill must come
// before anything is drawn; what a picture leaves unpainted then shows the button behind it.
QPixmap Blank(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

namespace {

// Leaves the painter with antialiasing on and the black pen of width 2. ZoomIn relies on that
// state: its upright stroke uses the same pen and crosses the bar drawn here at the lens's centre,
// (8, 8).
void Magnifier(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 13), QPointF(18, 18));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
}

// The middle line stays at y = 10 and the others lie gap + 1 away: gap 5 gives 4, 10 and 16, gap 2
// gives 7, 10 and 13. They end at x = 12, which leaves the right side to VerticalArrows.
void Lines(QPainter& p, int gap)
{
    p.setPen(QPen(Qt::black, 2));
    const int top = 10 - gap - 1;
    p.drawLine(2, top, 12, top);
    p.drawLine(2, 10, 12, 10);
    p.drawLine(2, 10 + gap + 1, 12, 10 + gap + 1);
}

// "up" and "down" tell where an arrowhead sits, not where it points: when apart is false the upper
// one points down, its tip at y = 6, and the lower one points up, its tip at y = 14.
void VerticalArrows(QPainter& p, bool apart)
{
    p.setPen(QPen(QColor(0, 0, 200), 1));
    p.setBrush(QColor(0, 0, 200));
    QPolygon up, down;
    if (apart) {
        up << QPoint(16, 1) << QPoint(19, 5) << QPoint(13, 5);
        down << QPoint(16, 19) << QPoint(19, 15) << QPoint(13, 15);
    } else {
        up << QPoint(16, 6) << QPoint(19, 2) << QPoint(13, 2);
        down << QPoint(16, 14) << QPoint(19, 18) << QPoint(13, 18);
    }
    p.drawPolygon(up);
    p.drawPolygon(down);
}

void Words(QPainter& p, int gap, bool apart)
{
    p.setBrush(Qt::black);
    // Without a pen each rectangle fills exactly w x 5 pixels; an outline would eat into the gap.
    p.setPen(Qt::NoPen);
    // One pixel stays free at either edge. Gap 8 gives w = 5, columns 1-5 and 14-18 with 8
    // between; gap 3 gives w = 7 and, as the division rounds down, 4 between.
    const int w = (kSize - gap) / 2 - 1;
    p.drawRect(1, 7, w, 5);
    p.drawRect(kSize - 1 - w, 7, w, 5);
    p.setPen(QPen(QColor(0, 0, 200), 1));
    p.setBrush(QColor(0, 0, 200));
    QPolygon left, right;
    const int c = kSize / 2;
    if (apart) {
        left << QPoint(1, 16) << QPoint(5, 13) << QPoint(5, 19);
        right << QPoint(kSize - 2, 16) << QPoint(kSize - 6, 13) << QPoint(kSize - 6, 19);
    } else {
        left << QPoint(c - 1, 16) << QPoint(c - 5, 13) << QPoint(c - 5, 19);
        right << QPoint(c + 1, 16) << QPoint(c + 5, 13) << QPoint(c + 5, 19);
    }
    p.drawPolygon(left);
    p.drawPolygon(right);
}

void Letters(QPainter& p)
{
    QFont f(QStringLiteral("Arial"));
    // A size in pixels keeps the letters within their 9-pixel cells whatever the screen's
    // resolution.
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, 9, 16), Qt::AlignCenter, QStringLiteral("a"));
    p.drawText(QRect(11, 2, 9, 16), Qt::AlignCenter, QStringLiteral("b"));
    p.fillRect(QRect(9, 2, 2, 16), QColor(220, 0, 0));
}

}  // namespace

QPixmap Cut()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Letters(p);
    return pm;
}

QPixmap RemoveCut()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Letters(p);
    // Set after Letters, for the slanting strokes of the cross, which must be drawn last to lie
    // over the letters and the mark.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 3, 17, 17);
    p.drawLine(17, 3, 3, 17);
    return pm;
}

QPixmap ZoomIn()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Magnifier(p);
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
    return pm;
}

QPixmap ZoomOut()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Magnifier(p);
    return pm;
}

QPixmap LineSpacingUp()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Lines(p, 5);
    VerticalArrows(p, true);
    return pm;
}

QPixmap LineSpacingDown()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Lines(p, 2);
    VerticalArrows(p, false);
    return pm;
}

QPixmap WordSpacingUp()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Words(p, 8, true);
    return pm;
}

QPixmap WordSpacingDown()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    Words(p, 3, false);
    return pm;
}

QPixmap Instruction()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The half-pixel corner centres the 1-pixel outline on whole pixels, so antialiasing does not
    // blur it.
    p.drawRect(QRectF(2.5, 1.5, 11, 16));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int y = 5; y <= 14; y += 3) p.drawLine(4, y, 11, y);
    QPainterPath bubble;
    bubble.addEllipse(QRectF(10, 9, 9, 7));
    bubble.moveTo(12, 15);
    bubble.lineTo(10, 19);
    bubble.lineTo(15, 15.5);
    p.setPen(QPen(QColor(0, 90, 170), 1));
    p.setBrush(QColor(255, 240, 150));
    // simplified() merges the ellipse and its tail into one outline; otherwise the edges where
    // they overlap would show inside the bubble.
    p.drawPath(bubble.simplified());
    return pm;
}

QPixmap SaveSituation()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(2, 2, 16, 16);
    p.setBrush(Qt::white);
    p.drawRect(5, 2, 10, 6);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(5, 11, 10, 7);
    p.fillRect(QRect(11, 3, 2, 4), QColor(40, 70, 160));
    return pm;
}

QPixmap RestoreSituation()
{
    QPixmap pm = Blank(kSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(250, 210, 90));
    QPolygonF folder;
    folder << QPointF(1.5, 5.5) << QPointF(7.5, 5.5) << QPointF(9.5, 7.5) << QPointF(17.5, 7.5)
           << QPointF(17.5, 17.5) << QPointF(1.5, 17.5);
    p.drawPolygon(folder);
    p.setPen(QPen(QColor(0, 130, 0), 2));
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the arc starts at
    // (14, 12.5), under the arrowhead drawn next, and ends at the bottom.
    p.drawArc(QRectF(6, 9, 8, 7), 0, 270 * 16);
    p.setBrush(QColor(0, 130, 0));
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(14, 9) << QPointF(17, 13) << QPointF(11, 13);
    p.drawPolygon(head);
    return pm;
}

QPixmap AboutBox()
{
    // Drawn without antialiasing in a few of the 16 classic colours.
    QPixmap pm = Blank(32);
    QPainter p(&pm);
    const QColor navy(0, 0, 128), white(255, 255, 255), red(255, 0, 0), gray(128, 128, 128);
    p.setPen(navy);
    p.setBrush(white);
    QPolygon left, right;
    left << QPoint(2, 8) << QPoint(15, 10) << QPoint(15, 28) << QPoint(2, 26);
    right << QPoint(16, 10) << QPoint(29, 8) << QPoint(29, 26) << QPoint(16, 28);
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(gray);
    // Four lines a page, at y = 14, 17, 20 and 23, each falling 2 pixels towards the spine like
    // the pages' edges.
    for (int y = 14; y <= 24; y += 3) {
        p.drawLine(4, y - 1, 13, y + 1);
        p.drawLine(18, y + 1, 27, y - 1);
    }
    p.setPen(red);
    p.setBrush(red);
    p.drawRect(14, 2, 3, 7);
    return pm;
}

}  // namespace pictures

QToolButton* PictureButton(QWidget* parent, const char* name, QPixmap (*draw)(), int size, const QString& hint, QRect geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The lambda keeps its own copy of the function pointer, since it runs after this function has
    // returned. The size given must be that of the pixmap draw makes, kSize or 32 for the about
    // box.
    b->setIcon(platform::LateIcon([draw] { return QIcon(draw()); }, QSize(size, size)));
    b->setIconSize(QSize(size, size));
    b->setToolTip(hint);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
