/*
 * Builds the windows that hang from the main window and hands each the Program members it works
 * on. The dialogs are made on first request and reused; their QPointers turn null when the main
 * window deletes them, so a later request makes new ones.
 */
#include "app/Program.h"

#include "app/MainWindow.h"
#include "app/InstructionWindow.h"
#include "view/Editor.h"
#include "app/SpeechDialog.h"
#include "app/VocalChangeDialog.h"
#include "app/PunctuationPauseDialog.h"
#include "app/WorkOptionsDialog.h"
#include "store/ReadingSettingsBlocks.h"

#include <QGuiApplication>
#include <QScreen>

Program::Program() = default;

// Defined here, where TFconsigne is complete: the header only declares it, and the unique_ptr
// needs the whole type to delete it.
Program::~Program() = default;

void Program::EnsureSpeechDialog()
{
    if (dlgSpeech) return;
    dlgSpeech = new TDlgOptionSpEng(mainWindow, speech);
}

void Program::CreateInstructionWindow()
{
    // The old window goes before the new one is built, so the two never stand together.
    instructionWindow.reset();
    instructionWindow = std::make_unique<TFconsigne>(instruction, SpeechLayerCalls(speech), mainWindow);
    const QScreen* screen = QGuiApplication::primaryScreen();
    instructionWindow->SetDefaultGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    if (mainWindow) mainWindow->InstructionWindowCreated(*instructionWindow);
}

Tdlgoptions& Program::OptionsDialog()
{
    // The callbacks capture this, so the Program must outlive the dialog.
    if (!dlgoptions) {
        dlgoptions = new Tdlgoptions(workOptions, optionsFilePath, [this] {
            EnsureSpeechDialog();
            dlgSpeech->exec();
            // The voice chosen there decides whether the spoken word can be followed.
            if (dlgoptions) dlgoptions->UpdateWordFollowing();
        }, mainWindow);
        dlgoptions->SetWordFollowing([this] { return speech.FollowsWords(); },
                                     [this](bool follow) {
                                         if (view) view->SetFollowSpokenWord(follow);
                                     });
    }
    return *dlgoptions;
}

Tdlgmodifson& Program::VocalChangeDialog()
{
    if (!dlgmodifson) dlgmodifson = new Tdlgmodifson(mainWindow);
    return *dlgmodifson;
}

Tdlgtempoponct& Program::PausesDialog()
{
    if (!dlgtempoponct) dlgtempoponct = new Tdlgtempoponct(punctuationPauses, pausesFilePath, mainWindow);
    return *dlgtempoponct;
}

void Program::ShowPausesInDialog()
{
    // Without a dialog nothing is needed: its constructor loads the pauses.
    if (dlgtempoponct) dlgtempoponct->ShowPauses();
}
