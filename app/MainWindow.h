// The main window: the menu bar, the toolbar, the reading view with its scroll bar and the
// bottom bar with the date, the pupil's name and the history of situations. Every command
// calls an operation of the view or of another window.
//
// One class over four files: MainWindow.cpp (creation, activation, resizing, closing and the
// routing of keys to the view), MainWindowBars.cpp (the menus and bars with every control),
// MainWindowCommands.cpp (the command handlers and RefreshControls) and MainWindowHistory.cpp (the
// pupil history of the bottom bar). The document's file handling is DocumentFiles, the
// pupil's situations SituationFiles, both owned by the window.
#pragma once

#include "app/DocumentFiles.h"
#include "app/SituationFiles.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolButton;
class QWidget;
class EditorWidget;
class TEditeur;
class TFconsigne;
struct Program;

class TFqor : public QMainWindow {
    Q_OBJECT
    // Declared first: the document's files are made from it.
    Program& program_;

public:
    // The program outlives the window.
    explicit TFqor(Program& program, QWidget* parent = nullptr);
    ~TFqor() override;

    TEditeur& Editor() const;
    EditorWidget* EditorHost() const { return editorWidget; }

    // Stores name and shows it in the caption "QOR : : <name>" when it differs from the
    // current file name (exact comparison).
    void SetCurrentFileName(const std::string& name);
    const std::string& CurrentFileName() const { return files.CurrentFileName(); }

    // Gives the keyboard focus to the hidden Dummy edit; the view then gets the keys.
    void GiveKeysToView();

    // Enables, shows and labels every command from the state of the view and the settings.
    void RefreshControls();
    // The reading button shows "Stop" in red while a scan runs, "Lecture vocale" otherwise.
    void ShowReadingState();
    // Asks for the pause units of the cut at the caret, below the cut button.
    void EditCutPause();

    // --- Instruction window ---
    // Start-up made the instruction window: the window hears when a presentation ends.
    void InstructionWindowCreated(TFconsigne& window);
    // The printed page's header: the date label's text, three spaces and the pupil's name.
    QString PrintHeading() const;

    // --- File commands ---
    // The document's files: its name, the unsaved-work prompt, open, import and save.
    DocumentFiles files;
    // When the document is modified, asks whether to save it first: false for Annuler, and
    // when the save that Oui asked for failed or its dialog was cancelled; true otherwise.
    bool AskSaveCurrentWork();
    // Save, open and import; errors of the file system are raised, and a failed save leaves
    // the previous file, the current file name and the modified flag as they were.
    void WriteDocument(const std::string& path);
    void ReadDocument(const std::string& path);
    void ImportText(const std::string& path);
    // The settings of the open and save dialogs, kept by the document's files.
    platform::FileDialogOptions& OpenDialog1 = files.OpenDialog1;
    platform::FileDialogOptions& SaveDialog1 = files.SaveDialog1;

    // --- Pupil history ---
    // The pupil's situations in the history folder; declared after the document's files,
    // whose unsaved-work prompt a restore asks.
    SituationFiles situations;
    // Fills combohst with the situations of the pupil named in EditNomEleve, oldest first,
    // and selects the last, the newest; the hourglass shows once the listing has found many.
    // Raises when the history folder cannot be read; the list then keeps its items.
    void FillHistoryList();
    // Writes a new situation of the pupil named in EditNomEleve; the list is not refreshed.
    void SaveSituation();
    // Restores the situation name (see SituationFiles), and the state of
    // "Garder les points d'arrêts affichés" with it. The caption and the document's file
    // name stay as they were. A situation whose file name is dated gives its pupil's name
    // to "Nom" when that holds another pupil's (or none), and the list shows the situation,
    // so that the next "Enregistrer la situation" goes on for that pupil. asked: the
    // unsaved-work prompt was already answered.
    void RestoreSituation(const std::string& name, bool asked = false);
    // "Restaure la situation" is enabled while the list holds a situation or a name is
    // typed or chosen in it.
    void ShowRestoreState();

    // The font of the client panel: the view's initial base font, the preset of the font dialogs.
    platform::Font panel3Font;

    // --- Menu items ---
    QMenu* Fichiers1 = nullptr;
    QMenu* Edition1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* Modes1 = nullptr;
    QMenu* Aide1 = nullptr;              // "?"
    QMenu* Documentsrcents1 = nullptr;   // "Documents récents", filled each time it opens
    QAction* Ouvrir1 = nullptr;
    QAction* Enregistrer1 = nullptr;
    QAction* Enregistrersous1 = nullptr;
    QAction* Importerfichiertxt1 = nullptr;
    QAction* Exporterlalecture1 = nullptr;
    QAction* Imprimer1 = nullptr;
    QAction* Aperuavantimpression1 = nullptr;
    QAction* Quitter1 = nullptr;
    QAction* Dfaire1 = nullptr;
    QAction* Refaire1 = nullptr;
    QAction* Couper1 = nullptr;
    QAction* Copier1 = nullptr;
    QAction* Coller1 = nullptr;
    QAction* Toutslectionner1 = nullptr;
    QAction* Viderletexte1 = nullptr;
    QAction* Colorierlessyllabes1 = nullptr;
    QAction* Colorierlessons1 = nullptr;
    QAction* Policedecaractres1 = nullptr;
    QAction* Couleurdefond1 = nullptr;
    QAction* guidesvisibles1 = nullptr;
    QAction* consigne1 = nullptr;
    QAction* Coupuresaprschaqueponctuation1 = nullptr;
    QAction* Coupuresdesphrases1 = nullptr;
    QAction* Coupuresparagraphes1 = nullptr;
    QAction* Modifierlasortievocale1 = nullptr;
    QAction* Supprimertouteslescoupures1 = nullptr;
    QAction* Modifierlatemporisationdesponctuations1 = nullptr;
    QAction* Modeprparation1 = nullptr;
    QAction* Modetravail1 = nullptr;
    QAction* OptionsModetravail1 = nullptr;
    QAction* Guidedelenseignant1 = nullptr;
    QAction* N3 = nullptr;  // "À propos de QOR": the about box

    // --- Recent files, dropped files, the guide ---
    // Fills "Documents récents" with the recent files, newest first.
    void FillRecentMenu();
    // Opens a file as "qor FILE" does, after the unsaved-work prompt: a recent file chosen,
    // a file dropped onto the window. A file that is gone is dropped from the recent files
    // with a notice.
    void OpenFileAsGiven(const std::string& path);
    // The teacher's guide shipped with the program (platform/DataFiles), empty when missing.
    static std::string GuidePath();

    // --- Toolbar ---
    QWidget* Panel1 = nullptr;
    QPushButton* BoutPolice = nullptr;
    QPushButton* BoutBalayage = nullptr;
    QPushButton* BoutSurligne = nullptr;
    QCheckBox* ChBPointsArret = nullptr;
    QPushButton* BoutSouligne = nullptr;
    QPushButton* BoutEncadre = nullptr;
    QToolButton* BoutCoupure = nullptr;
    QToolButton* boutsupcoupure = nullptr;
    QToolButton* BoutZoomplus = nullptr;
    QToolButton* BoutZoomMoins = nullptr;
    QToolButton* BoutIntLgplus = nullptr;
    QToolButton* BoutIntLgmoins = nullptr;
    QToolButton* BoutEspmotplus = nullptr;
    QToolButton* BoutEspmotmoins = nullptr;
    QToolButton* boutConsigne = nullptr;
    QPushButton* BoutMode = nullptr;

    // --- Client area ---
    QWidget* Panel3 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;

    // --- Bottom bar ---
    QWidget* Panel2 = nullptr;
    QLabel* labelDate = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditNomEleve = nullptr;
    QLineEdit* Dummy = nullptr;
    QToolButton* BoutEnregSituation = nullptr;
    QComboBox* combohst = nullptr;
    QToolButton* BoutRestaureSit = nullptr;

    // The caption of the date label: "Le " and today's date as dd/mm/yyyy, each / being the
    // date separator of the user's locale.
    static QString DateCaption(const QDate& date, const QLocale& locale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildClientArea();
    void BuildBottomBar();
    void FormCreate();
    void FormActivate();
    void FormResize();
    bool FormKeyDown(class QKeyEvent* event);
    // The input method's commit, typed into the view while it has the keys.
    void FormInputMethod(class QInputMethodEvent* event);
    // Whether the key event matches the shortcut of a disabled menu item.
    bool IsDisabledShortcut(const class QKeyEvent* event) const;
    bool IsMenuShortcut(const class QKeyEvent* event) const;
    // Cut, copy and select all in the name box or the history list while it has the keys:
    // theirs, not the document's.
    bool IsEditBoxKey(const class QKeyEvent* event) const;
    void EditNomEleveEnter();
    void EditNomEleveExit();
    void combohstEnter();
    // While the instruction is presented the keys that reach this window are the
    // instruction's, as if it had them: true when the event was taken for it.
    bool KeyForInstruction(QEvent* event);
    // A presentation ended: the keys come back to this window.
    void InstructionPresentationEnded();
    // A document was read: the instruction window takes the instruction's settings it held.
    void InstructionRead();

    // The wheel over the view or its scroll bar: three lines a notch; with Ctrl, the zoom
    // buttons' steps. True when the event was taken.
    bool FormMouseWheel(class QWheelEvent* event);
    // What the wheel turned that does not yet make a zoom step.
    int zoomWheelRest_ = 0;

    // Command handlers
    void Coller1Click();
    void Couper1Click();
    void Copier1Click();
    void Toutslectionner1Click();
    void Guidedelenseignant1Click();
    void Dfaire1Click();
    void Refaire1Click();
    void Policedecaractres1Click();
    void Couleurdefond1Click();
    void Coupuresaprschaqueponctuation1Click();
    void Coupuresdesphrases1Click();
    void Coupuresparagraphes1Click();
    void Supprimertouteslescoupures1Click();
    void Modeprparation1Click();
    void Modetravail1Click();
    void BoutModeClick();
    void BoutBalayageClick();
    bool BoutBalayageKeyDown(class QKeyEvent* event);
    void BoutPoliceClick();
    void BoutSurligneClick();
    void BoutSouligneClick();
    void BoutEncadreClick();
    void BoutCoupureClick();
    void boutsupcoupureClick();
    void Quitter1Click();
    void Ouvrir1Click();
    void Importerfichiertxt1Click();
    void Exporterlalecture1Click();
    void Enregistrer1Click();
    void Enregistrersous1Click();
    void Viderletexte1Click();
    void Colorierlessyllabes1Click();
    void Colorierlessons1Click();
    void OptionsModetravail1Click();
    void Modifierlatemporisationdesponctuations1Click();
    void Modifierlasortievocale1Click();
    void ChBPointsArretClick();
    // Runs a command that replaces the text, changes the cuts or the mode: a scan is
    // stopped first, and the command waits until the running scan loop has returned.
    void AfterReading(std::function<void()> command);
    void guidesvisibles1Click();
    void consigne1Click();
    void boutConsigneClick();
    void Imprimer1Click();
    void Aperuavantimpression1Click();
    void N3Click();
    void BoutZoomplusClick();
    void BoutZoomMoinsClick();
    void BoutIntLgplusClick();
    void BoutIntLgmoinsClick();
    void BoutEspmotplusClick();
    void BoutEspmotmoinsClick();
    void ScrollBar1Change(int position);
    void BoutEnregSituationClick();
    void BoutRestaureSitClick();

    EditorWidget* editorWidget = nullptr;
};
