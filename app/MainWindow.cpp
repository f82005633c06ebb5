// The main window's life: its creation (the bars laid out around the view, the view, the
// default settings, the view's hooks, the caption and the date), activation, resizing and
// closing; and the routing of the keys: the key preview hands them to the view while the
// hidden focus holder has the focus, and the name box and the history list take them back.
// The controls are built in MainWindowBars.cpp, the commands handled in MainWindowCommands.cpp.
#include "app/MainWindow.h"

#include "app/GivenFiles.h"
#include "app/Program.h"
#include "app/RecentFiles.h"
#include "app/InstructionWindow.h"
#include "platform/DataFiles.h"
#include "platform/Dialogs.h"
#include "desktop/QtKeys.h"
#include "platform/Shell.h"
#include "desktop/WindowPlacement.h"
#include "app/SpeechDialog.h"
#include "speech/SavedSpeechSettings.h"
#include "store/ReadingSettingsBlocks.h"
#include "store/PupilHistory.h"
#include "app/EditorWidget.h"
#include "view/Editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QKeySequence SequenceOf(const QKeyEvent* e)
{
    return QKeySequence(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(e->key())));
}

}  // namespace

TFqor::TFqor(Program& program, QWidget* parent)
    : QMainWindow(parent),
      program_(program),
      files([this]() -> TEditeur& { return Editor(); }, program.Parts(),
            [this](const std::string& name) {
                setWindowTitle(QStringLiteral("QOR : : ") + QString::fromStdString(name));
            }),
      situations([this]() -> TEditeur& { return Editor(); }, program.Parts(), files, program.historyFolder)
{
    setObjectName(QStringLiteral("Fqor"));
    setWindowTitle(QStringLiteral("Lecture"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setMinimumSize(800, 600);
    resize(979, 610);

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
    middle->addWidget(Panel3, 1);
    middle->addWidget(ScrollBar1);
    column->addLayout(middle, 1);
    column->addWidget(Panel2);

    // The application's filter sees every event of the window's controls, the name box's
    // focus changes included; a filter of the name box's own would hand each one over twice.
    qApp->installEventFilter(this);
    files.onDocumentRead = [this] { program_.ShowPausesInDialog(); };
    // Every document and situation opened or saved, and every text imported, becomes the
    // newest of the recent files.
    files.onFileUsed = [](const std::string& path) { AddRecentFile(path); };
    situations.onFileUsed = [](const std::string& path) { AddRecentFile(path); };
    setAcceptDrops(true);

    platform::CentreOnScreen(*this);

    FormCreate();
    // The commands show the empty document's states from the first paint on, not their
    // design states until the window is first activated.
    RefreshControls();
}

TFqor::~TFqor()
{
    qApp->removeEventFilter(this);
    // The instruction window stands over this window and goes before it.
    if (program_.instructionWindow && program_.instructionWindow->parentWidget() == this) program_.instructionWindow.reset();
    if (program_.view == &Editor()) program_.view = nullptr;
    if (program_.mainWindow == this) program_.mainWindow = nullptr;
}

TEditeur& TFqor::Editor() const { return *editorWidget->View(); }

void TFqor::FormCreate()
{
    Program& program = program_;
    program.mainWindow = this;
    program.view = &editorWidget->CreateView(program.Services());
    program.programFolder = platform::ProgramFolder();
    // The defaults the user saves go to the user's data folder once the program is installed;
    // the user's own are read first, then those that ship with the program.
    program.optionsFilePath = platform::UserFilePath("optionsqor.opt");
    program.pausesFilePath = platform::UserFilePath("tempoponct.par");
    // A default settings file that cannot be read is reported and the window is still set up
    // in full: without its hooks the view would never get the keyboard.
    platform::Guarded([&program] { LoadDefaultOptions(platform::FindDataFile("optionsqor.opt"), program.workOptions); });
    // The user's preference, not the document's.
    Editor().SetFollowSpokenWord(LoadFollowSpokenWord());
    Editor().SetOnStateChanged([this](TEditeur&) { RefreshControls(); });
    Editor().SetOnReadingStateChanged([this](TEditeur&) { ShowReadingState(); });
    Editor().SetOnFocusWanted([this](TEditeur&) { GiveKeysToView(); });
    SetCurrentFileName("sansnom.qor");
    platform::Guarded([&program] { LoadDefaultPauses(platform::FindDataFolder("tempoponct.par"), program.punctuationPauses); });
    labelDate->setText(DateCaption(QDate::currentDate(), QLocale::system()));
    labelDate->adjustSize();
    program.historyFolder = InitHistoryFolder();
}

QString TFqor::DateCaption(const QDate& date, const QLocale& locale)
{
    QChar separator = QLatin1Char('/');
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            separator = c;
            break;
        }
    }
    const QString sep(separator);
    return QStringLiteral("Le ") + date.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy"));
}

void TFqor::SetCurrentFileName(const std::string& name) { files.SetCurrentFileName(name); }

void TFqor::GiveKeysToView()
{
    Dummy->setFocus(Qt::OtherFocusReason);
    // A click can reach the view before the window system has made the window active; the
    // focus holder then takes the keyboard as the window becomes active, and the keys are
    // the view's all the same.
    Editor().SetKeysToView(Dummy->hasFocus() || (!isActiveWindow() && focusWidget() == Dummy));
}

void TFqor::EditNomEleveEnter() { Editor().SetKeysToView(!EditNomEleve->hasFocus()); }

// A situation's name can be typed into the history list as into the name box.
void TFqor::combohstEnter() { Editor().SetKeysToView(!combohst->hasFocus()); }

void TFqor::FormActivate()
{
    program_.EnsureSpeechDialog();
    RefreshControls();
}

void TFqor::FormResize()
{
    // The instruction window follows the main window's place and width, moved or sized, from
    // when it exists (start-up gives this window its size before) until this window closes.
    if (program_.closing || !program_.instructionWindow) return;
    program_.instructionWindow->FollowMainWindow(frameGeometry().left(), frameGeometry().top(), width());
}

void TFqor::InstructionWindowCreated(TFconsigne& window)
{
    connect(&window, &TFconsigne::presentationEnded, this, &TFqor::InstructionPresentationEnded);
}

void TFqor::InstructionPresentationEnded()
{
    // Without a window manager to give the focus back, the keys would go nowhere.
    if (!program_.closing && isVisible()) activateWindow();
}

bool TFqor::KeyForInstruction(QEvent* event)
{
    TFconsigne* instruction = program_.instructionWindow.get();
    if (!instruction || !instruction->Displayed()) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No menu shortcut either: the key goes on as a key press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // The space bar speaks it again, any other key ends it.
        QApplication::sendEvent(instruction, event);
        return true;
    case QEvent::KeyRelease:
        return true;
    case QEvent::InputMethod:
        if (static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) return false;
        platform::Guarded([instruction] { instruction->HideInstruction(); });
        event->accept();
        return true;
    default:
        return false;
    }
}

namespace {

bool HasShortcut(const QAction* a, const QKeySequence& seq)
{
    for (const QKeySequence& s : a->shortcuts()) {
        if (s.matches(seq) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

}  // namespace

bool TFqor::IsMenuShortcut(const QKeyEvent* event) const
{
    const QKeySequence seq = SequenceOf(event);
    for (const QAction* a : actions()) {
        if (HasShortcut(a, seq)) return true;
    }
    return false;
}

bool TFqor::IsDisabledShortcut(const QKeyEvent* event) const
{
    const QKeySequence seq = SequenceOf(event);
    for (const QAction* a : actions()) {
        if (!a->isEnabled() && HasShortcut(a, seq)) return true;
    }
    return false;
}

bool TFqor::IsEditBoxKey(const QKeyEvent* event) const
{
    const QWidget* focus = QApplication::focusWidget();
    if (Editor().keysToView() || !qobject_cast<const QLineEdit*>(focus) || focus == Dummy || focus->window() != this) return false;
    const QKeySequence seq = SequenceOf(event);
    for (const QAction* a : {Couper1, Copier1, Toutslectionner1}) {
        if (HasShortcut(a, seq)) return true;
    }
    return false;
}

bool TFqor::FormKeyDown(QKeyEvent* event)
{
    if (IsEditBoxKey(event)) return false;
    // The shortcut of a disabled menu item is taken by the menu and does nothing.
    if (IsDisabledShortcut(event)) return true;
    // F10 opens the first menu; the arrows go on from there, as on every desktop.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        menuBar()->setActiveAction(Fichiers1->menuAction());
        return true;
    }
    TEditeur& view = Editor();
    if (!view.keysToView()) return false;
    platform::SendKeyDown(view, event);
    return true;
}

void TFqor::FormInputMethod(QInputMethodEvent* event)
{
    // Dead keys and composed characters (the circumflex, then "e") arrive as the input
    // method's commit to the focus holder, not as key presses.
    platform::SendCommit(Editor(), event);
    event->accept();
}

bool TFqor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditNomEleve && event->type() == QEvent::FocusIn) EditNomEleveEnter();
    if (watched == combohst && event->type() == QEvent::FocusIn) combohstEnter();
    // Leaving the name for another control of the window; the window losing the activation
    // or a menu opening is no leaving.
    if (watched == EditNomEleve && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EditNomEleveExit();
    }

    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this && KeyForInstruction(event)) return true;

    if (watched == BoutBalayage && event->type() == QEvent::KeyPress &&
        BoutBalayageKeyDown(static_cast<QKeyEvent*>(event))) {
        return true;
    }

    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel && (watched == editorWidget || watched == ScrollBar1))
        return FormMouseWheel(static_cast<QWheelEvent*>(event));
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu shortcuts come before the focused control's own keys (an edit box's Ctrl+V),
        // but for the edit box's own cut, copy and select all.
        if (IsEditBoxKey(static_cast<QKeyEvent*>(event))) break;
        if (IsMenuShortcut(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::InputMethod:
        if (Editor().keysToView()) {
            FormInputMethod(static_cast<QInputMethodEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFqor::FormMouseWheel(QWheelEvent* event)
{
    TEditeur& view = Editor();
    const int angle = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch (120 eighths of a degree) is one press of a zoom button, where the
        // buttons are offered; a fine wheel adds its small turns up to a notch.
        zoomWheelRest_ += angle;
        while (zoomWheelRest_ >= 120 || zoomWheelRest_ <= -120) {
            const bool in = zoomWheelRest_ > 0;
            zoomWheelRest_ += in ? -120 : 120;
            QToolButton* button = in ? BoutZoomplus : BoutZoomMoins;
            if (button->isVisible() && button->isEnabled()) button->click();
        }
        event->accept();
        return true;
    }
    zoomWheelRest_ = 0;
    // A touchpad says how far the text is to move; a wheel turns by notches of three lines.
    const QPoint pixels = event->pixelDelta();
    const double moved = !pixels.isNull() ? -pixels.y() : -angle * 3.0 * view.LinePixels() / 120.0;
    if (moved != 0) view.ScrollByPixels(moved);
    event->accept();
    return true;
}

void TFqor::dragEnterEvent(QDragEnterEvent* event)
{
    // Local files only; what QOR does with each is said when it is dropped.
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void TFqor::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls()) return;
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    if (paths.empty()) return;
    event->acceptProposedAction();
    // After the drop has ended for the program it came from: the prompt about unsaved work
    // may take its time.
    QTimer::singleShot(0, this, [this, paths] {
        if (paths.size() == 1) {
            OpenFileAsGiven(paths.front());
            return;
        }
        // Several files: the first is opened, and the message of "qor FILE FILE" says the
        // others were not.
        AfterReading([this, paths] {
            const GivenKind kind = KindOfGivenFile(paths.front());
            if (kind != GivenKind::Unknown && kind != GivenKind::Situation && !AskSaveCurrentWork()) return;
            GivenArguments given;
            given.files = paths;
            OpenGivenFiles(*this, given);
        });
    });
}

void TFqor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(event);
}

void TFqor::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFqor::moveEvent(QMoveEvent* event)
{
    // The instruction window follows a move as it follows a resize.
    QMainWindow::moveEvent(event);
    FormResize();
}

void TFqor::closeEvent(QCloseEvent* event)
{
    // A reading loop runs under this call: it returns first, then the window closes as asked.
    if (Editor().ReadingInProgress()) {
        Editor().RunWhenScanStopped([this] { close(); });
        event->ignore();
        return;
    }
    // The close box, the system's close key and "Quitter" all end here, and all ask first.
    if (!AskSaveCurrentWork()) {
        event->ignore();
        return;
    }
    program_.closing = true;
    event->accept();
}
