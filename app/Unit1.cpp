/*
 * Builds the main window in code and ties its menus, toolbar, scroll bar and bottom bar to the
 * editor view. Commands act on the view through Editor(), and RefreshControls works out from the
 * text, mode, selection and journal what is shown and enabled. Keys take their own path: an event
 * filter on the application hands them to the view while its keysToView flag is set and otherwise
 * leaves them to the focused control. The widgets must be built before FormCreate, which creates
 * the view and sets its hooks. Opening and importing ask about unsaved work before they replace
 * the document.
 */
#include "app/Unit1.h"

#include "app/Pictures.h"
#include "app/InstructionSettings.h"
#include "app/Program.h"
#include "app/udlginfo.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "speech/DlgSpeng.h"
#include "speech/ReadingSettingsBlocks.h"
#include "store/Documents.h"
#include "view/EditorWidget.h"
#include "view/Udlgtempo.h"
#include "view/uEditeur.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kToolbarHeight = 50;
constexpr int kBottomBarHeight = 42;
constexpr int kScrollBarWidth = 20;

// The parent owns the button. The geometry is absolute inside the parent, since no layout manages
// the panels that hold these buttons.
QPushButton* TextButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

QToolButton* PictureButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& hint,
                           QRect geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setToolTip(hint);
    b->setGeometry(geometry);
    // A click must not take the keyboard: the focus stays where it was, so a reader who cuts or
    // zooms can go on typing in the view.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The menu owns the action. The object name is a fixed identifier, kept apart from the caption,
// and an item without a shortcut is left out of the window's shortcut list in BuildMenus.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

// The desktop's virtual key code of a key event.
int VirtualKeyOf(const QKeyEvent* e)
{
    // Letters, digits and function keys are contiguous in both numberings, so an offset is enough:
    // Key_C is two after Key_A and gives 'A' + 2 = 'C', and Key_F6 gives VK_F1 + 5. The other keys
    // need the table below.
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return platform::VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return platform::VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Here it is Tab again, and the Shift travels
    // separately through ShiftOf.
    case Qt::Key_Backtab: return platform::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return platform::VK_RETURN;
    case Qt::Key_Shift: return platform::VK_SHIFT;
    case Qt::Key_Control: return platform::VK_CONTROL;
    case Qt::Key_Alt: return platform::VK_MENU;
    case Qt::Key_Escape: return platform::VK_ESCAPE;
    case Qt::Key_Space: return platform::VK_SPACE;
    case Qt::Key_PageUp: return platform::VK_PRIOR;
    case Qt::Key_PageDown: return platform::VK_NEXT;
    case Qt::Key_End: return platform::VK_END;
    case Qt::Key_Home: return platform::VK_HOME;
    case Qt::Key_Left: return platform::VK_LEFT;
    case Qt::Key_Up: return platform::VK_UP;
    case Qt::Key_Right: return platform::VK_RIGHT;
    case Qt::Key_Down: return platform::VK_DOWN;
    case Qt::Key_Insert: return platform::VK_INSERT;
    case Qt::Key_Delete: return platform::VK_DELETE;
    // A key without an entry, such as a comma, gives 0. Its character is not lost, because
    // FormKeyDown passes the typed text on separately.
    default: return 0;
    }
}

// Packs the modifiers into the bit set that the view's key handler takes. Meta, the keypad flag
// and the group switch have no bit here and are dropped.
platform::Shift ShiftOf(Qt::KeyboardModifiers m)
{
    platform::Shift s = 0;
    if (m & Qt::ShiftModifier) s |= platform::ssShift;
    if (m & Qt::AltModifier) s |= platform::ssAlt;
    if (m & Qt::ControlModifier) s |= platform::ssCtrl;
    return s;
}

QKeySequence SequenceOf(const QKeyEvent* e)
{
    // The keypad flag is removed because a key on the numeric pad carries it and would otherwise
    // never match a shortcut defined without it.
    return QKeySequence(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(e->key())));
}

// Whether a key held with these modifiers types its character. A key held with Ctrl, Alt or
// Meta is a command and types nothing; AltGr, which French keyboards need for € @ # { },
// does type. X11 reports AltGr as the group switch; Windows, and X11 behind some remote
// desktops, as Ctrl and Alt together.
bool TypesItsCharacter(Qt::KeyboardModifiers m)
{
    if (m & Qt::GroupSwitchModifier) return true;
    // Ctrl+Alt+Z also passes this test, although it is the shortcut of Refaire1. It does not end
    // up typed: while the item is enabled the shortcut system takes it, and while it is disabled
    // FormKeyDown swallows it before asking here.
    if ((m & Qt::ControlModifier) && (m & Qt::AltModifier)) return true;
    return !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The Windows-1252 bytes that typed text (a key's character, an input method's commit)
// gives the view, one by one as the keys would. A character that the code page cannot hold
// is left out, as a key without one types nothing; so is DEL, which the Delete key carries.
std::string TypedBytes(const QString& typed)
{
    std::string bytes;
    // Going through whole code points keeps a character outside the basic plane, such as an emoji,
    // in one piece, so that it is dropped once and not examined as two surrogate halves.
    for (const char32_t cp : typed.toUcs4()) {
        const int b = platform::UnicodeToWin1252(cp);
        // Bytes above 0x7F, such as 0xE9 for "é", become negative where char is signed. That is
        // why the callers cast each byte to unsigned char before giving it to the view.
        if (b >= 0 && b != 0x7F) bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

}  // namespace

TFqor::TFqor(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Fqor"));
    setWindowTitle(QStringLiteral("Lecture"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setMinimumSize(800, 600);
    resize(979, 610);

    // The editor widget reads this font through the callback it receives in BuildClientArea, so
    // the font is filled in before that widget exists.
    panel3Font.name = "Arial";
    panel3Font.height = -29;
    panel3Font.color = platform::clWindowText;
    panel3Font.charset = platform::ANSI_CHARSET;

    BuildMenus();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    BuildToolbar();
    BuildClientArea();
    BuildBottomBar();
    column->addWidget(Panel1);
    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // The stretch of 1 gives the client area all the spare width, while the scroll bar beside it
    // keeps its fixed width.
    middle->addWidget(Panel3, 1);
    middle->addWidget(ScrollBar1);
    column->addLayout(middle, 1);
    column->addWidget(Panel2);

    // Installed on the application, the filter sees the events of every control, including those
    // without a filter of their own such as combohst. It also sees those of other windows, which
    // eventFilter has to sort out.
    qApp->installEventFilter(this);
    EditNomEleve->installEventFilter(this);

    // Centres the window in the part of the screen left free by task bars. With a free area of
    // 1920 by 1040 at the origin, the centre is (959, 519), and a window of 979 by 610 goes to
    // (470, 214). Without a screen the place is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // Must come after the three Build calls: it needs editorWidget to create the view and
    // labelDate to show the date. The refresh that follows needs the view in turn.
    FormCreate();
    // The commands show the empty document's states from the first paint on, not their
    // design states until the window is first activated.
    RefreshControls();
}

TFqor::~TFqor()
{
    // Taken off first, so that events sent while the child widgets are being destroyed no longer
    // come to this window. The view still exists at this point, because the children are deleted
    // after this body has run.
    qApp->removeEventFilter(this);
    // The program's pointer is cleared only if it still designates this window's view; a view set
    // by someone else is left in place.
    if (TheProgram().view == &Editor()) TheProgram().view = nullptr;
}

// The pointer is dereferenced without a test, so nothing may call this before FormCreate has had
// the view created.
TEditeur& TFqor::Editor() const { return *editorWidget->View(); }

void TFqor::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Fichiers1 = bar->addMenu(QStringLiteral("Fichiers"));
    Ouvrir1 = MenuItem(Fichiers1, "Ouvrir1", QStringLiteral("Ouvrir"), QKeySequence(Qt::CTRL | Qt::Key_O));
    Enregistrer1 = MenuItem(Fichiers1, "Enregistrer1", QStringLiteral("Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Enregistrer1->setEnabled(false);
    Enregistrersous1 = MenuItem(Fichiers1, "Enregistrersous1", QStringLiteral("Enregistrer sous"));
    Enregistrersous1->setEnabled(false);
    Fichiers1->addSeparator();
    Importerfichiertxt1 = MenuItem(Fichiers1, "Importerfichiertxt1", QStringLiteral("Importer fichier \"txt\""));
    Fichiers1->addSeparator();
    Imprimer1 = MenuItem(Fichiers1, "Imprimer1", QStringLiteral("Imprimer"));
    Fichiers1->addSeparator();
    Quitter1 = MenuItem(Fichiers1, "Quitter1", QStringLiteral("Quitter"));

    Edition1 = bar->addMenu(QStringLiteral("Edition"));
    Dfaire1 = MenuItem(Edition1, "Dfaire1", QStringLiteral("Défaire"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Refaire1 = MenuItem(Edition1, "Refaire1", QStringLiteral("Refaire"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    Edition1->addSeparator();
    Coller1 = MenuItem(Edition1, "Coller1", QStringLiteral("Coller"), QKeySequence(Qt::CTRL | Qt::Key_V));
    Viderletexte1 = MenuItem(Edition1, "Viderletexte1", QStringLiteral("Vider le texte"));
    Viderletexte1->setEnabled(false);

    Options1 = bar->addMenu(QStringLiteral("Options"));
    Policedecaractres1 = MenuItem(Options1, "Policedecaractres1", QStringLiteral("Police de caractères"));
    Couleurdefond1 = MenuItem(Options1, "Couleurdefond1", QStringLiteral("Couleur de fond"));
    guidesvisibles1 = MenuItem(Options1, "guidesvisibles1", QStringLiteral("guides visibles"));
    // A checkable item flips its own mark before triggered is emitted, which is why
    // guidesvisibles1Click reads the mark as the wanted state.
    guidesvisibles1->setCheckable(true);
    Options1->addSeparator();
    consigne1 = MenuItem(Options1, "consigne1", QStringLiteral("consigne"));
    Options1->addSeparator();
    Coupuresaprschaqueponctuation1 =
        MenuItem(Options1, "Coupuresaprschaqueponctuation1", QStringLiteral("Lecture par ponctuation"));
    Coupuresdesphrases1 = MenuItem(Options1, "Coupuresdesphrases1", QStringLiteral("Lecture par phrase"));
    Coupuresparagraphes1 = MenuItem(Options1, "Coupuresparagraphes1", QStringLiteral("Lecture par paragraphe"));
    Options1->addSeparator();
    Modifierlasortievocale1 = MenuItem(Options1, "Modifierlasortievocale1", QStringLiteral("Modifier la sortie vocale"));
    Options1->addSeparator();
    Supprimertouteslescoupures1 =
        MenuItem(Options1, "Supprimertouteslescoupures1", QStringLiteral("Supprimer toutes les coupures"));
    Options1->addSeparator();
    Modifierlatemporisationdesponctuations1 = MenuItem(Options1, "Modifierlatemporisationdesponctuations1",
                                                       QStringLiteral("Modifier la temporisation des ponctuations"));

    Modes1 = bar->addMenu(QStringLiteral("Modes"));
    Modeprparation1 = MenuItem(Modes1, "Modeprparation1", QStringLiteral("Mode préparation"), QKeySequence(Qt::CTRL | Qt::Key_F6));
    Modes1->addSeparator();
    Modetravail1 = MenuItem(Modes1, "Modetravail1", QStringLiteral("Mode travail"), QKeySequence(Qt::Key_F6));
    OptionsModetravail1 = MenuItem(Modes1, "OptionsModetravail1", QStringLiteral("Paramètres du mode travail"));

    // Added to the bar itself and not to a menu, so a click on "?" triggers it directly.
    N3 = bar->addAction(QStringLiteral("?"));
    N3->setObjectName(QStringLiteral("N3"));

    // Shortcuts belong to the window, so that they work whichever control has the focus.
    for (QAction* a : findChildren<QAction*>()) {
        // addAction also puts the item into actions(), the list that IsMenuShortcut and
        // IsDisabledShortcut search. A shortcut given to an item after this loop would be unknown
        // to both, and the focused control could take its key first.
        if (!a->shortcut().isEmpty()) {
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    }

    connect(Coller1, &QAction::triggered, this, &TFqor::Coller1Click);
    connect(Dfaire1, &QAction::triggered, this, &TFqor::Dfaire1Click);
    connect(Refaire1, &QAction::triggered, this, &TFqor::Refaire1Click);
    connect(Policedecaractres1, &QAction::triggered, this, &TFqor::Policedecaractres1Click);
    connect(Couleurdefond1, &QAction::triggered, this, &TFqor::Couleurdefond1Click);
    connect(Coupuresaprschaqueponctuation1, &QAction::triggered, this, &TFqor::Coupuresaprschaqueponctuation1Click);
    connect(Coupuresdesphrases1, &QAction::triggered, this, &TFqor::Coupuresdesphrases1Click);
    connect(Coupuresparagraphes1, &QAction::triggered, this, &TFqor::Coupuresparagraphes1Click);
    connect(Supprimertouteslescoupures1, &QAction::triggered, this, &TFqor::Supprimertouteslescoupures1Click);
    connect(Modeprparation1, &QAction::triggered, this, &TFqor::Modeprparation1Click);
    connect(Modetravail1, &QAction::triggered, this, &TFqor::Modetravail1Click);
    connect(Quitter1, &QAction::triggered, this, &TFqor::Quitter1Click);
    connect(guidesvisibles1, &QAction::triggered, this, &TFqor::guidesvisibles1Click);
    connect(N3, &QAction::triggered, this, &TFqor::N3Click);
    connect(Ouvrir1, &QAction::triggered, this, &TFqor::Ouvrir1Click);
    connect(Importerfichiertxt1, &QAction::triggered, this, &TFqor::Importerfichiertxt1Click);
    connect(Enregistrer1, &QAction::triggered, this, &TFqor::Enregistrer1Click);
    connect(Enregistrersous1, &QAction::triggered, this, &TFqor::Enregistrersous1Click);
    connect(Viderletexte1, &QAction::triggered, this, &TFqor::Viderletexte1Click);
}

void TFqor::BuildToolbar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kToolbarHeight);
    Panel1->setAutoFillBackground(true);

    BoutPolice = TextButton(Panel1, "BoutPolice", QStringLiteral("Police"), {10, 10, 92, 31});
    // The reading button and the check box lie over the place of the preparation buttons: this one
    // spans 79 to 177, across BoutPolice (10 to 102) and BoutSurligne (110 to 202).
    // RefreshControls shows one group or the other, so the two must never be visible together.
    BoutBalayage = TextButton(Panel1, "BoutBalayage", QStringLiteral("Lecture"), {79, 9, 98, 30});
    QFont readingFont = BoutBalayage->font();
    readingFont.setPixelSize(13);
    BoutBalayage->setFont(readingFont);
    BoutBalayage->setVisible(false);
    BoutSurligne = TextButton(Panel1, "BoutSurligne", QStringLiteral("Surligne"), {110, 10, 92, 31});
    ChBPointsArret = new QCheckBox(QStringLiteral("Garder les points d'arrêts affichés"), Panel1);
    ChBPointsArret->setObjectName(QStringLiteral("ChBPointsArret"));
    ChBPointsArret->setGeometry(182, 12, 233, 21);
    ChBPointsArret->setVisible(false);
    BoutSouligne = TextButton(Panel1, "BoutSouligne", QStringLiteral("Souligne"), {210, 10, 93, 31});
    BoutEncadre = TextButton(Panel1, "BoutEncadre", QStringLiteral("Encadre"), {313, 10, 92, 31});
    for (QPushButton* b : {BoutPolice, BoutSurligne, BoutSouligne, BoutEncadre}) b->setEnabled(false);

    BoutCoupure = PictureButton(Panel1, "BoutCoupure", pictures::Cut(), QStringLiteral("Coupure du texte"), {423, 10, 29, 27});
    boutsupcoupure = PictureButton(Panel1, "boutsupcoupure", pictures::RemoveCut(),
                                   QStringLiteral("Suppression d'une coupure du texte"), {453, 10, 28, 27});
    BoutZoomplus = PictureButton(Panel1, "BoutZoomplus", pictures::ZoomIn(), QStringLiteral("Augmenter le zoom"), {498, 10, 28, 27});
    BoutZoomMoins = PictureButton(Panel1, "BoutZoomMoins", pictures::ZoomOut(), QStringLiteral("Diminuer le zoom"), {527, 10, 29, 27});
    BoutIntLgplus = PictureButton(Panel1, "BoutIntLgplus", pictures::LineSpacingUp(),
                                  QStringLiteral("Augmenter l'interlignage"), {559, 10, 29, 27});
    BoutIntLgmoins = PictureButton(Panel1, "BoutIntLgmoins", pictures::LineSpacingDown(),
                                   QStringLiteral("Diminuer l'interlignage"), {589, 10, 28, 27});
    BoutEspmotplus = PictureButton(Panel1, "BoutEspmotplus", pictures::WordSpacingUp(),
                                   QStringLiteral("Augmente l'espace entre les mots"), {621, 10, 28, 27});
    BoutEspmotmoins = PictureButton(Panel1, "BoutEspmotmoins", pictures::WordSpacingDown(),
                                    QStringLiteral("Diminue l'espace entre les mots"), {652, 10, 28, 27});
    boutConsigne = PictureButton(Panel1, "boutConsigne", pictures::Instruction(), QStringLiteral("Consigne"), {686, 10, 27, 27});
    BoutMode = TextButton(Panel1, "BoutMode", QStringLiteral("=>Mode Trv"), {719, 10, 104, 31});

    connect(BoutPolice, &QPushButton::clicked, this, &TFqor::BoutPoliceClick);
    connect(BoutSurligne, &QPushButton::clicked, this, &TFqor::BoutSurligneClick);
    connect(BoutSouligne, &QPushButton::clicked, this, &TFqor::BoutSouligneClick);
    connect(BoutEncadre, &QPushButton::clicked, this, &TFqor::BoutEncadreClick);
    connect(BoutCoupure, &QToolButton::clicked, this, &TFqor::BoutCoupureClick);
    connect(boutsupcoupure, &QToolButton::clicked, this, &TFqor::boutsupcoupureClick);
    connect(BoutMode, &QPushButton::clicked, this, &TFqor::BoutModeClick);
    connect(BoutBalayage, &QPushButton::clicked, this, &TFqor::BoutBalayageClick);
    BoutBalayage->installEventFilter(this);
    connect(BoutZoomplus, &QToolButton::clicked, this, &TFqor::BoutZoomplusClick);
    connect(BoutZoomMoins, &QToolButton::clicked, this, &TFqor::BoutZoomMoinsClick);
    connect(BoutIntLgplus, &QToolButton::clicked, this, &TFqor::BoutIntLgplusClick);
    connect(BoutIntLgmoins, &QToolButton::clicked, this, &TFqor::BoutIntLgmoinsClick);
    connect(BoutEspmotplus, &QToolButton::clicked, this, &TFqor::BoutEspmotplusClick);
    connect(BoutEspmotmoins, &QToolButton::clicked, this, &TFqor::BoutEspmotmoinsClick);
}

void TFqor::BuildClientArea()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setFixedWidth(kScrollBarWidth);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setPageStep(0);
    ScrollBar1->setValue(0);
    // Moving the bar with the mouse leaves the focus, and with it the keyboard, where it was.
    ScrollBar1->setFocusPolicy(Qt::NoFocus);

    // The callback returns a copy of panel3Font as it is at the time of the call, so a font chosen
    // later is picked up without telling the widget.
    editorWidget = new EditorWidget(Panel3, ScrollBar1, [this] { return panel3Font; });
    editorWidget->setObjectName(QStringLiteral("Editeur"));
    auto* fill = new QVBoxLayout(Panel3);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(editorWidget);

    // The handler goes through Editor(), whose view does not exist yet, so the bar receives its
    // starting range and value before the connection is made.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFqor::ScrollBar1Change);
}

void TFqor::BuildBottomBar()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kBottomBarHeight);

    labelDate = new QLabel(Panel2);
    labelDate->setObjectName(QStringLiteral("labelDate"));
    labelDate->move(16, 11);
    Label1 = new QLabel(QStringLiteral("Nom :"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(108, 11);
    Label1->adjustSize();

    // Dummy only holds the keyboard focus while keys go to the view; the name's edit box,
    // created after it, covers it.
    Dummy = new QLineEdit(Panel2);
    Dummy->setObjectName(QStringLiteral("Dummy"));
    Dummy->setGeometry(232, 8, 121, 24);
    EditNomEleve = new QLineEdit(Panel2);
    EditNomEleve->setObjectName(QStringLiteral("EditNomEleve"));
    EditNomEleve->setGeometry(148, 8, 249, 24);
    // Dummy spans 232 to 353 and this box 148 to 397 on the same line, so Dummy is fully covered.
    // It must be covered and not hidden, because Qt gives no focus to a hidden widget.
    EditNomEleve->raise();

    BoutEnregSituation = PictureButton(Panel2, "BoutEnregSituation", pictures::SaveSituation(),
                                       QStringLiteral("Enregistrer la situation"), {411, 7, 29, 28});
    BoutEnregSituation->setEnabled(false);
    combohst = new QComboBox(Panel2);
    combohst->setObjectName(QStringLiteral("combohst"));
    combohst->setEditable(true);
    combohst->setGeometry(448, 8, 217, 24);
    BoutRestaureSit = PictureButton(Panel2, "BoutRestaureSit", pictures::RestoreSituation(),
                                    QStringLiteral("Restaure la situation"), {674, 6, 29, 29});
    // Stays off until the history list has an entry; RefreshControls looks at the number of items,
    // not at what is typed in the box.
    BoutRestaureSit->setEnabled(false);
}

void TFqor::FormCreate()
{
    Program& program = TheProgram();
    program.mainWindow = this;
    // Publishes the view for the rest of the program. The editor widget keeps it; the destructor
    // of this window takes the pointer back.
    program.view = &editorWidget->CreateView();
    program.programFolder = platform::ProgramFolder();
    // The file name is simply appended, so the folder has to end with its separator.
    program.optionsFilePath = program.programFolder + "optionsqor.opt";
    // A default settings file that cannot be read is reported and the window is still set up
    // in full: without its hooks the view would never get the keyboard.
    platform::Guarded([] { LoadDefaultOptions(); });
    // The hooks capture this window and ignore their argument, as there is a single view here.
    // They tell the window about changes that no command of its own started, such as a caret moved
    // by a key or a reading that stops.
    Editor().OnStateChanged = [this](TEditeur&) { RefreshControls(); };
    Editor().OnReadingStateChanged = [this](TEditeur&) { ShowReadingState(); };
    Editor().OnFocusWanted = [this](TEditeur&) { GiveKeysToView(); };
    // Must be the same text as kUntitled further down: SaveCommand compares the two to find out
    // whether the document has a file yet.
    SetCurrentFileName("sansnom.qor");
    // Guarded separately from the options, so that a failure in one file does not keep the other
    // from being loaded.
    platform::Guarded([] { LoadDefaultPauses(); });
    labelDate->setText(DateCaption(QDate::currentDate(), QLocale::system()));
    labelDate->adjustSize();
}

QString TFqor::DateCaption(const QDate& date, const QLocale& locale)
{
    QChar separator = QLatin1Char('/');
    // Takes the first character of the locale's short format that is neither a letter, a space nor
    // an apostrophe. "dd.MM.yy" gives "." and "M/d/yy" gives "/". Apostrophes are passed over
    // because Qt's formats use them to enclose literal text. A format without a separator keeps
    // the slash.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            separator = c;
            break;
        }
    }
    const QString sep(separator);
    // Only the separator follows the locale. The order stays day, month, year, with two digits for
    // the day and month, whatever order the locale itself uses.
    return QStringLiteral("Le ") + date.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"));
}

void TFqor::SetCurrentFileName(const std::string& name)
{
    // The title is touched only when the name changes. The name is taken as UTF-8 for the title.
    if (name == currentFileName) return;
    currentFileName = name;
    setWindowTitle(QStringLiteral("QOR : : ") + QString::fromStdString(name));
}

void TFqor::GiveKeysToView()
{
    // Dummy has no focus handler to set keysToView, unlike the name box and the history list, so
    // the flag is worked out here right after the focus has been moved.
    Dummy->setFocus(Qt::OtherFocusReason);
    // A click can reach the view before the window system has made the window active; the
    // focus holder then takes the keyboard as the window becomes active, and the keys are
    // the view's all the same.
    Editor().keysToView = Dummy->hasFocus() || (!isActiveWindow() && focusWidget() == Dummy);
}

// Runs while the FocusIn event is being delivered, when hasFocus() is already true. The flag
// therefore drops, and typed keys stay in the box until the view asks for them again through
// GiveKeysToView.
void TFqor::EditNomEleveEnter() { Editor().keysToView = !EditNomEleve->hasFocus(); }

// A situation's name can be typed into the history list as into the name box.
void TFqor::combohstEnter() { Editor().keysToView = !combohst->hasFocus(); }

void TFqor::FormActivate()
{
    // Runs each time the window becomes active, not just the first time, so whatever is called
    // here must bear repetition. The refresh picks up what other windows changed in the meantime,
    // such as the work options or the instruction.
    EnsureSpeechDialog();
    RefreshControls();
}

void TFqor::FormResize()
{
    // The instruction window follows the main window's place and width.
    if (TheProgram().closing) return;
    InstructionBounds& bounds = TheProgram().instruction.instructionBounds;
    // The position is that of the window with its frame, the width that of its inside without the
    // frame.
    bounds.left = frameGeometry().left();
    bounds.top = frameGeometry().top();
    bounds.width = width();
}

bool TFqor::IsMenuShortcut(const QKeyEvent* event) const
{
    // Enabled or not, the item counts: the ShortcutOverride branch of eventFilter uses this to
    // keep the key from the focused control, and IsDisabledShortcut deals later with the disabled
    // case.
    const QKeySequence seq = SequenceOf(event);
    for (const QAction* a : actions()) {
        if (!a->shortcut().isEmpty() && a->shortcut().matches(seq) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

bool TFqor::IsDisabledShortcut(const QKeyEvent* event) const
{
    // Qt does not trigger a disabled item, so its key comes back as an ordinary key press. In work
    // mode, for instance, Coller1 is disabled, and without this test Ctrl+V would still paste into
    // the name box if that had the focus.
    const QKeySequence seq = SequenceOf(event);
    for (const QAction* a : actions()) {
        if (!a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut().matches(seq) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

bool TFqor::FormKeyDown(QKeyEvent* event)
{
    // The shortcut of a disabled menu item is taken by the menu and does nothing.
    if (IsDisabledShortcut(event)) return true;
    TEditeur& view = Editor();
    // Returning false lets the event go on to the focused control; true means that it has been
    // used up here.
    if (!view.keysToView) return false;
    // The view gets the key first and its character second. "a" arrives as the key code 'A' in
    // HandleKeyDown, then as the byte 0x61 in HandleKeyPress. Ctrl+A gives only the first call,
    // since it types nothing.
    view.HandleKeyDown(VirtualKeyOf(event), ShiftOf(event->modifiers()));
    if (TypesItsCharacter(event->modifiers())) {
        for (const char byte : TypedBytes(event->text())) view.HandleKeyPress(static_cast<unsigned char>(byte));
    }
    return true;
}

void TFqor::FormInputMethod(QInputMethodEvent* event)
{
    // Dead keys and composed characters (the circumflex, then "e") arrive as the input
    // method's commit to the focus holder, not as key presses.
    TEditeur& view = Editor();
    // Only the committed text is used. While a character is still being composed the commit string
    // is empty and the view receives nothing. Since eventFilter stops the event afterwards, Dummy
    // never collects the text itself.
    for (const char byte : TypedBytes(event->commitString())) view.HandleKeyPress(static_cast<unsigned char>(byte));
    event->accept();
}

bool TFqor::eventFilter(QObject* watched, QEvent* event)
{
    // The two focus handlers only adjust keysToView; the event goes on, since the boxes need it to
    // show their cursor.
    if (watched == EditNomEleve && event->type() == QEvent::FocusIn) EditNomEleveEnter();
    // The line edit inside an editable combo box passes its focus to the box, so the event is seen
    // on combohst itself.
    if (watched == combohst && event->type() == QEvent::FocusIn) combohstEnter();

    // With the focus on this button, keys go to the view whatever keysToView says. They are always
    // stopped here, so Space does not click the button.
    if (watched == BoutBalayage && event->type() == QEvent::KeyPress &&
        BoutBalayageKeyDown(static_cast<QKeyEvent*>(event))) {
        return true;
    }

    // The application filter also sees objects that are not widgets and the controls of other
    // windows. Dialogs and open menus are windows of their own, so this test leaves their keys to
    // them.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu shortcuts come before the focused control's own keys (an edit box's Ctrl+V).
        if (IsMenuShortcut(static_cast<QKeyEvent*>(event))) {
            // An accepted ShortcutOverride would tell Qt that the control wants the key for
            // itself. Leaving it ignored while stopping the event sends the key to the shortcut
            // system, and so to the menu item.
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::InputMethod:
        // When the name box or the history list has the keyboard, composed characters go to that
        // control in the normal way.
        if (Editor().keysToView) {
            FormInputMethod(static_cast<QInputMethodEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFqor::changeEvent(QEvent* event)
{
    // The same event type announces both gaining and losing activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

void TFqor::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFqor::closeEvent(QCloseEvent* event)
{
    // The close box, the system's close key and "Quitter" all end here, and all ask first.
    if (!AskSaveCurrentWork()) {
        // An ignored close event keeps the window open, with the document untouched by the
        // refusal.
        event->ignore();
        return;
    }
    // Set only once the close is certain. From then on FormResize leaves the instruction bounds
    // alone.
    TheProgram().closing = true;
    event->accept();
}

void TFqor::Quitter1Click() { close(); }

void TFqor::guidesvisibles1Click()
{
    // The item's check mark has already flipped; the view follows it, then the mark follows the view.
    Editor().SetGuidesVisible(guidesvisibles1->isChecked());
    // setChecked does not emit triggered, so this cannot call the handler again. If the view did
    // not take the change, the mark goes back to the real state.
    guidesvisibles1->setChecked(Editor().guidesVisible);
}

void TFqor::N3Click()
{
    // exec() blocks until the dialog is closed; without a dialog the item does nothing.
    if (TheProgram().dlgInfo) TheProgram().dlgInfo->exec();
}

// The factor is the same in both directions, so one step in and one step out come back to the
// start: 1.0, 1.2, 1.0. No refresh is needed here for the zoom buttons, whose state depends on the
// text and not on the zoom.
void TFqor::BoutZoomplusClick() { Editor().SetZoom(Editor().zoom * 1.2); }

void TFqor::BoutZoomMoinsClick() { Editor().SetZoom(Editor().zoom / 1.2); }

void TFqor::BoutIntLgplusClick()
{
    Editor().SetLineSpacing(Editor().lineSpacing + 2);
    // The refresh compares the new spacing with its limits, so a button goes grey as soon as its
    // end is reached: a step from 46 to 48 turns off "plus".
    RefreshControls();
}

void TFqor::BoutIntLgmoinsClick()
{
    Editor().SetLineSpacing(Editor().lineSpacing - 2);
    RefreshControls();
}

void TFqor::BoutEspmotplusClick()
{
    Editor().SetWordSpacing(Editor().wordSpacing + 2);
    RefreshControls();
}

void TFqor::BoutEspmotmoinsClick()
{
    Editor().SetWordSpacing(Editor().wordSpacing - 2);
    RefreshControls();
}

// valueChanged is emitted for moves made by code as well as by the user, so ScrollTo is also
// reached when the view itself sets the bar.
void TFqor::ScrollBar1Change(int position) { Editor().ScrollTo(position); }

// --- Commands of the two modes -------------------------------------------------------

void TFqor::RefreshControls()
{
    // Nothing is remembered between calls: each state is worked out again from the view, the
    // options and the journal. A new command that depends on any of these needs its rule here, not
    // in the handlers.
    TEditeur& view = Editor();
    const bool text = !view.text().empty();
    // Work mode makes no sense without text. The mode is put back before it is read on the next
    // line, so an empty document always counts as in preparation.
    if (!text) view.SetWorkMode(0);
    const bool prep = view.workMode == 0;
    const bool work = !prep;
    const WorkOptions& options = TheProgram().workOptions;
    const Journal& journal = TheProgram().journal;
    const bool scanningMode = options.readingMode == 0;

    Modetravail1->setEnabled(text && prep);
    // Needs no test for text, because work mode with an empty text has just been ruled out.
    Modeprparation1->setEnabled(work);
    BoutMode->setEnabled(text);
    if (prep) {
        BoutMode->setText(QStringLiteral("=> Mode Trv."));
        BoutMode->setToolTip(QStringLiteral("Passer en mode travail"));
    } else {
        BoutMode->setText(QStringLiteral("Mode prép. <="));
        BoutMode->setToolTip(QStringLiteral("Revenir en mode préparation"));
    }
    for (QAction* a : {Enregistrer1, Enregistrersous1, Imprimer1}) a->setEnabled(text);
    BoutEnregSituation->setEnabled(text && !EditNomEleve->text().isEmpty());
    BoutRestaureSit->setEnabled(combohst->count() > 0);
    // The element type has to be written out: the list mixes QToolButton and QPushButton pointers,
    // and no common type would be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{BoutZoomplus, BoutZoomMoins, BoutIntLgplus, BoutIntLgmoins, BoutEspmotplus,
                                                      BoutEspmotmoins, BoutCoupure, boutsupcoupure, BoutPolice, BoutSurligne,
                                                      BoutSouligne, BoutEncadre}) {
        w->setVisible(prep);
    }
    Coller1->setEnabled(prep);
    Coupuresdesphrases1->setVisible(prep);
    Coupuresaprschaqueponctuation1->setVisible(prep);
    Viderletexte1->setEnabled(prep && text);
    BoutBalayage->setVisible(work && scanningMode);
    // Within a scanning reading in work mode the box disappears in one case only: the text is
    // rewritten and the last word is not highlighted. With both options on, or with rewriting off,
    // it is shown.
    ChBPointsArret->setVisible(work && scanningMode && !(options.rewriteText && !options.highlightLastWord));
    Modifierlasortievocale1->setVisible(prep && text);
    BoutZoomplus->setEnabled(text);
    BoutZoomMoins->setEnabled(text);
    // These limits match the steps of 2 in the click handlers: at 48 "plus" is off, and at 0
    // "minus" is off.
    BoutIntLgplus->setEnabled(text && view.lineSpacing < 48);
    BoutIntLgmoins->setEnabled(text && view.lineSpacing > 0);
    // The margin of 2 is the size of one step, so a step taken from an enabled button stays below
    // the maximum. With a maximum of 40, a spacing of 37 can still go to 39, while 38 turns the
    // button off.
    BoutEspmotplus->setEnabled(text && view.wordSpacing < view.MaxWordSpacing() - 2);
    BoutEspmotmoins->setEnabled(text && view.wordSpacing > 0);
    BoutBalayage->setEnabled(text);
    boutsupcoupure->setEnabled(text && view.HasCutAtCaret());
    BoutCoupure->setEnabled(text);
    boutConsigne->setEnabled(!IsInstructionEmpty());
    Coupuresdesphrases1->setEnabled(text);
    Coupuresaprschaqueponctuation1->setEnabled(text);
    // The four formatting buttons act on the selected characters, so text alone is not enough; a
    // selection is needed too.
    for (QPushButton* b : {BoutPolice, BoutSurligne, BoutSouligne, BoutEncadre}) b->setEnabled(text && view.selLength > 0);
    // In work mode undo and redo are blocked even though the journal keeps its entries; they are
    // available again on return to preparation.
    Dfaire1->setEnabled(prep && journal.CanUndo());
    Refaire1->setEnabled(prep && journal.CanRedo());
}

// Called by the view when a reading starts or stops. The processEvents at the end also delivers
// waiting clicks and keys, so other commands may run before this returns, and a caller must not
// assume that the view's state is unchanged afterwards.
void TFqor::ShowReadingState()
{
    QPalette pal = BoutBalayage->palette();
    if (Editor().scanning) {
        BoutBalayage->setText(QStringLiteral("Stop"));
        pal.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    } else {
        BoutBalayage->setText(QStringLiteral("Lecture vocale"));
        pal.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    }
    BoutBalayage->setPalette(pal);
    // The new caption shows at once, also in the middle of a reading step.
    QCoreApplication::processEvents();
}

void TFqor::Modeprparation1Click()
{
    Editor().SetWorkMode(0);
    RefreshControls();
}

void TFqor::Modetravail1Click()
{
    // With an empty text the refresh that follows puts the mode back to 0, so work mode does not
    // last without something to read.
    Editor().SetWorkMode(1);
    RefreshControls();
}

void TFqor::BoutModeClick()
{
    // Any mode other than 0 counts as work mode and leads back to preparation.
    Editor().SetWorkMode(Editor().workMode == 0 ? 1 : 0);
    // Disabling the button takes the keyboard focus away from it; the refresh enables it
    // again while there is text, without giving the focus back.
    BoutMode->setEnabled(false);
    RefreshControls();
}

void TFqor::BoutBalayageClick()
{
    // Starting, stopping and resuming a reading belong to the guided reading engine.
}

bool TFqor::BoutBalayageKeyDown(QKeyEvent* event)
{
    // Only the key code is passed on, not the character: a letter pressed on this button reaches
    // HandleKeyDown but not HandleKeyPress.
    Editor().HandleKeyDown(VirtualKeyOf(event), ShiftOf(event->modifiers()));
    return true;
}

// --- Editing commands ------------------------------------------------------------------

void TFqor::Coller1Click()
{
    const QString clip = QGuiApplication::clipboard()->text();
    // The text is also empty when the clipboard holds something else, such as a picture; the
    // document then stays as it is.
    if (clip.isEmpty()) return;
    // The desktop's line ends (LF, CR LF) become the text's CR; characters that Windows-1252
    // cannot hold become "?".
    QString lines = clip;
    // The pair has to be replaced before the single LF. The other way round, "a", CR, LF, "b"
    // would become "a", CR, CR, "b", with an empty line between the two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    lines.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // toStdString() gives UTF-8, which is what the conversion expects.
    Editor().InsertText(platform::Utf8ToWin1252(lines.toStdString()));
    RefreshControls();
}

void TFqor::Dfaire1Click() { Editor().Undo(); }

void TFqor::Refaire1Click() { Editor().Redo(); }

void TFqor::Policedecaractres1Click()
{
    // The dialog works on a copy, so cancelling leaves the current font alone. Once accepted, the
    // font has to reach the window's own field, read by the editor widget's callback, as well as
    // the view; changing just one of them would let the two drift apart.
    platform::Font f = panel3Font;
    if (!platform::UserDialogs().ChooseFont(f)) return;
    panel3Font = f;
    Editor().SetViewFont(f);
    Editor().SetBaseFont(f);
    EditorHost()->Invalidate();
}

void TFqor::Couleurdefond1Click()
{
    platform::Color c = Editor().backColor;
    if (platform::UserDialogs().ChooseColor(c)) Editor().SetBackColor(c);
}

void TFqor::BoutPoliceClick()
{
    TEditeur& view = Editor();
    // Without this test an empty selection would give a range whose end lies before its start.
    if (view.selLength <= 0) return;
    platform::Font f = panel3Font;
    // The range includes its last character, hence the minus 1: a selection of 4 characters from
    // position 3 covers 3 to 6.
    if (platform::UserDialogs().ChooseFont(f)) view.ApplyFont(view.selStart, view.selStart + view.selLength - 1, f);
}

namespace {

// A decoration of the selected characters in a colour chosen in the colour dialog.
void DecorateSelection(TEditeur& view, platform::Color preset, void (TEditeur::*apply)(int, int, platform::Color))
{
    // The test comes before the dialog, so no colour is asked for when there is nothing to colour.
    if (view.selLength <= 0) return;
    platform::Color c = preset;
    // The function passed in decides what is drawn: highlight, underline or frame. All three take
    // the same range, with the last character included, and the chosen colour.
    if (platform::UserDialogs().ChooseColor(c)) (view.*apply)(view.selStart, view.selStart + view.selLength - 1, c);
}

}  // namespace

// The colour dialog opens on the page's background colour here and for the underline, and on black
// for the frame.
void TFqor::BoutSurligneClick() { DecorateSelection(Editor(), Editor().backColor, &TEditeur::ApplyHighlight); }

void TFqor::BoutSouligneClick() { DecorateSelection(Editor(), Editor().backColor, &TEditeur::ApplyUnderline); }

void TFqor::BoutEncadreClick() { DecorateSelection(Editor(), platform::clBlack, &TEditeur::ApplyFrame); }

// --- Cuts ------------------------------------------------------------------------------

void TFqor::EditCutPause()
{
    Program& program = TheProgram();
    // Made at the first use and then kept for the next ones, with this window as its owner.
    if (!program.dlgtempo) program.dlgtempo = new Tdlgtempo(this);
    Tdlgtempo& prompt = *program.dlgtempo;
    // The dialog is a window of its own, so the point just under the button has to be turned into
    // screen coordinates.
    prompt.move(BoutCoupure->mapToGlobal(QPoint(0, BoutCoupure->height())));
    // The same dialog serves every cut, so the value must be loaded each time; otherwise it would
    // still show the pause of the previous one.
    prompt.SpEditTempo->setValue(Editor().CutPauseAtCaret());
    if (prompt.exec() == QDialog::Accepted) Editor().SetCutPauseAtCaret(prompt.SpEditTempo->value());
}

void TFqor::BoutCoupureClick()
{
    // One button does two jobs: where the caret has no cut it adds one, and where there is one
    // already it opens the prompt for that cut's pause.
    if (Editor().HasCutAtCaret()) {
        EditCutPause();
    } else {
        Editor().SetCutAtCaret(true);
    }
    // The cut at the caret may have just appeared, and boutsupcoupure is enabled only when there
    // is one.
    RefreshControls();
}

void TFqor::boutsupcoupureClick()
{
    Editor().SetCutAtCaret(false);
    RefreshControls();
}

void TFqor::Coupuresaprschaqueponctuation1Click() { Editor().CutPunctuation(); }

void TFqor::Coupuresdesphrases1Click() { Editor().CutSentences(); }

void TFqor::Coupuresparagraphes1Click() { Editor().CutParagraphs(); }

void TFqor::Supprimertouteslescoupures1Click() { Editor().RemoveAllCuts(); }

// --- File commands -----------------------------------------------------------------------

namespace {

// Stands for a document that has no file yet. As long as the current name equals it, saving asks
// for a place first.
constexpr const char* kUntitled = "sansnom.qor";

// The extension of a path, from the last dot of its file name, in capitals.
std::string UpperExtension(const std::string& path)
{
    // Whatever ChangeFileExt leaves out at the end is the extension: for "texte.qor" the first 5
    // characters go and ".qor" remains, dot included. A name without an extension gives an empty
    // string.
    const std::string withoutExt = ChangeFileExt(path, "");
    std::string ext = path.substr(withoutExt.size());
    // The cast matters for accented letters: toupper is undefined for negative values, which such
    // bytes have where char is signed.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

bool TFqor::AskSaveCurrentWork()
{
    // True means that the caller may go on and discard or replace the document. An unmodified one
    // needs no question.
    if (!Editor().modified()) return true;
    switch (platform::UserDialogs().Confirm("Voulez-vous enregistrer le travail en cours ?")) {
    case platform::ModalResult::Yes:
        // Going on after a save that failed or was cancelled would lose the work that the
        // user wanted kept.
        return SaveCommand();
    case platform::ModalResult::No: return true;
    // Cancelling, or any answer other than yes and no, stops the command that asked.
    default: return false;
    }
}

void TFqor::WriteDocument(const std::string& path)
{
    TEditeur& view = Editor();
    // Read before the document is written out, so that a failed save can put the flag back as it
    // was.
    const bool wasModified = view.modified();
    platform::MemoryStream bytes;
    // The whole document is built in memory first. The file on disk is touched only when every
    // byte is ready, so an error while writing out cannot leave half a file.
    WriteDocumentTo(bytes, view);
    try {
        platform::SaveFileReplacing(path, bytes.Data());
    } catch (...) {
        // Nothing was saved: the document is still as modified as it was.
        view.document().SetModified(wasModified);
        // Passed on so that the name below stays unchanged and the caller's Guarded learns of the
        // failure. SaveCommand then returns false, and a pending close or open is stopped.
        throw;
    }
    SetCurrentFileName(path);
}

void TFqor::ReadDocument(const std::string& path)
{
    // The file is read before anything changes, so a file that cannot be opened leaves the
    // document as it was.
    platform::MemoryStream bytes(platform::LoadFile(path));
    ReadDocumentFrom(bytes, Editor());
    // Reached only when the read has succeeded; after an exception the window keeps the former
    // name.
    SetCurrentFileName(path);
}

void TFqor::ImportText(const std::string& path)
{
    // As with a document, the file is loaded in full before the view is changed.
    const std::vector<std::uint8_t> bytes = platform::LoadFile(path);
    ImportTextFrom(bytes, Editor());
    SetCurrentFileName(ChangeFileExt(path, ".brv"));
}

void TFqor::Ouvrir1Click()
{
    Dummy->setFocus(Qt::OtherFocusReason);
    OpenDialog1.filter = "Fichiers Brivalte (*.qor)|*.qor|Fichiers texte (*.txt)|*.txt|Tous les fichiers|*.*";
    OpenDialog1.title = "Ouverture d'un fichier Brivalte";
    OpenDialog1.defaultExt = "qor";
    platform::Guarded([&] {
        std::string file;
        // The question about unsaved work comes first, and cancelling it means that the file
        // dialog is not shown at all.
        if (AskSaveCurrentWork() && platform::UserDialogs().OpenFile(OpenDialog1, file)) {
            // Compared in capitals, so "a.qor" and "A.Qor" are both taken as documents.
            const std::string ext = UpperExtension(file);
            if (ext == ".QOR") {
                ReadDocument(file);
            } else if (ext == ".TXT") {
                ImportText(file);
            }
        }
        RefreshControls();
    });
}

void TFqor::Importerfichiertxt1Click()
{
    Dummy->setFocus(Qt::OtherFocusReason);
    OpenDialog1.filter = "Fichiers texte (*.txt)|*.txt";
    OpenDialog1.title = "Importation d'un fichier texte";
    OpenDialog1.defaultExt = "qor";
    platform::Guarded([&] {
        std::string file;
        // The three conditions are tested in order: unsaved work, a chosen file, then its
        // extension. A file that is not a .txt is not imported, and the document stays.
        if (AskSaveCurrentWork() && platform::UserDialogs().OpenFile(OpenDialog1, file) &&
            UpperExtension(file) == ".TXT") {
            ImportText(file);
        }
        RefreshControls();
    });
}

bool TFqor::SaveCommand()
{
    // The result says whether the file was really written. AskSaveCurrentWork relies on it to
    // decide if the document may be given up, so a failure must not come back as true.
    if (currentFileName != kUntitled) return platform::Guarded([&] { WriteDocument(currentFileName); });
    return SaveAsCommand();
}

bool TFqor::SaveAsCommand()
{
    // Turns true only after WriteDocument has returned. A cancelled dialog, a refused replacement
    // and an error all leave it false, because each of them leaves the lambda earlier.
    bool written = false;
    platform::Guarded([&] {
        SaveDialog1.filter = "fichier Brivalte (*.qor)|*.qor|tous les fichiers|*.*";
        SaveDialog1.title = "Ouverture fichiers Brivalte";
        SaveDialog1.defaultExt = ".qor";
        // Proposes the current name. The name itself changes only in WriteDocument, once the file
        // is written, so cancelling keeps the old one.
        SaveDialog1.fileName = currentFileName;
        std::string file;
        if (!platform::UserDialogs().SaveFile(SaveDialog1, file)) return;
        // Nothing but a clear yes lets an existing file be replaced; the document then remains
        // unsaved.
        if (platform::FileExists(file) &&
            platform::UserDialogs().ConfirmYesNo("le fichier " + file + "\r" + "existe déjà voulez-vous le remplacer ?") !=
                platform::ModalResult::Yes) {
            return;
        }
        WriteDocument(file);
        written = true;
    });
    return written;
}

void TFqor::Enregistrer1Click() { SaveCommand(); }

void TFqor::Enregistrersous1Click() { SaveAsCommand(); }

void TFqor::Viderletexte1Click()
{
    Editor().SetText(std::string());
    // Comes after SetText, so that no step recorded on the way survives. The emptied text cannot
    // be brought back with undo.
    TheProgram().journal.Clear();
    // Cuts the link with the former file: the next save asks for a name and cannot overwrite that
    // file by itself.
    SetCurrentFileName(kUntitled);
}
