/*
 * Builds the prompt, shows it modally and gives back the text entered. Ask drives it: it places
 * the window, fills the edit box and then blocks in exec until a button or key closes it.
 * showEvent runs inside exec, after the text is set, so its selection covers the new word. Qt
 * holds the text as Unicode, so it is converted on the way in and again on the way out.
 */
#include "app/VocalChangeDialog.h"

#include "desktop/StandardIcons.h"
#include "platform/Win1252.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The prompt has no border of its own; a thin line keeps it apart from the text under it.
class PromptEdge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 267 by
        // 105 fills the 268 by 106 prompt; without the adjustment the right and bottom lines would
        // be clipped.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

Tdlgmodifson::Tdlgmodifson(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dlgmodifson"));
    setFixedSize(268, 106);
    setModal(true);

    // Created before the other children, so they stack above it and it covers none of them.
    auto* edge = new PromptEdge(this);
    edge->setGeometry(0, 0, 268, 106);
    edge->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 = new QLabel(QString::fromUtf8("Entrer la modification de la vocalisation :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 248, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 32, 248, 24);
    Label1->setBuddy(Edit1);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(platform::StandardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setGeometry(40, 68, 90, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(platform::StandardIcon(QStyle::SP_DialogCancelButton));
    BitBtn2->setGeometry(138, 68, 90, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

// The fixed size set in the constructor makes width() and height() valid before the first show.
// With an area of 1920 by 1040 at the origin and a character whose right is 1800, top 976 and
// bottom 1000, the prompt goes to x = 1920 - 268 = 1652 and y = 976 - 106 = 870.
void Tdlgmodifson::PlaceUnder(const platform::Rect& charRect)
{
    const QPoint corner(charRect.right, charRect.bottom);
    QPoint topLeft = corner;
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Summed because QRect::right() and bottom() give the last pixel inside, one less than the
        // exclusive edge needed here.
        const int areaRight = area.x() + area.width();
        const int areaBottom = area.y() + area.height();
        if (topLeft.x() + width() > areaRight) topLeft.setX(areaRight - width());
        if (topLeft.y() + height() > areaBottom) topLeft.setY(charRect.top - height());
        // Done last, so that on an area smaller than the prompt the left and top edges stay
        // visible.
        topLeft.setX(std::max(topLeft.x(), area.x()));
        topLeft.setY(std::max(topLeft.y(), area.y()));
    }
    move(topLeft);
}

void Tdlgmodifson::SetSpokenText(const std::string& win1252)
{
    Edit1->setText(QString::fromStdString(platform::Win1252ToUtf8(win1252)));
}

std::string Tdlgmodifson::SpokenText() const { return platform::Utf8ToWin1252(Edit1->text().toStdString()); }

std::optional<std::string> Tdlgmodifson::Ask(const platform::Rect& charRect, const std::string& spoken)
{
    PlaceUnder(charRect);
    SetSpokenText(spoken);
    // Cancel gives nullopt, which differs from an empty string: that is an OK on an emptied box.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return SpokenText();
}

void Tdlgmodifson::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces the word's spoken form at once; the arrows keep it for a small change.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}
