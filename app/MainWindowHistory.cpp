// The main window's pupil history, in its bottom bar: the name box, the list of the pupil's
// situations and the buttons that save and restore one. What is written and read is
// SituationFiles'; here are the controls, the hourglass and when the commands refresh.
#include "app/MainWindow.h"

#include "app/Program.h"
#include "platform/Dialogs.h"
#include "store/PupilHistory.h"
#include "view/Editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The hourglass from the moment a long listing shows itself until the list is filled; the
// cursor shown before comes back, also when the listing fails.
class Hourglass {
public:
    Hourglass() = default;
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    ~Hourglass()
    {
        if (shown_) QApplication::restoreOverrideCursor();
    }
    void Show()
    {
        if (shown_) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shown_ = true;
    }

private:
    bool shown_ = false;
};

}  // namespace

void TFqor::FillHistoryList()
{
    Hourglass hourglass;
    // The names are all found before the list changes, so a folder that cannot be read
    // leaves the list as it was.
    const std::vector<std::string> names =
        situations.PupilSituationNames(EditNomEleve->text().toStdString(), [&hourglass] { hourglass.Show(); });
    combohst->clear();
    combohst->clearEditText();
    for (const std::string& name : names) combohst->addItem(QString::fromStdString(name));
    if (combohst->count() > 0) combohst->setCurrentIndex(combohst->count() - 1);
    // A situation just saved or listed can be restored at once.
    ShowRestoreState();
}

void TFqor::ShowRestoreState()
{
    BoutRestaureSit->setEnabled(combohst->count() > 0 || !combohst->currentText().isEmpty());
}

void TFqor::SaveSituation()
{
    situations.SaveSituation(EditNomEleve->text().toStdString(), ChBPointsArret->isChecked());
}

void TFqor::RestoreSituation(const std::string& name, bool asked)
{
    bool keepStopPoints = ChBPointsArret->isChecked();
    if (!situations.RestoreSituation(name, keepStopPoints, asked)) return;
    ChBPointsArret->setChecked(keepStopPoints);
    // The situation brought its own instruction and pauses, which their windows show.
    InstructionRead();
    program_.ShowPausesInDialog();

    // The pupil whose situation this is: "Nom" keeps a name typed in another form (capitals,
    // apostrophes) when it is the same pupil's. A file name without its date names no one.
    const QString fileName = QFileInfo(QString::fromStdString(name)).fileName();
    const auto dated = SplitSituationFileName(fileName.toStdString());
    if (!dated || dated->pupil.empty()) return;
    if (NormalisedPupilName(EditNomEleve->text().toStdString()) != dated->pupil) {
        EditNomEleve->setText(QString::fromStdString(dated->pupil));
        combohst->clear();
    }
    if (combohst->findText(fileName) < 0) platform::Guarded([&] { FillHistoryList(); });
    const int listed = combohst->findText(fileName);
    if (listed >= 0) {
        combohst->setCurrentIndex(listed);
    } else {
        // Not in the history folder: the list keeps the whole path, which a restore takes.
        combohst->setEditText(QString::fromStdString(name));
    }
    ShowRestoreState();
}

void TFqor::EditNomEleveExit()
{
    if (!EditNomEleve->text().isEmpty()) platform::Guarded([&] { FillHistoryList(); });
    RefreshControls();
}

void TFqor::BoutEnregSituationClick()
{
    // The other controls are not refreshed: a new pupil's first situation is listed at once,
    // and "Restaure la situation" follows at the next refresh.
    platform::Guarded([&] {
        SaveSituation();
        FillHistoryList();
    });
}

void TFqor::BoutRestaureSitClick()
{
    // A running reading stops first and its loop returns before the document is replaced. A
    // paused reading is asked about first: Annuler leaves it paused. A situation that cannot
    // be read is reported and refreshes nothing.
    const std::string name = combohst->currentText().toStdString();
    bool asked = false;
    if (!Editor().ReadingInProgress()) {
        bool goOn = false;
        platform::Guarded([&] { goOn = files.AskSaveCurrentWork(); });
        if (!goOn) return;
        asked = true;
    }
    AfterReading([this, name, asked] {
        platform::Guarded([&] {
            RestoreSituation(name, asked);
            RefreshControls();
        });
    });
}
