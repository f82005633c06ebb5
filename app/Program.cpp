#include "app/Program.h"

#include "app/Unit1.h"
#include "speech/DlgSpeng.h"

void Program::EnsureSpeechDialog()
{
    if (dlgSpeech) return;
    dlgSpeech = new TDlgOptionSpEng(mainWindow, speech);
}
