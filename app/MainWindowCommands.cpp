// The main window's command handlers, one per menu item and button, and RefreshControls, the
// one place that enables, shows and labels the commands. Each handler calls an operation of
// the view, of the document's files or of another window, then refreshes the commands where
// the command asks for it.
#include "app/MainWindow.h"

#include "store/InstructionSettings.h"
#include "app/Printing.h"
#include "app/GivenFiles.h"
#include "app/RecentFiles.h"
#include "desktop/Browser.h"
#include "platform/DataFiles.h"
#include "platform/Shell.h"
#include "app/SoundExport.h"
#include "app/Program.h"
#include "app/InstructionWindow.h"
#include "app/AboutDialog.h"
#include "app/ColouringDialogs.h"
#include "platform/Dialogs.h"
#include "desktop/QtKeys.h"
#include "platform/Win1252.h"
#include "speech/InstructionForms.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"
#include "app/EditorWidget.h"
#include "app/CutPauseDialog.h"
#include "view/Editor.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

void TFqor::Quitter1Click() { close(); }

void TFqor::guidesvisibles1Click()
{
    // The item's check mark has already flipped; the view follows it, then the mark follows the view.
    Editor().SetGuidesVisible(guidesvisibles1->isChecked());
    guidesvisibles1->setChecked(Editor().guidesVisible());
}

void TFqor::N3Click()
{
    if (program_.dlgInfo) program_.dlgInfo->exec();
}

std::string TFqor::GuidePath() { return platform::FindDataFile("guide/guide.html"); }

void TFqor::Guidedelenseignant1Click()
{
    const std::string path = GuidePath();
    if (path.empty()) {
        platform::UserDialogs().ShowError(
            "Le guide de l'enseignant (guide/guide.html) est introuvable dans les dossiers de QOR : "
            "il n'a pas été installé avec le programme.");
        return;
    }
    if (!platform::OpenInBrowser(platform::FileUrl(path)))
        platform::UserDialogs().ShowError("Aucun navigateur n'a pu ouvrir le guide de l'enseignant \"" + path + "\".");
}

// --- Recent files and files dropped -------------------------------------------------------

void TFqor::FillRecentMenu()
{
    Documentsrcents1->clear();
    const std::vector<std::string> paths = RecentFiles();
    if (paths.empty()) {
        Documentsrcents1->addAction(QStringLiteral("(aucun)"))->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // "&1 /chemin/du/fichier.qor": the number is the access key; an "&" of the path is
        // shown as it is.
        QString caption = QStringLiteral("&%1 ").arg(i + 1) + QString::fromStdString(paths[i]).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = Documentsrcents1->addAction(caption);
        a->setData(QString::fromStdString(paths[i]));
        connect(a, &QAction::triggered, this, [this, path = paths[i]] { OpenFileAsGiven(path); });
    }
}

void TFqor::OpenFileAsGiven(const std::string& path)
{
    AfterReading([this, path] {
        const GivenKind kind = KindOfGivenFile(path);
        if (kind != GivenKind::Unknown && !platform::FileExists(path) && !platform::DirectoryExists(path)) {
            RemoveRecentFile(path);
            platform::UserDialogs().ShowMessage("Le fichier \"" + path +
                                                "\" n'existe plus : il a été retiré des documents récents.");
            return;
        }
        // A situation asks about unsaved work itself; a file of a kind QOR does not open is
        // only told about.
        if (kind != GivenKind::Unknown && kind != GivenKind::Situation && !AskSaveCurrentWork()) return;
        Dummy->setFocus(Qt::OtherFocusReason);
        GivenArguments given;
        given.files.push_back(path);
        OpenGivenFiles(*this, given);
    });
}

void TFqor::BoutZoomplusClick() { Editor().SetZoom(Editor().zoom() * 1.2); }

void TFqor::BoutZoomMoinsClick() { Editor().SetZoom(Editor().zoom() / 1.2); }

void TFqor::BoutIntLgplusClick()
{
    Editor().SetLineSpacing(Editor().lineSpacing() + 2);
    RefreshControls();
}

void TFqor::BoutIntLgmoinsClick()
{
    Editor().SetLineSpacing(Editor().lineSpacing() - 2);
    RefreshControls();
}

void TFqor::BoutEspmotplusClick()
{
    Editor().SetWordSpacing(Editor().wordSpacing() + 2);
    RefreshControls();
}

void TFqor::BoutEspmotmoinsClick()
{
    Editor().SetWordSpacing(Editor().wordSpacing() - 2);
    RefreshControls();
}

void TFqor::ScrollBar1Change(int position) { Editor().ScrollTo(position); }

// --- Instruction and printing -------------------------------------------------------

namespace {

// Whether there is an instruction to present: the instruction window's answer once it exists.
bool InstructionEmpty(const Program& program)
{
    if (const TFconsigne* w = program.instructionWindow.get()) return w->IsInstructionEmpty();
    return program.instruction.instructionText.empty();
}

// The instruction block of the printed page, drawn by the instruction window.
InstructionPrinter InstructionBlock(const Program& program)
{
    if (TFconsigne* w = program.instructionWindow.get()) {
        return [w](platform::Canvas& canvas, int rightEdge, int top, int left) {
            return w->PrintInstruction(canvas, rightEdge, top, left);
        };
    }
    return InstructionBlockPrinter(WrittenForm(program.instruction.instructionText));
}

}  // namespace

void TFqor::consigne1Click()
{
    // The editor takes the keys while it is open; they come back to the view afterwards,
    // also when the editing failed.
    Editor().SetKeysToView(false);
    if (TFconsigne* w = program_.instructionWindow.get()) platform::Guarded([w] { w->EditInstruction(); });
    GiveKeysToView();
    RefreshControls();
}

void TFqor::InstructionRead()
{
    if (TFconsigne* w = program_.instructionWindow.get()) w->ApplySettings();
}

void TFqor::boutConsigneClick()
{
    if (TFconsigne* w = program_.instructionWindow.get()) platform::Guarded([w] { w->PresentInstruction(); });
}

QString TFqor::PrintHeading() const { return labelDate->text() + QStringLiteral("   ") + EditNomEleve->text(); }

void TFqor::Imprimer1Click() { PrintWithDialog(this, Editor(), PrintHeading(), InstructionBlock(program_)); }

void TFqor::Aperuavantimpression1Click() { ShowPrintPreview(this, Editor(), PrintHeading(), InstructionBlock(program_)); }

// --- Commands of the two modes -------------------------------------------------------

void TFqor::RefreshControls()
{
    TEditeur& view = Editor();
    const bool text = view.Length() > 0;
    if (!text) view.SetWorkMode(0);
    const bool prep = view.workMode() == 0;
    const bool work = !prep;
    const WorkOptions& options = program_.workOptions;
    const Journal& journal = program_.journal;
    const bool scanningMode = options.readingMode == 0;

    Modetravail1->setEnabled(text && prep);
    Modeprparation1->setEnabled(work);
    BoutMode->setEnabled(text);
    if (prep) {
        BoutMode->setText(QStringLiteral("=> Mode Trv."));
        BoutMode->setToolTip(QStringLiteral("Passer en mode travail"));
    } else {
        BoutMode->setText(QStringLiteral("Mode prép. <="));
        BoutMode->setToolTip(QStringLiteral("Revenir en mode préparation"));
    }
    for (QAction* a : {Enregistrer1, Enregistrersous1, Imprimer1, Aperuavantimpression1}) a->setEnabled(text);
    // Whether the voice can write a sound file is asked only when there is a text to export:
    // the question lists the voices, which an empty window at start-up does not need.
    if (text) {
        const bool exportable = SoundExportPossible(program_.speech);
        Exporterlalecture1->setEnabled(exportable);
        Exporterlalecture1->setToolTip(exportable ? QString() : QString::fromUtf8(kSoundExportHint));
        Exporterlalecture1->setStatusTip(Exporterlalecture1->toolTip());
    } else {
        Exporterlalecture1->setEnabled(false);
    }
    BoutEnregSituation->setEnabled(text && !EditNomEleve->text().isEmpty());
    ShowRestoreState();
    for (QWidget* w : std::initializer_list<QWidget*>{BoutZoomplus, BoutZoomMoins, BoutIntLgplus, BoutIntLgmoins, BoutEspmotplus,
                                                      BoutEspmotmoins, BoutCoupure, boutsupcoupure, BoutPolice, BoutSurligne,
                                                      BoutSouligne, BoutEncadre}) {
        w->setVisible(prep);
    }
    Coller1->setEnabled(prep);
    // Some of the selection lies in the text (without copying it: this runs at every key).
    const bool selected =
        prep && view.selLength() > 0 && std::max(view.selStart(), 1) <= std::min(view.selStart() + view.selLength() - 1, view.Length());
    Couper1->setEnabled(selected);
    Copier1->setEnabled(selected);
    Toutslectionner1->setEnabled(prep && text);
    Coupuresdesphrases1->setVisible(prep);
    Coupuresaprschaqueponctuation1->setVisible(prep);
    Viderletexte1->setEnabled(prep && text);
    Colorierlessyllabes1->setEnabled(prep && text);
    Colorierlessons1->setEnabled(prep && text);
    BoutBalayage->setVisible(work && scanningMode);
    ChBPointsArret->setVisible(work && scanningMode && !(options.rewriteText && !options.highlightLastWord));
    Modifierlasortievocale1->setVisible(prep && text);
    BoutZoomplus->setEnabled(text);
    BoutZoomMoins->setEnabled(text);
    BoutIntLgplus->setEnabled(text && view.lineSpacing() < 48);
    BoutIntLgmoins->setEnabled(text && view.lineSpacing() > 0);
    BoutEspmotplus->setEnabled(text && view.wordSpacing() < view.MaxWordSpacing() - 2);
    BoutEspmotmoins->setEnabled(text && view.wordSpacing() > 0);
    BoutBalayage->setEnabled(text);
    boutsupcoupure->setEnabled(text && view.HasCutAtCaret());
    BoutCoupure->setEnabled(text);
    boutConsigne->setEnabled(!InstructionEmpty(program_));
    Coupuresdesphrases1->setEnabled(text);
    Coupuresaprschaqueponctuation1->setEnabled(text);
    for (QPushButton* b : {BoutPolice, BoutSurligne, BoutSouligne, BoutEncadre}) b->setEnabled(text && view.selLength() > 0);
    Dfaire1->setEnabled(prep && journal.CanUndo());
    Refaire1->setEnabled(prep && journal.CanRedo());
}

void TFqor::ShowReadingState()
{
    QPalette pal = BoutBalayage->palette();
    if (Editor().scanning()) {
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

void TFqor::AfterReading(std::function<void()> command) { Editor().RunWhenScanStopped(std::move(command)); }

void TFqor::Modeprparation1Click()
{
    AfterReading([this] {
        Editor().SetWorkMode(0);
        RefreshControls();
    });
}

void TFqor::Modetravail1Click()
{
    AfterReading([this] {
        Editor().SetWorkMode(1);
        RefreshControls();
    });
}

void TFqor::BoutModeClick()
{
    // Disabling the button takes the keyboard focus away from it; the refresh enables it
    // again while there is text, without giving the focus back.
    BoutMode->setEnabled(false);
    AfterReading([this] {
        Editor().SetWorkMode(Editor().workMode() == 0 ? 1 : 0);
        BoutMode->setEnabled(false);
        RefreshControls();
    });
}

void TFqor::BoutBalayageClick() { Editor().StartStopReading(); }

void TFqor::ChBPointsArretClick() { Editor().SetKeepStopPoints(ChBPointsArret->isChecked()); }

void TFqor::OptionsModetravail1Click()
{
    // The options decide how a scan reads and paints: one under way stops first.
    AfterReading([this] {
        program_.OptionsDialog().exec();
        // Also after a cancel. The colours and the rewriting are the view's to show again.
        Editor().Host().Invalidate();
        RefreshControls();
    });
}

void TFqor::Modifierlatemporisationdesponctuations1Click()
{
    // The pauses are those a scan waits: one under way stops first.
    AfterReading([this] { program_.PausesDialog().exec(); });
}

void TFqor::Modifierlasortievocale1Click()
{
    Editor().EditVocalChange([this](const platform::Rect& charRect, const std::string& spoken) {
        return program_.VocalChangeDialog().Ask(charRect, spoken);
    });
}

bool TFqor::BoutBalayageKeyDown(QKeyEvent* event)
{
    Editor().HandleKeyDown(platform::VirtualKeyOf(event), platform::ShiftOf(event->modifiers()));
    return true;
}

// --- Editing commands ------------------------------------------------------------------

void TFqor::Coller1Click()
{
    AfterReading([this] {
        const QString clip = QGuiApplication::clipboard()->text();
        if (clip.isEmpty()) return;
        // The desktop's line ends (LF, CR LF) become the text's CR; characters that
        // Windows-1252 cannot hold take their nearest form, or become "?".
        QString lines = clip;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        lines.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        Editor().InsertText(platform::Utf8ToWin1252(lines.toStdString()));
        RefreshControls();
    });
}

void TFqor::Dfaire1Click()
{
    AfterReading([this] { Editor().UndoEdit(); });
}

void TFqor::Refaire1Click()
{
    AfterReading([this] { Editor().RedoEdit(); });
}

void TFqor::Copier1Click()
{
    const std::string selected = Editor().SelectedText();
    if (selected.empty()) return;
    // The desktop's line ends for the text's CR.
    QString copied = QString::fromStdString(platform::Win1252ToUtf8(selected));
    copied.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(copied);
}

void TFqor::Couper1Click()
{
    AfterReading([this] {
        TEditeur& view = Editor();
        if (view.workMode() != 0 || view.SelectedText().empty()) return;
        Copier1Click();
        // One deletion record: one "Défaire" puts the text back.
        view.DeleteSelection();
        view.RaiseStateChanged();
    });
}

void TFqor::Toutslectionner1Click()
{
    if (Editor().workMode() == 0) Editor().SelectAll();
}

void TFqor::Policedecaractres1Click()
{
    // The font lays the text out again under the segment being read: a scan stops first.
    AfterReading([this] {
        platform::Font f = panel3Font;
        if (!platform::UserDialogs().ChooseFont(f)) return;
        panel3Font = f;
        Editor().SetViewFont(f);
        Editor().SetBaseFont(f);
        EditorHost()->Invalidate();
    });
}

void TFqor::Couleurdefond1Click()
{
    platform::Color c = Editor().backColor();
    if (platform::UserDialogs().ChooseColor(c)) Editor().SetBackColor(c);
}

// The selection, or the whole text when nothing is selected.
static void ColouredRange(const TEditeur& view, int& first, int& last)
{
    const bool selection = view.selLength() > 0;
    first = selection ? view.selStart() : 1;
    last = selection ? view.selStart() + view.selLength() - 1 : view.Length();
}

void TFqor::Colorierlessyllabes1Click()
{
    AfterReading([this] {
        TEditeur& view = Editor();
        if (view.workMode() != 0 || view.Length() == 0) return;
        SyllableColours colours = LoadSyllableColours();
        TdlgSyllabes dialog(this);
        if (!dialog.Execute(colours)) return;
        int first = 1, last = 0;
        ColouredRange(view, first, last);
        view.ColourLetters(first, last, colours.Colouring());
        RefreshControls();
        // The text is coloured even when the preference cannot be kept; the error says why.
        platform::Guarded([&] { SaveSyllableColours(colours); });
    });
}

void TFqor::Colorierlessons1Click()
{
    AfterReading([this] {
        TEditeur& view = Editor();
        if (view.workMode() != 0 || view.text().empty()) return;
        SoundColours colours = LoadSoundColours();
        TdlgSons dialog(this);
        if (!dialog.Execute(colours)) return;
        int first = 1, last = 0;
        ColouredRange(view, first, last);
        view.ColourLetters(first, last, colours.Colouring());
        RefreshControls();
        platform::Guarded([&] { SaveSoundColours(colours); });
    });
}

void TFqor::BoutPoliceClick()
{
    TEditeur& view = Editor();
    if (view.selLength() <= 0) return;
    platform::Font f = panel3Font;
    if (platform::UserDialogs().ChooseFont(f)) view.ApplyFont(view.selStart(), view.selStart() + view.selLength() - 1, f);
}

namespace {

// A decoration of the selected characters in a colour chosen in the colour dialog.
void DecorateSelection(TEditeur& view, platform::Color preset, void (TEditeur::*apply)(int, int, platform::Color))
{
    if (view.selLength() <= 0) return;
    platform::Color c = preset;
    if (platform::UserDialogs().ChooseColor(c)) (view.*apply)(view.selStart(), view.selStart() + view.selLength() - 1, c);
}

}  // namespace

void TFqor::BoutSurligneClick() { DecorateSelection(Editor(), Editor().backColor(), &TEditeur::ApplyHighlight); }

void TFqor::BoutSouligneClick() { DecorateSelection(Editor(), Editor().backColor(), &TEditeur::ApplyUnderline); }

void TFqor::BoutEncadreClick() { DecorateSelection(Editor(), platform::clBlack, &TEditeur::ApplyFrame); }

// --- Cuts ------------------------------------------------------------------------------

void TFqor::EditCutPause()
{
    Program& program = program_;
    if (!program.dlgtempo) program.dlgtempo = new Tdlgtempo(this);
    Tdlgtempo& prompt = *program.dlgtempo;
    prompt.move(BoutCoupure->mapToGlobal(QPoint(0, BoutCoupure->height())));
    prompt.SpEditTempo->setValue(Editor().CutPauseAtCaret());
    if (prompt.exec() == QDialog::Accepted) Editor().SetCutPauseAtCaret(prompt.SpEditTempo->value());
}

void TFqor::BoutCoupureClick()
{
    AfterReading([this] {
        if (Editor().HasCutAtCaret()) {
            EditCutPause();
        } else {
            Editor().SetCutAtCaret(true);
        }
        RefreshControls();
    });
}

void TFqor::boutsupcoupureClick()
{
    AfterReading([this] {
        Editor().SetCutAtCaret(false);
        RefreshControls();
    });
}

// The cut commands are at hand in work mode too ("Lecture par paragraphe", "Supprimer
// toutes les coupures"): a scan stops before its segments change.
void TFqor::Coupuresaprschaqueponctuation1Click()
{
    AfterReading([this] { Editor().CutPunctuation(); });
}

void TFqor::Coupuresdesphrases1Click()
{
    AfterReading([this] { Editor().CutSentences(); });
}

void TFqor::Coupuresparagraphes1Click()
{
    AfterReading([this] { Editor().CutParagraphs(); });
}

void TFqor::Supprimertouteslescoupures1Click()
{
    AfterReading([this] { Editor().RemoveAllCuts(); });
}

// --- File commands -----------------------------------------------------------------------

bool TFqor::AskSaveCurrentWork() { return files.AskSaveCurrentWork(); }

void TFqor::WriteDocument(const std::string& path) { files.WriteDocument(path); }

void TFqor::ReadDocument(const std::string& path)
{
    files.ReadDocument(path);
    InstructionRead();
}

void TFqor::ImportText(const std::string& path) { files.ImportText(path); }

void TFqor::Ouvrir1Click()
{
    AfterReading([this] {
        Dummy->setFocus(Qt::OtherFocusReason);
        platform::Guarded([&] {
            files.OpenCommand();
            InstructionRead();
            RefreshControls();
        });
    });
}

void TFqor::Importerfichiertxt1Click()
{
    AfterReading([this] {
        Dummy->setFocus(Qt::OtherFocusReason);
        platform::Guarded([&] {
            files.ImportCommand();
            RefreshControls();
        });
    });
}

void TFqor::Exporterlalecture1Click()
{
    // The export reads the text as a scan would: one under way stops first.
    AfterReading([this] {
        platform::Guarded([&] { ExportReadingCommand(Editor(), program_.speech, files.CurrentFileName()); });
        RefreshControls();
    });
}

void TFqor::Enregistrer1Click() { files.SaveCommand(); }

void TFqor::Enregistrersous1Click() { files.SaveAsCommand(); }

void TFqor::Viderletexte1Click()
{
    AfterReading([this] {
        // Emptying drops the text, its styles, its cuts and the undo history at once; nothing
        // brings them back, so the user says so first.
        if (Editor().Length() > 0 &&
            platform::UserDialogs().ConfirmYesNo(
                "Voulez-vous vraiment vider le texte ? Cette action ne peut pas être annulée.") !=
                platform::ModalResult::Yes) {
            return;
        }
        Editor().SetText(std::string());
        program_.journal.Clear();
        SetCurrentFileName(DocumentFiles::kUntitled);
    });
}
