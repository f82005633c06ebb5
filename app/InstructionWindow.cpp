/*
 * Runs one dialog in two modes: a modal editor for the instruction and its settings, and a
 * frameless presentation that a countdown, a click or a key other than the space bar ends. Both
 * modes work on the settings object given to the constructor: the controls write to it as they
 * change, the text when the editor is accepted. The fields displayed_, editing_ and frame_ hold
 * the mode and decide how events and bounds are treated. A presentation ends through
 * HideInstruction, which refuses while speech is running. The stored bounds describe the editor
 * with its frame and panel, and are converted for the presentation.
 */
#include "app/InstructionWindow.h"

#include "app/Pictures.h"
#include "platform/Dialogs.h"
#include "desktop/QtCanvas.h"
#include "desktop/StandardIcons.h"
#include "platform/Win1252.h"
#include "speech/InstructionForms.h"
#include "speech/SpeechLayer.h"
#include "view/Print.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMinDelay = kMinDisplayDelay;
constexpr int kMaxDelay = kMaxDisplayDelay;
constexpr int kPictureSize = 28;

// The font button's picture: a serif capital beside a sans-serif small letter.
QPixmap FontPicture()
{
    QPixmap pm = pictures::Blank(kPictureSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(24);
    serif.setBold(true);
    p.setFont(serif);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 18, kPictureSize), Qt::AlignCenter, QStringLiteral("A"));
    QFont sans(QStringLiteral("Arial"));
    sans.setPixelSize(16);
    p.setFont(sans);
    p.setPen(QColor(0, 70, 190));
    p.drawText(QRect(15, 6, 13, 22), Qt::AlignCenter, QStringLiteral("a"));
    return pm;
}

// The speaker button's picture: a loudspeaker and its sound waves.
QPixmap SpeakerPicture()
{
    QPixmap pm = pictures::Blank(kPictureSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.moveTo(3, 10);
    body.lineTo(8, 10);
    body.lineTo(15, 4);
    body.lineTo(15, 24);
    body.lineTo(8, 18);
    body.lineTo(3, 18);
    body.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1.2));
    p.setBrush(QColor(90, 90, 90));
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 90, 200), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
    // one runs from 50 degrees below to 50 above, so the wave opens to the right.
    p.drawArc(QRectF(13, 9, 8, 10), -50 * 16, 100 * 16);
    p.drawArc(QRectF(12, 5, 13, 18), -50 * 16, 100 * 16);
    return pm;
}


// The delay's spin edit: a value outside 2..60 is brought to the nearest bound and a text
// that is not a whole number counts as 2, when the text is taken (Enter, leaving the box,
// closing the window). Anything can be typed meanwhile.
class DelaySpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    // An unfit text is Intermediate, not Invalid, because Qt refuses the keystroke that makes a
    // text Invalid. With bounds of 2 and 60, the "1" on the way to "15" must be let through.
    QValidator::State validate(QString& input, int& pos) const override
    {
        (void)pos;
        bool ok = false;
        const int v = input.trimmed().toInt(&ok);
        return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Qt calls this for a text that is not yet Acceptable when the text is taken: 75 becomes 60, 0
    // becomes 2 and "abc" becomes 2.
    void fixup(QString& input) const override
    {
        bool ok = false;
        const int v = input.trimmed().toInt(&ok);
        input = QString::number(ok ? std::clamp(v, minimum(), maximum()) : minimum());
    }
};

// The memo holds Unicode text with its own line ends; the instruction is Windows-1252 with
// CR LF.
QString ToMemo(const std::string& text)
{
    // The line ends are made uniform first, so the one replacement below finds them all.
    QString s = QString::fromStdString(platform::Win1252ToUtf8(WithCrLf(text)));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string FromMemo(const QPlainTextEdit& memo)
{
    // The raw text keeps the no-break spaces, which the plain text would make spaces.
    QString s = memo.document()->toRawText();
    // Raw text marks a new paragraph with U+2029 and a line break inside one with U+2028. Both
    // must become line feeds before the conversion to the code page, which has neither.
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // A character that the code page cannot hold takes its nearest form, or "?", as a
    // pasted text does.
    return WithCrLf(platform::Utf8ToWin1252(s.toStdString()));
}

}  // namespace

// The three functions hold a reference to the layer, so the layer must outlive them and the window
// that keeps them.
InstructionSpeech SpeechLayerCalls(SpeechLayer& layer)
{
    return InstructionSpeech{
        [&layer](const std::string& text) { layer.Speak(text); },
        [&layer] { layer.StopSpeaking(); },
        [&layer] { return layer.speaking; },
    };
}

InstructionCaption::InstructionCaption(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Caption"));
    // Qt then does not clear the background before a paint, so paintEvent has to cover the whole
    // rectangle, which its gradient does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void InstructionCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The colours come from the active group whatever the window's state, so the caption looks the
    // same when the window loses the focus.
    const QColor active = palette().color(QPalette::Active, QPalette::Highlight);
    QLinearGradient fill(0, 0, width(), 0);
    fill.setColorAt(0, active.darker(115));
    fill.setColorAt(1, active.lighter(125));
    p.fillRect(rect(), fill);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Consigne"));
}

void InstructionCaption::mousePressEvent(QMouseEvent* event)
{
    // An accepted press stops here; passed on to the dialog, it would be handled as a press there
    // as well.
    event->accept();
    emit pressed();
}

// The window keeps a reference to settings, which must outlive it, and needs a timer that is not
// null. The signals are connected before LoadControls runs, so loading the controls already writes
// back to the settings.
TFconsigne::TFconsigne(InstructionSettings& settings, InstructionSpeech speech, QWidget* owner, std::unique_ptr<platform::Timer> timer)
    : QDialog(owner), Timer1(std::move(timer)), settings_(settings), speech_(std::move(speech))
{
    setObjectName(QStringLiteral("Fconsigne"));
    setWindowTitle(QStringLiteral("Consigne"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    ApplyFrameFlags();

    Caption = new InstructionCaption(this);
    Caption->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    RBFenetreconsigne = new QRadioButton(QStringLiteral("Fenêtre consigne visible"), Panel1);
    RBFenetreconsigne->setObjectName(QStringLiteral("RBFenetreconsigne"));
    RBFenetreconsigne->setGeometry(20, 2, 168, 21);
    RBConsigneorale = new QRadioButton(QStringLiteral("Consigne orale uniquement"), Panel1);
    RBConsigneorale->setObjectName(QStringLiteral("RBConsigneorale"));
    RBConsigneorale->setGeometry(20, 27, 186, 21);
    boutPolice = PictureButton(Panel1, "boutPolice", FontPicture, kPictureSize, QStringLiteral("Modifier la police de caractères"), {210, 5, 41, 41});
    chboralisation = new QCheckBox(QStringLiteral("Oralisation automatique à l'ouverture"), Panel1);
    chboralisation->setObjectName(QStringLiteral("chboralisation"));
    chboralisation->setGeometry(262, 1, 239, 21);
    SEtempo = new DelaySpinBox(Panel1);
    SEtempo->setObjectName(QStringLiteral("SEtempo"));
    SEtempo->setRange(kMinDelay, kMaxDelay);
    SEtempo->setValue(5);
    SEtempo->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    SEtempo->setGeometry(258, 27, 61, 26);
    Label1 = new QLabel(QStringLiteral("Temporisation de l'affichage "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(327, 34);
    Label1->adjustSize();
    BitBtn1 = new QPushButton(platform::StandardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(542, 10, 70, 31);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(platform::StandardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Annuler"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(618, 10, 84, 31);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BoutSon = PictureButton(Panel2, "BoutSon", SpeakerPicture, kPictureSize, QString(), {12, 0, 41, 40});

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab enters a tab character in the text instead of moving to the next control.
    Memo1->setTabChangesFocus(false);

    // Key preview and the presses that end a presentation: the memo, its page and the
    // speaker strip are the window's.
    for (QObject* o : std::initializer_list<QObject*>{Memo1, Memo1->viewport(), Panel2}) o->installEventFilter(this);

    // Both buttons run the same function, and it reads the state of one button instead of the
    // signal's argument. The two signals of one change therefore end in the same value, whichever
    // comes last.
    const auto spokenOnlyChanged = [this] { settings_.spokenOnly = RBConsigneorale->isChecked(); };
    connect(RBFenetreconsigne, &QRadioButton::toggled, this, spokenOnlyChanged);
    connect(RBConsigneorale, &QRadioButton::toggled, this, spokenOnlyChanged);
    connect(chboralisation, &QCheckBox::toggled, this, [this](bool on) { settings_.speakOnOpen = on; });
    connect(SEtempo, &QSpinBox::valueChanged, this, [this](int v) { settings_.displayDelay = v; });
    // An exception must not pass through Qt's event loop, so the handlers that do real work run
    // inside Guarded.
    connect(boutPolice, &QToolButton::clicked, this, [this] { platform::Guarded([this] { boutPoliceClick(); }); });
    connect(BoutSon, &QToolButton::clicked, this, [this] { platform::Guarded([this] { BoutSonClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Caption, &InstructionCaption::pressed, this, [this] {
        if (displayed_) platform::Guarded([this] { HideInstruction(); });
    });

    Timer1->SetInterval(kTickMs);
    Timer1->SetEnabled(false);
    Timer1->onTimer = [this] { platform::Guarded([this] { Timer1Timer(); }); };

    LoadControls();
    // A width of zero or less means that no place has been stored yet. The fixed rectangle stands
    // in when Qt reports no primary screen.
    if (settings_.instructionBounds.width <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        SetDefaultGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    } else {
        ApplyBounds();
    }
}

// The callback refers to this window, so it is removed before the members are destroyed.
TFconsigne::~TFconsigne() { Timer1->onTimer = nullptr; }

void TFconsigne::SetFrame(Frame frame)
{
    // Setting window flags hides the window and may renew its native window, so it is not done
    // when the frame stays the same.
    if (frame_ == frame) return;
    frame_ = frame;
    ApplyFrameFlags();
}

void TFconsigne::ApplyFrameFlags()
{
    // Read before the flags change, because setWindowFlags hides a visible window and it must then
    // be shown again.
    const bool visible = isVisible();
    if (frame_ == Frame::Presented) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    }
    if (visible) show();
    update();
}

void TFconsigne::LoadControls()
{
    // Qt does not let the checked button of an exclusive pair be unchecked directly. When
    // spokenOnly turns false, this call may therefore do nothing, and the next one makes the
    // change by checking the other button.
    RBConsigneorale->setChecked(settings_.spokenOnly);
    RBFenetreconsigne->setChecked(!settings_.spokenOnly);
    chboralisation->setChecked(settings_.speakOnOpen);
    // The spin edit keeps the delay within its bounds, and the setting with it.
    SEtempo->setValue(settings_.displayDelay);
    // The explicit write is needed because valueChanged is not sent when the value stays the same:
    // a stored 0 with the box already at 2 is held at 2 without a signal, and the setting would
    // keep 0.
    settings_.displayDelay = SEtempo->value();
    ApplyMemoFont();
}

void TFconsigne::ApplyMemoFont()
{
    Memo1->setFont(platform::ToQFont(settings_.instructionFont));
    QPalette pal = Memo1->palette();
    // A QFont carries no colour, so the colour of the stored font goes through the palette.
    pal.setColor(QPalette::Text, platform::ToQColor(settings_.instructionFont.color));
    Memo1->setPalette(pal);
}

// Stacks the parts from the top: border and caption when presented, then the panel unless hidden,
// then the speaker strip beside the memo in what is left. It relies on frame_ and the panel's
// state, so it has to run again after either changes.
void TFconsigne::ArrangeControls()
{
    const bool presented = frame_ == Frame::Presented;
    const int edge = presented ? kBorder : 0;
    const int inner = std::max(0, width() - 2 * edge);
    int top = edge;
    Caption->setVisible(presented);
    if (presented) {
        Caption->setGeometry(edge, edge, inner, kCaptionHeight);
        top += kCaptionHeight;
    }
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window is not yet shown, and the panel would then get no place.
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(edge, top, inner, kPanelHeight);
        top += kPanelHeight;
    }
    // In a window too low for the parts above, the rest is held at 0 instead of going negative.
    const int rest = std::max(0, height() - edge - top);
    Panel2->setGeometry(edge, top, kSpeakerStripWidth, rest);
    Memo1->setGeometry(edge + kSpeakerStripWidth, top, std::max(0, inner - kSpeakerStripWidth), rest);
    // FormResize: the speaker button stays in the middle of its strip.
    BoutSon->move(BoutSon->x(), (Panel2->height() - BoutSon->height()) / 2);
}

int TFconsigne::MinimumBoundsHeight() const
{
    // The memo shows at least one line of its font, whatever a stored block says.
    const int line = QFontMetrics(Memo1->font()).lineSpacing();
    // The height is that of the editor with frame and panel, also when the presentation asks,
    // because the stored bounds are kept in that form.
    return kFrameHeight + kPanelHeight + std::max(kMinMemoHeight, line + 12);
}

QRect TFconsigne::ClientRect(const InstructionBounds& b) const
{
    // The place is given to the window's own area, not to the window manager's frame, whose
    // size is not known before the window is shown: the same bounds then give the same place
    // at every showing, in either frame.
    const bool edited = frame_ == Frame::Edited;
    // The editor gives up kFrameHeight at the top for the window manager's title. The presentation
    // starts at the stored top and is shorter by kPanelHeight, since its panel is hidden. The
    // frame and the panel must therefore be set before this is called.
    const int height = b.height - (edited ? kFrameHeight : 0) - (Panel1->isHidden() ? kPanelHeight : 0);
    return QRect(b.left, b.top + (edited ? kFrameHeight : 0), std::max(1, b.width), std::max(1, height));
}

void TFconsigne::ApplyBounds()
{
    // A hidden window that the window manager had mapped before is placed by it anew when it
    // is shown again, wherever it was asked to be: shown from a new desktop window, it takes
    // its bounds as a window does at its first showing.
    if (!isVisible() && testAttribute(Qt::WA_WState_Created)) destroy();
    InstructionBounds& b = settings_.instructionBounds;
    // The raised height goes into the settings themselves, so a stored block that is too low is
    // corrected there as well.
    b.height = std::max(b.height, MinimumBoundsHeight());
    // The resize and move events that setGeometry sends at once must not write the bounds back
    // while they are being applied.
    placing_ = true;
    setGeometry(ClientRect(b));
    placing_ = false;
    // A call with an unchanged size brings no resize event, yet the frame or the panel may have
    // changed, so the parts are laid out here too.
    ArrangeControls();
}

void TFconsigne::KeepBounds()
{
    // A hidden window is ignored, so geometry set before the showing does not replace what is
    // stored.
    if (placing_ || !isVisible()) return;
    const bool edited = frame_ == Frame::Edited;
    const QRect g = geometry();
    InstructionBounds& b = settings_.instructionBounds;
    b.left = g.x();
    b.top = g.y() - (edited ? kFrameHeight : 0);
    b.width = g.width();
    // Exact reverse of ClientRect: a presentation stored with height h is shown at h -
    // kPanelHeight, and adding kPanelHeight gives h again. A change in one of the two needs the
    // same change in the other, or the window would drift or grow from one showing to the next.
    b.height = g.height() + (edited ? kFrameHeight : 0) + (Panel1->isHidden() ? kPanelHeight : 0);
}

void TFconsigne::LoadMemo(const std::string& text) { Memo1->setPlainText(ToMemo(text)); }

std::string TFconsigne::MemoText() const { return FromMemo(*Memo1); }

// Runs the editor modally and returns true when it was accepted and the text stored. Cancelling
// gives up the typed text, while the font, the delay and the choices were already stored as they
// changed.
bool TFconsigne::EditInstruction()
{
    if (editing_) return false;
    if (displayed_) {
        // The editor cannot open over the presented instruction: the presentation ends first,
        // its speech with it.
        if (speech_.speaking()) speech_.stop();
        HideInstruction();
        if (displayed_) return false;
    }
    // The frame, the font and the panel come before ApplyBounds, which computes the place and the
    // least height from them.
    SetFrame(Frame::Edited);
    LoadControls();
    Panel1->show();
    Memo1->setReadOnly(false);
    LoadMemo(settings_.instructionText);
    displayed_ = false;
    ApplyBounds();

    // exec runs an event loop of its own, in which the program can call this window again. The
    // flag turns away a second editor or a presentation meanwhile, and makes the speaker button
    // read the memo.
    editing_ = true;
    const int result = exec();
    editing_ = false;
    if (result != QDialog::Accepted) return false;
    settings_.instructionText = MemoText();
    return true;
}

// Speaks the instruction without a window when it is spoken only; otherwise shows it read-only and
// starts the countdown. It may be called while the instruction is already displayed, which reloads
// the text and restarts the delay.
void TFconsigne::PresentInstruction()
{
    if (editing_) return;
    if (settings_.spokenOnly) {
        speech_.speak(SpokenForm(settings_.instructionText));
        return;
    }
    SetFrame(Frame::Presented);
    Panel1->hide();
    LoadMemo(WrittenForm(settings_.instructionText));
    Memo1->setReadOnly(true);
    // Set before the window is shown, because showEvent gives the memo the focus only when this is
    // true.
    displayed_ = true;
    ApplyBounds();
    // A window that is already visible gets no show event, so the steps of showEvent are done
    // here.
    if (isVisible()) {
        raise();
        activateWindow();
        Memo1->setFocus(Qt::OtherFocusReason);
    } else {
        show();  // which brings it to the front
    }

    // The countdown starts again from the full delay, also when the instruction was shown.
    Timer1->SetEnabled(false);
    Timer1->SetEnabled(true);
    // The delay is in seconds and the countdown in milliseconds: 5 gives 5000. The clamp covers a
    // setting changed since the controls were loaded.
    remainingMs_ = std::clamp(settings_.displayDelay, kMinDelay, kMaxDelay) * 1000;
    if (settings_.speakOnOpen) speech_.speak(SpokenForm(settings_.instructionText));
}

// The one way out of a presentation. While speech runs it returns with the timer still on, so a
// later tick can try again. The state is cleared before the signal goes out, so a receiver finds
// the window free to edit or present.
void TFconsigne::HideInstruction()
{
    if (!displayed_ || speech_.speaking()) return;
    Timer1->SetEnabled(false);
    hide();
    displayed_ = false;
    emit presentationEnded();
}

// Only a text of no characters is empty; spaces or line ends count as an instruction.
bool TFconsigne::IsInstructionEmpty() const { return settings_.instructionText.empty(); }

void TFconsigne::SetDefaultGeometry(const QRect& screen)
{
    // Leaves 20 pixels at the left, the top and the right: a screen 1024 wide at 0 gives left 20
    // and width 984. ApplyBounds raises the height when the memo's font needs more.
    settings_.instructionBounds = InstructionBounds{screen.x() + 20, screen.y() + 20, screen.width() - 40, 154};
    ApplyBounds();
}

// Takes over the place and width of the main window; the stored height stays as it was.
void TFconsigne::FollowMainWindow(int left, int top, int width)
{
    InstructionBounds& b = settings_.instructionBounds;
    b.left = left;
    b.top = top;
    b.width = width;
    ApplyBounds();
}

void TFconsigne::ApplySettings()
{
    LoadControls();
    // The memo is reloaded only for a presentation, so a text being typed in the editor is not
    // overwritten.
    if (displayed_) LoadMemo(WrittenForm(settings_.instructionText));
    ApplyBounds();
}

int TFconsigne::PrintInstruction(platform::Canvas& canvas, int rightEdge, int top, int left) const
{
    return PrintInstructionBlock(canvas, rightEdge, top, left, WrittenForm(settings_.instructionText));
}

void TFconsigne::BoutSonClick()
{
    // While editing, what is in the box is heard, as the teacher types it.
    speech_.speak(SpokenForm(editing_ ? MemoText() : settings_.instructionText));
}

void TFconsigne::boutPoliceClick()
{
    // The dialog works on a copy, so cancelling leaves the stored font untouched.
    platform::Font f = settings_.instructionFont;
    if (!platform::UserDialogs().ChooseFont(f)) return;
    settings_.instructionFont = f;
    ApplyMemoFont();
}

void TFconsigne::Timer1Timer()
{
    if (displayed_) remainingMs_ -= Timer1->Interval();
    // The test is for less than 0, so the window goes one tick after the count reaches 0: with
    // ticks of 1000 and a delay of 5000, the fifth tick gives 0 and the sixth hides it. During
    // speech the count keeps falling and each tick tries again, so the window closes soon after
    // the speech ends.
    if (remainingMs_ < 0) HideInstruction();
}

// QDialog's accept and reject both end here. During a presentation they become an attempt to hide,
// which running speech can refuse.
void TFconsigne::done(int result)
{
    if (displayed_) {
        HideInstruction();
        return;
    }
    // A delay typed and not yet taken is taken now, whichever way the editor closes.
    SEtempo->interpretText();
    QDialog::done(result);
}

// Returns true when the event was used up. That holds even if speech kept the window open, so the
// press does not reach the memo.
bool TFconsigne::PresentedMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        platform::Guarded([this] { HideInstruction(); });
        return true;
    default:
        return false;
    }
}

bool TFconsigne::PresentedKey(QEvent* event)
{
    // A key release is used up without effect. Events that are not of the keyboard give false,
    // which lets eventFilter try PresentedMouse next.
    if (event->type() != QEvent::KeyPress) return event->type() == QEvent::KeyRelease;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The space bar says the instruction again and leaves it displayed. Other keys end the
    // presentation, a Shift or Ctrl pressed alone included.
    if (key->key() == Qt::Key_Space) {
        platform::Guarded([this] { speech_.speak(SpokenForm(settings_.instructionText)); });
    } else {
        platform::Guarded([this] { HideInstruction(); });
    }
    return true;
}

bool TFconsigne::eventFilter(QObject* watched, QEvent* event)
{
    // Tests the frame and not displayed_, because a right press may already have ended the
    // presentation when its context menu event arrives.
    if (frame_ == Frame::Presented && event->type() == QEvent::ContextMenu) return true;
    if (displayed_ && (PresentedKey(event) || PresentedMouse(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void TFconsigne::keyPressEvent(QKeyEvent* event)
{
    // Receives the keys when the dialog itself has the focus. Left to QDialog, Enter would press
    // the default button and Escape would reject.
    if (displayed_ && PresentedKey(event)) return;
    QDialog::keyPressEvent(event);
}

void TFconsigne::mousePressEvent(QMouseEvent* event)
{
    if (displayed_ && PresentedMouse(event)) return;
    QDialog::mousePressEvent(event);
}

void TFconsigne::closeEvent(QCloseEvent* event)
{
    if (displayed_) {
        // Accepting the event would let Qt hide the window during speech, with displayed_ still
        // true. HideInstruction decides instead.
        event->ignore();
        platform::Guarded([this] { HideInstruction(); });
        return;
    }
    QDialog::closeEvent(event);
}

void TFconsigne::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate: the window comes to the front.
    raise();
    activateWindow();
    // With the focus in the memo, key presses pass through the event filter, and a long text can
    // take the focus for reading.
    if (displayed_) Memo1->setFocus(Qt::OtherFocusReason);
}

void TFconsigne::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The layout follows each new size, also during ApplyBounds, whereas KeepBounds returns at
    // once while the bounds are being applied.
    ArrangeControls();
    KeepBounds();
}

void TFconsigne::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    KeepBounds();
}

void TFconsigne::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (frame_ != Frame::Presented) return;
    // The border drawn in place of the window manager's frame.
    QPainter p(this);
    const QColor border = palette().color(QPalette::Active, QPalette::Highlight).darker(130);
    const QRect r = rect();
    // Four strips of kBorder pixels along the edges. ArrangeControls keeps the child widgets
    // inside by the same amount, so nothing covers them.
    p.fillRect(QRect(0, 0, r.width(), kBorder), border);
    p.fillRect(QRect(0, r.height() - kBorder, r.width(), kBorder), border);
    p.fillRect(QRect(0, 0, kBorder, r.height()), border);
    p.fillRect(QRect(r.width() - kBorder, 0, kBorder, r.height()), border);
}
