/*
 * Sets out a picture, two lines of text and one button by pixel coordinates in a window of fixed
 * size, without a layout. The constructor makes all the children, and the window is placed over
 * its owner each time it is shown.
 */
#include "app/AboutDialog.h"

#include "app/BuildInfo.h"
#include "app/Pictures.h"
#include "desktop/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TdlgInfo::TdlgInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgInfo"));
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(274, 331);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(206, 225, 247));
    setPalette(pal);
    setAutoFillBackground(true);

    QFont textFont(QStringLiteral("Arial"));
    textFont.setPixelSize(19);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(pictures::AboutBox());
    Image1->setGeometry(120, 32, 32, 32);

    auto makeLabel = [&](const char* name, const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(textFont);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(lp);
        l->move(40, top);
        // Sizes the label to its text, so it has to come after setFont: measured earlier, the
        // 19-pixel text could be cut off.
        l->adjustSize();
        return l;
    };
    Label1 = makeLabel("Label1", QStringLiteral("QOR"), 104);
    Label2 = makeLabel("Label2", QString::fromLatin1(kProgramVersion) + QStringLiteral("    ") + QString::fromLatin1(kBuildDate),
                       152);

    BoutOk = new QPushButton(QStringLiteral("OK"), this);
    BoutOk->setObjectName(QStringLiteral("BoutOk"));
    // Centred by integer division: (274 - 75) / 2 gives 99, leaving 100 pixels on the right. The
    // 274 repeats the width given to setFixedSize, so change both together.
    BoutOk->setGeometry((274 - 75) / 2, 280, 75, 27);
    BoutOk->setDefault(true);
    BoutOk->setAutoDefault(true);
    connect(BoutOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TdlgInfo::showEvent(QShowEvent* event)
{
    // Qt sends this event just before the window appears, so the user doesn't see it jump.
    platform::CentreOnOwner(*this);
    QDialog::showEvent(event);
}
