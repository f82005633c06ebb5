// The main window's pupil history, in its bottom bar: the name box, the list of the pupil's
// situations and the buttons that save and restore one. What is written and read is
// SituationFiles'; here are the controls, the hourglass and when the commands refresh.
#include "app/Unit1.h"

#include "app/Program.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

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
}

void TFqor::SaveSituation()
{
    situations.SaveSituation(EditNomEleve->text().toStdString(), ChBPointsArret->isChecked());
}

void TFqor::RestoreSituation(const std::string& name)
{
    bool keepStopPoints = ChBPointsArret->isChecked();
    if (situations.RestoreSituation(name, keepStopPoints)) {
        ChBPointsArret->setChecked(keepStopPoints);
        // The situation brought its own instruction and pauses, which their windows show.
        InstructionRead();
        program_.ShowPausesInDialog();
    }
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
    // situation that cannot be read is reported and refreshes nothing.
    AfterReading([this, name = combohst->currentText().toStdString()] {
        platform::Guarded([&] {
            RestoreSituation(name);
            RefreshControls();
        });
    });
}
