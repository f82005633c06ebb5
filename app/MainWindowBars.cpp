// The main window's menus, toolbar, client area and bottom bar: every control with its name,
// caption, hint, shortcut, place and size, and the handler it is wired to. The controls are
// made once, by the window's constructor, before the view exists.
#include "app/MainWindow.h"

#include "app/Pictures.h"
#include "app/EditorWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Heights and widths are in pixels, like the coordinates given to the controls below. The tallest
// toolbar buttons start at 10 and are 31 high, so they end at 41 of 50; in the bottom bar the
// lowest edge is 7 + 28 = 6 + 29 = 35 of 42. A taller control or a smaller bar has to keep within
// these limits, since the panels clip their children.
constexpr int kToolbarHeight = 50;
constexpr int kBottomBarHeight = 42;
constexpr int kScrollBarWidth = 20;

// The reading button, whose text turns red while a reading runs. A widget's palette changed by
// setPalette() is a new palette each time for the style, which caches the button's pictures
// under the palette's key: a thousand readings would fill that cache with pictures of the
// same two buttons. The button is painted with the first palette kept of the same colours,
// so each of its looks is drawn and cached once.
class ReadingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Takes the place of QPushButton's own painting. The option is filled from the button's
    // present state, so caption, font, pressed and disabled looks follow as usual; the palette is
    // the one part exchanged before the style draws.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // This has to come after initStyleOption, which writes the widget's own palette into the
        // option and would undo the exchange.
        option.palette = Kept(option.palette);
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    // Looks for a kept palette with the same contents as now and returns that older copy, whose
    // cache key stays the same from one painting to the next. When none matches, now is stored in
    // the slot whose turn it is. For example black, red, black fills slots 0 and 1, then finds
    // slot 0 again; a palette with other contents would then overwrite slot 0, the older of the
    // two.
    const QPalette& Kept(const QPalette& now)
    {
        for (const QPalette& p : kept_) {
            if (p == now) return p;
        }
        QPalette& slot = kept_[next_];
        // Advances before the store and wraps round: 0, 1, 0. The slot reference was taken first,
        // so it still names the entry to overwrite.
        next_ = (next_ + 1) % kept_.size();
        slot = now;
        return slot;
    }
    // One slot for each of the two text colours that ShowReadingState sets, black and red. With a
    // single slot every change of colour would store a new palette and with it a new key.
    std::array<QPalette, 2> kept_;
    std::size_t next_ = 0;
};

// Makes a captioned button at a fixed place: the rectangle is x, y, width and height inside the
// parent, which also owns the button. Another class can be asked for as the template argument if
// it has QPushButton's constructor from caption and parent, as ReadingButton has by inheriting it.
template <typename Button = QPushButton>
Button* TextButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new Button(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

// The menu creates and owns the action, so it is also a descendant of the window, where BuildMenus
// later finds it to register its shortcut. Leaving the shortcut out passes an empty sequence, and
// the action then has none.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

}  // namespace

// Works in three steps whose order matters: the items are made with their shortcuts, the shortcuts
// are then registered with the window, and the handlers are connected. An item given a shortcut
// after the registering loop would be missed by it. The enabled states set here are those of an
// empty window; RefreshControls decides them from then on.
void TFqor::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // Every menu and item has an access key (the letter after "&"), unique in its menu, so
    // that the menus work from the keyboard: Alt and the letter, or F10 and the arrows.
    Fichiers1 = bar->addMenu(QStringLiteral("&Fichiers"));
    Fichiers1->setObjectName(QStringLiteral("Fichiers1"));
    Ouvrir1 = MenuItem(Fichiers1, "Ouvrir1", QStringLiteral("&Ouvrir"), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The submenu stays empty here. FillRecentMenu clears and fills it each time it is about to
    // show.
    Documentsrcents1 = Fichiers1->addMenu(QStringLiteral("Documents &récents"));
    Documentsrcents1->setObjectName(QStringLiteral("Documentsrcents1"));
    Enregistrer1 = MenuItem(Fichiers1, "Enregistrer1", QStringLiteral("&Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S));
    // There is no text to save yet; RefreshControls enables both save items once the view's length
    // is above 0.
    Enregistrer1->setEnabled(false);
    Enregistrersous1 = MenuItem(Fichiers1, "Enregistrersous1", QStringLiteral("Enregistrer &sous"));
    Enregistrersous1->setEnabled(false);
    Fichiers1->addSeparator();
    Importerfichiertxt1 = MenuItem(Fichiers1, "Importerfichiertxt1", QStringLiteral("&Importer fichier \"txt\""));
    Exporterlalecture1 = MenuItem(Fichiers1, "Exporterlalecture1", QStringLiteral("E&xporter la lecture en fichier son…"));
    // The export's hint shows when its voice cannot be exported; no other item has a hint.
    Fichiers1->setToolTipsVisible(true);
    Fichiers1->addSeparator();
    Imprimer1 = MenuItem(Fichiers1, "Imprimer1", QStringLiteral("Im&primer"));
    Aperuavantimpression1 = MenuItem(Fichiers1, "Aperuavantimpression1", QStringLiteral("&Aperçu avant impression"));
    Fichiers1->addSeparator();
    Quitter1 = MenuItem(Fichiers1, "Quitter1", QStringLiteral("&Quitter"));

    Edition1 = bar->addMenu(QStringLiteral("&Edition"));
    Edition1->setObjectName(QStringLiteral("Edition1"));
    Dfaire1 = MenuItem(Edition1, "Dfaire1", QStringLiteral("&Défaire"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Refaire1 = MenuItem(Edition1, "Refaire1", QStringLiteral("&Refaire"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    // Replaces the single shortcut set by MenuItem with two. The first in the list is the primary
    // one, which the menu displays, so Ctrl+Alt+Z is shown while Ctrl+Y works as well.
    Refaire1->setShortcuts({QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Edition1->addSeparator();
    Couper1 = MenuItem(Edition1, "Couper1", QStringLiteral("Co&uper"), QKeySequence(Qt::CTRL | Qt::Key_X));
    Copier1 = MenuItem(Edition1, "Copier1", QStringLiteral("&Copier"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Coller1 = MenuItem(Edition1, "Coller1", QStringLiteral("C&oller"), QKeySequence(Qt::CTRL | Qt::Key_V));
    Toutslectionner1 = MenuItem(Edition1, "Toutslectionner1", QStringLiteral("&Tout sélectionner"), QKeySequence(Qt::CTRL | Qt::Key_A));
    // These three need a text or a selection. Coller is left out because RefreshControls allows it
    // in preparation mode even when the text is empty.
    for (QAction* a : {Couper1, Copier1, Toutslectionner1}) a->setEnabled(false);
    Viderletexte1 = MenuItem(Edition1, "Viderletexte1", QStringLiteral("&Vider le texte"));
    Viderletexte1->setEnabled(false);
    Edition1->addSeparator();
    Colorierlessyllabes1 = MenuItem(Edition1, "Colorierlessyllabes1", QStringLiteral("Colorier les &syllabes"));
    Colorierlessyllabes1->setEnabled(false);
    Colorierlessons1 = MenuItem(Edition1, "Colorierlessons1", QStringLiteral("Colorier les so&ns"));
    Colorierlessons1->setEnabled(false);

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    Policedecaractres1 = MenuItem(Options1, "Policedecaractres1", QStringLiteral("&Police de caractères"));
    Couleurdefond1 = MenuItem(Options1, "Couleurdefond1", QStringLiteral("&Couleur de fond"));
    guidesvisibles1 = MenuItem(Options1, "guidesvisibles1", QStringLiteral("&Guides visibles"));
    // A checkable item flips its mark before triggered is emitted, so guidesvisibles1Click reads
    // the new state from isChecked().
    guidesvisibles1->setCheckable(true);
    Options1->addSeparator();
    consigne1 = MenuItem(Options1, "consigne1", QStringLiteral("Co&nsigne"));
    Options1->addSeparator();
    // P already belongs to "Police de caractères" in this menu, so the three "Lecture par p…"
    // items take later letters as access keys: O, H and A.
    Coupuresaprschaqueponctuation1 =
        MenuItem(Options1, "Coupuresaprschaqueponctuation1", QStringLiteral("Lecture par p&onctuation"));
    Coupuresdesphrases1 = MenuItem(Options1, "Coupuresdesphrases1", QStringLiteral("Lecture par p&hrase"));
    Coupuresparagraphes1 = MenuItem(Options1, "Coupuresparagraphes1", QStringLiteral("Lecture par p&aragraphe"));
    Options1->addSeparator();
    // RefreshControls hides this item in work mode or without text. The separators on both sides
    // then meet, and QMenu by default shows neighbouring separators as one.
    Modifierlasortievocale1 = MenuItem(Options1, "Modifierlasortievocale1", QStringLiteral("&Modifier la sortie vocale"));
    Options1->addSeparator();
    Supprimertouteslescoupures1 =
        MenuItem(Options1, "Supprimertouteslescoupures1", QStringLiteral("&Supprimer toutes les coupures"));
    Options1->addSeparator();
    Modifierlatemporisationdesponctuations1 = MenuItem(Options1, "Modifierlatemporisationdesponctuations1",
                                                       QStringLiteral("Modifier la &temporisation des ponctuations"));

    Modes1 = bar->addMenu(QStringLiteral("&Modes"));
    Modes1->setObjectName(QStringLiteral("Modes1"));
    // F6 and Ctrl+F6 lead to opposite modes. RefreshControls enables at most one of the two items
    // at a time, and the shortcut of a disabled action does nothing.
    Modeprparation1 = MenuItem(Modes1, "Modeprparation1", QStringLiteral("Mode &préparation"), QKeySequence(Qt::CTRL | Qt::Key_F6));
    Modes1->addSeparator();
    Modetravail1 = MenuItem(Modes1, "Modetravail1", QStringLiteral("Mode &travail"), QKeySequence(Qt::Key_F6));
    OptionsModetravail1 = MenuItem(Modes1, "OptionsModetravail1", QStringLiteral("P&aramètres du mode travail"));

    Aide1 = bar->addMenu(QStringLiteral("&?"));
    Aide1->setObjectName(QStringLiteral("Aide1"));
    Guidedelenseignant1 =
        MenuItem(Aide1, "Guidedelenseignant1", QStringLiteral("&Guide de l'enseignant"), QKeySequence(Qt::Key_F1));
    N3 = MenuItem(Aide1, "N3", QStringLiteral("À &propos de QOR"));

    // Shortcuts belong to the window, so that they work whichever control has the focus.
    for (QAction* a : findChildren<QAction*>()) {
        if (!a->shortcuts().isEmpty()) {
            a->setShortcutContext(Qt::WindowShortcut);
            // Associates the action with the window as well as its menu; the menu remains its
            // owner. Both shortcuts of Refaire1 are registered by this one call.
            addAction(a);
        }
    }

    // The menu and the shortcut emit the same triggered signal and so share a handler. A disabled
    // action does not emit it, but the state can change while a command waits for a reading to
    // stop, which is why handlers such as Couper1Click test the mode and selection again.
    connect(Coller1, &QAction::triggered, this, &TFqor::Coller1Click);
    connect(Couper1, &QAction::triggered, this, &TFqor::Couper1Click);
    connect(Copier1, &QAction::triggered, this, &TFqor::Copier1Click);
    connect(Toutslectionner1, &QAction::triggered, this, &TFqor::Toutslectionner1Click);
    connect(Guidedelenseignant1, &QAction::triggered, this, &TFqor::Guidedelenseignant1Click);
    connect(Documentsrcents1, &QMenu::aboutToShow, this, &TFqor::FillRecentMenu);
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
    // Connected to triggered and not to toggled: the handler itself calls setChecked, which emits
    // toggled but not triggered, so it cannot call itself again.
    connect(guidesvisibles1, &QAction::triggered, this, &TFqor::guidesvisibles1Click);
    connect(N3, &QAction::triggered, this, &TFqor::N3Click);
    connect(Ouvrir1, &QAction::triggered, this, &TFqor::Ouvrir1Click);
    connect(Importerfichiertxt1, &QAction::triggered, this, &TFqor::Importerfichiertxt1Click);
    connect(Exporterlalecture1, &QAction::triggered, this, &TFqor::Exporterlalecture1Click);
    connect(Enregistrer1, &QAction::triggered, this, &TFqor::Enregistrer1Click);
    connect(Enregistrersous1, &QAction::triggered, this, &TFqor::Enregistrersous1Click);
    connect(Viderletexte1, &QAction::triggered, this, &TFqor::Viderletexte1Click);
    connect(Colorierlessyllabes1, &QAction::triggered, this, &TFqor::Colorierlessyllabes1Click);
    connect(Colorierlessons1, &QAction::triggered, this, &TFqor::Colorierlessons1Click);
    connect(consigne1, &QAction::triggered, this, &TFqor::consigne1Click);
    connect(Imprimer1, &QAction::triggered, this, &TFqor::Imprimer1Click);
    connect(Aperuavantimpression1, &QAction::triggered, this, &TFqor::Aperuavantimpression1Click);
    connect(OptionsModetravail1, &QAction::triggered, this, &TFqor::OptionsModetravail1Click);
    connect(Modifierlatemporisationdesponctuations1, &QAction::triggered, this,
            &TFqor::Modifierlatemporisationdesponctuations1Click);
    connect(Modifierlasortievocale1, &QAction::triggered, this, &TFqor::Modifierlasortievocale1Click);
}

// Places the controls of both modes on the same strip, some of them over one another.
// RefreshControls shows one set or the other, so a control moved or added here must be checked
// against those of the other mode too.
void TFqor::BuildToolbar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kToolbarHeight);
    Panel1->setAutoFillBackground(true);

    BoutPolice = TextButton(Panel1, "BoutPolice", QStringLiteral("&Police"), {10, 10, 92, 31});
    // Spans x 79 to 177 and so lies over BoutPolice (10 to 102) and BoutSurligne (110 to 202). It
    // starts hidden and appears in work mode, when those two are hidden. ShowReadingState later
    // replaces this caption.
    BoutBalayage = TextButton<ReadingButton>(Panel1, "BoutBalayage", QStringLiteral("Lecture"), {79, 9, 98, 30});
    QFont readingFont = BoutBalayage->font();
    // Only the size of the copied font changes; the family stays the button's own. A size in
    // pixels keeps the text in proportion to the button's fixed 98 by 30.
    readingFont.setPixelSize(13);
    BoutBalayage->setFont(readingFont);
    BoutBalayage->setVisible(false);
    BoutSurligne = TextButton(Panel1, "BoutSurligne", QStringLiteral("&Surligne"), {110, 10, 92, 31});
    ChBPointsArret = new QCheckBox(QStringLiteral("Garder les points d'arrêts affichés"), Panel1);
    ChBPointsArret->setObjectName(QStringLiteral("ChBPointsArret"));
    // Reaches from x 182 to 415, across the Surligne, Souligne and Encadre buttons, so it too must
    // stay hidden while they show.
    ChBPointsArret->setGeometry(182, 12, 233, 21);
    ChBPointsArret->setVisible(false);
    BoutSouligne = TextButton(Panel1, "BoutSouligne", QStringLiteral("So&uligne"), {210, 10, 93, 31});
    BoutEncadre = TextButton(Panel1, "BoutEncadre", QStringLiteral("En&cadre"), {313, 10, 92, 31});
    // These four act on selected characters, so RefreshControls enables them when there is text
    // and the selection is not empty.
    for (QPushButton* b : {BoutPolice, BoutSurligne, BoutSouligne, BoutEncadre}) b->setEnabled(false);

    // The positions are absolute: when RefreshControls hides the cut, zoom and spacing buttons in
    // work mode, nothing moves up to fill the gap, and boutConsigne and BoutMode keep their places
    // at the right end, which is x 719 + 104 = 823.
    BoutCoupure = PictureButton(Panel1, "BoutCoupure", pictures::Cut, pictures::kSize, QStringLiteral("Coupure du texte"), {423, 10, 29, 27});
    boutsupcoupure = PictureButton(Panel1, "boutsupcoupure", pictures::RemoveCut, pictures::kSize,
                                   QStringLiteral("Suppression d'une coupure du texte"), {453, 10, 28, 27});
    BoutZoomplus = PictureButton(Panel1, "BoutZoomplus", pictures::ZoomIn, pictures::kSize, QStringLiteral("Augmenter le zoom"), {498, 10, 28, 27});
    BoutZoomMoins = PictureButton(Panel1, "BoutZoomMoins", pictures::ZoomOut, pictures::kSize, QStringLiteral("Diminuer le zoom"), {527, 10, 29, 27});
    BoutIntLgplus = PictureButton(Panel1, "BoutIntLgplus", pictures::LineSpacingUp, pictures::kSize,
                                  QStringLiteral("Augmenter l'interlignage"), {559, 10, 29, 27});
    BoutIntLgmoins = PictureButton(Panel1, "BoutIntLgmoins", pictures::LineSpacingDown, pictures::kSize,
                                   QStringLiteral("Diminuer l'interlignage"), {589, 10, 28, 27});
    BoutEspmotplus = PictureButton(Panel1, "BoutEspmotplus", pictures::WordSpacingUp, pictures::kSize,
                                   QStringLiteral("Augmente l'espace entre les mots"), {621, 10, 28, 27});
    BoutEspmotmoins = PictureButton(Panel1, "BoutEspmotmoins", pictures::WordSpacingDown, pictures::kSize,
                                    QStringLiteral("Diminue l'espace entre les mots"), {652, 10, 28, 27});
    boutConsigne = PictureButton(Panel1, "boutConsigne", pictures::Instruction, pictures::kSize, QStringLiteral("Consigne"), {686, 10, 27, 27});
    // This caption lasts until the first RefreshControls, which sets the caption and hint for the
    // mode the button leads to.
    BoutMode = TextButton(Panel1, "BoutMode", QStringLiteral("=>Mode Trv"), {719, 10, 104, 31});

    connect(BoutPolice, &QPushButton::clicked, this, &TFqor::BoutPoliceClick);
    connect(BoutSurligne, &QPushButton::clicked, this, &TFqor::BoutSurligneClick);
    connect(BoutSouligne, &QPushButton::clicked, this, &TFqor::BoutSouligneClick);
    connect(BoutEncadre, &QPushButton::clicked, this, &TFqor::BoutEncadreClick);
    connect(BoutCoupure, &QToolButton::clicked, this, &TFqor::BoutCoupureClick);
    connect(boutsupcoupure, &QToolButton::clicked, this, &TFqor::boutsupcoupureClick);
    connect(BoutMode, &QPushButton::clicked, this, &TFqor::BoutModeClick);
    connect(BoutBalayage, &QPushButton::clicked, this, &TFqor::BoutBalayageClick);
    // Unlike clicked, toggled is also emitted when code changes the check mark, so the view's
    // setting follows the box in both cases.
    connect(ChBPointsArret, &QCheckBox::toggled, this, &TFqor::ChBPointsArretClick);
    // With the filter the window receives this button's events before the button does, which lets
    // keys pressed while it has the focus be handed to the view, as BoutBalayageKeyDown does.
    BoutBalayage->installEventFilter(this);
    connect(BoutZoomplus, &QToolButton::clicked, this, &TFqor::BoutZoomplusClick);
    connect(BoutZoomMoins, &QToolButton::clicked, this, &TFqor::BoutZoomMoinsClick);
    connect(BoutIntLgplus, &QToolButton::clicked, this, &TFqor::BoutIntLgplusClick);
    connect(BoutIntLgmoins, &QToolButton::clicked, this, &TFqor::BoutIntLgmoinsClick);
    connect(BoutEspmotplus, &QToolButton::clicked, this, &TFqor::BoutEspmotplusClick);
    connect(BoutEspmotmoins, &QToolButton::clicked, this, &TFqor::BoutEspmotmoinsClick);
    connect(boutConsigne, &QToolButton::clicked, this, &TFqor::boutConsigneClick);
}

// Panel3 and the scroll bar are made first because the editor widget's constructor takes both.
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
    // A click on the bar or the Tab key must not move the keyboard focus to it, or typing would
    // stop reaching the control that has it.
    ScrollBar1->setFocusPolicy(Qt::NoFocus);

    // The function reads panel3Font at every call, so a font chosen later through
    // Policedecaractres1Click is seen without telling the widget. It holds the window's pointer
    // and must not be called after the window is gone.
    editorWidget = new EditorWidget(Panel3, ScrollBar1, [this] { return panel3Font; });
    editorWidget->setObjectName(QStringLiteral("Editeur"));
    auto* fill = new QVBoxLayout(Panel3);
    // Without margins the layout stretches the editor over the whole panel and keeps it so at
    // every resize, unlike the two bars, whose controls have fixed places.
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(editorWidget);

    // Connected after the range and value are set, so that this setting up cannot reach
    // ScrollBar1Change, which needs the view.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFqor::ScrollBar1Change);
}

// The order of creation counts here: a later sibling lies over an earlier one, and the buddy and
// the signals need controls that already exist.
void TFqor::BuildBottomBar()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kBottomBarHeight);

    // PrintHeading joins this label's text, three spaces and the pupil's name into the heading of
    // the printed page.
    labelDate = new QLabel(Panel2);
    labelDate->setObjectName(QStringLiteral("labelDate"));
    labelDate->move(16, 11);
    // Alt+N goes to the pupil's name.
    Label1 = new QLabel(QStringLiteral("&Nom :"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(108, 11);
    // No layout manages this panel, so the label has to take the size of its caption itself.
    Label1->adjustSize();

    // Dummy only holds the keyboard focus while keys go to the view; the name's edit box,
    // created after it, covers it.
    Dummy = new QLineEdit(Panel2);
    Dummy->setObjectName(QStringLiteral("Dummy"));
    // Lies wholly inside the name's box: x 232 to 353 within 148 to 397, with the same top and
    // height. It is covered and not hidden because a hidden widget cannot hold the keyboard focus.
    Dummy->setGeometry(232, 8, 121, 24);
    EditNomEleve = new QLineEdit(Panel2);
    EditNomEleve->setObjectName(QStringLiteral("EditNomEleve"));
    EditNomEleve->setGeometry(148, 8, 249, 24);
    EditNomEleve->raise();
    // The access key in the label's caption works through its buddy; without this call Alt+N would
    // lead nowhere.
    Label1->setBuddy(EditNomEleve);

    BoutEnregSituation = PictureButton(Panel2, "BoutEnregSituation", pictures::SaveSituation, pictures::kSize,
                                       QStringLiteral("Enregistrer la situation"), {411, 7, 29, 28});
    // RefreshControls enables it once there is both a text and a pupil's name.
    BoutEnregSituation->setEnabled(false);
    combohst = new QComboBox(Panel2);
    combohst->setObjectName(QStringLiteral("combohst"));
    combohst->setEditable(true);
    combohst->setGeometry(448, 8, 217, 24);
    BoutRestaureSit = PictureButton(Panel2, "BoutRestaureSit", pictures::RestoreSituation, pictures::kSize,
                                    QStringLiteral("Restaure la situation"), {674, 6, 29, 29});
    BoutRestaureSit->setEnabled(false);

    connect(BoutEnregSituation, &QToolButton::clicked, this, &TFqor::BoutEnregSituationClick);
    connect(BoutRestaureSit, &QToolButton::clicked, this, &TFqor::BoutRestaureSitClick);
    // A situation chosen in the list, or a name typed in it, can be restored at once.
    connect(combohst, &QComboBox::currentTextChanged, this, [this] { ShowRestoreState(); });
}
