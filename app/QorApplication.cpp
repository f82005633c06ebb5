#include "app/QorApplication.h"

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/udlginfo.h"
#include "view/Udlgtempo.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/Voice.h"
#include "speech/DlgSpeng.h"

#include <QPalette>
#include <QScreen>

#include <exception>

namespace {

platform::Color FromQColor(const QColor& c) { return platform::MakeColor(c.red(), c.green(), c.blue()); }

// System colour codes resolved through the desktop's palette.
platform::Color PaletteColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return FromQColor(pal.color(QPalette::Base));
    case 8: return FromQColor(pal.color(QPalette::Text));
    case 13: return FromQColor(pal.color(QPalette::Highlight));
    case 14: return FromQColor(pal.color(QPalette::HighlightedText));
    case 15: return FromQColor(pal.color(QPalette::Button));
    case 17: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case 18: return FromQColor(pal.color(QPalette::ButtonText));
    default: return FromQColor(pal.color(QPalette::WindowText));
    }
}

}  // namespace

std::unique_ptr<QorApplication> QorApplication::Start(int& argc, char** argv)
{
    PrepareProcess();
    auto app = std::make_unique<QorApplication>(argc, argv);
    app->CreateWindows();
    app->ShowMainWindow();
    return app;
}

void QorApplication::PrepareProcess()
{
    // A glyph cache limit raised above Qt's default (64 pixels) makes Qt 6.4 draw nothing for
    // larger glyphs: the big sizes of the font dialog's sample, any widget's large text. The
    // reading view caches its glyphs itself (platform/QtCanvas.cpp) and needs no such limit,
    // so one inherited from the desktop's environment is dropped.
    qunsetenv("QT_MAX_CACHED_GLYPH_SIZE");
}

QorApplication::QorApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("qor"));
    platform::SetSystemColorResolver(PaletteColor);
    if (const QScreen* screen = primaryScreen()) platform::SetPixelsPerInch(static_cast<int>(screen->logicalDotsPerInchY()));
    // The one speech object exists before any window; it connects to espeak-ng at its first use.
    TheProgram().speech.voiceObject = platform::CreateSystemVoice();
}

bool QorApplication::notify(QObject* receiver, QEvent* event) { return DeliverReportingErrors(*this, receiver, event); }

bool QorApplication::DeliverReportingErrors(QApplication& app, QObject* receiver, QEvent* event)
{
    try {
        return app.QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        platform::ReportError(e);
        return false;
    }
}

void QorApplication::CreateWindows()
{
    Program& program = TheProgram();
    auto* main = new TFqor();
    main->setAttribute(Qt::WA_DeleteOnClose);
    EnsureSpeechDialog();
    program.dlgInfo = new TdlgInfo(main);
    program.dlgtempo = new Tdlgtempo(main);
}

void QorApplication::ShowMainWindow()
{
    if (TFqor* main = TheProgram().mainWindow) main->show();
}
