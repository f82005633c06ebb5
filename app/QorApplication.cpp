#include "app/QorApplication.h"

#include "app/GivenFiles.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "app/AboutDialog.h"
#include "app/CutPauseDialog.h"
#include "desktop/AudioOutput.h"
#include "desktop/EspeakVoice.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Font.h"
#include "platform/Voice.h"
#include "app/SpeechDialog.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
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

// Texts that Qt 6 asks for under names its French catalogue does not hold yet (the file
// dialog's "Folder" moved to a new context, the print dialog's two-sided printing is new);
// the catalogue answers everything else.
class MissingFrenchTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const QHash<QByteArray, QHash<QByteArray, QString>> texts = {
            {"QAbstractFileIconProvider",
             {
                 {"Drive", QStringLiteral("Lecteur")},
                 {"Folder", QStringLiteral("Dossier")},
                 {"File Folder", QStringLiteral("Dossier de fichiers")},
                 {"Shortcut", QStringLiteral("Raccourci")},
                 {"Alias", QStringLiteral("Alias")},
                 {"Unknown", QStringLiteral("Inconnu")},
             }},
            {"QPrintSettingsOutput",
             {
                 {"Double Sided Printing", QStringLiteral("Impression recto verso")},
                 {"Off", QStringLiteral("Non")},
                 {"Long side binding", QStringLiteral("Reliure sur le bord long")},
                 {"Short side binding", QStringLiteral("Reliure sur le bord court")},
                 {"Pages", QStringLiteral("Pages")},
                 {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
                  "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
                  QStringLiteral("Indiquez des pages ou des intervalles séparés par des virgules ; un intervalle est "
                                 "formé de deux nombres séparés par un tiret. Par exemple, 3,5-7,9 imprime les pages 3, "
                                 "5, 6, 7 et 9.")},
             }},
        };
        const auto it = texts.constFind(QByteArray(context));
        if (it == texts.constEnd()) return {};
        return it->value(QByteArray(source));
    }
};

// The resident size of this process, in KiB, as the kernel counts it.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

}  // namespace

// Sees the first paint of the main window and, once it is on the screen, runs what start-up
// left for later; for measuring, it then prints the resident size and ends the program.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QorApplication& app, bool quit) : QObject(&app), app_(app), quit_(quit) { app.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        const QWidget* main = app_.TheProgram().mainWindow;
        if (!main || static_cast<QWidget*>(watched)->window() != main) return false;
        app_.removeEventFilter(this);
        // After the paint under way, which the window system then shows.
        QTimer::singleShot(0, this, [this] {
            app_.FirstPainted();
            if (quit_) {
                std::fprintf(stderr, "first paint: rss_kib=%ld\n", ResidentKiB());
                QCoreApplication::quit();
            }
            deleteLater();
        });
        return false;
    }

private:
    QorApplication& app_;
    bool quit_;
};

std::unique_ptr<QorApplication> QorApplication::Start(int& argc, char** argv)
{
    PrepareProcess();
    // espeak-ng's voice files are read while the window system is set up: the speech dialog,
    // made with the window, lists them.
    platform::EspeakVoice::ReadVoicesAhead();
    auto app = std::make_unique<QorApplication>(argc, argv);
    new FirstPaintWatch(*app, qEnvironmentVariableIsSet("QOR_QUIT_AFTER_FIRST_PAINT"));
    app->CreateWindows();
    app->ShowMainWindow();
    // Qt has taken its own options out of the arguments by now.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    app->OpenGiven(SortArguments(arguments));
    return app;
}

void QorApplication::OpenGiven(const GivenArguments& given)
{
    if (TFqor* main = program_->mainWindow) OpenGivenFiles(*main, given);
}

void QorApplication::PrepareProcess()
{
    // A glyph cache limit raised above Qt's default (64 pixels) makes Qt 6.4 draw nothing for
    // larger glyphs: the big sizes of the font dialog's sample, any widget's large text. The
    // reading view caches its glyphs itself (desktop/QtCanvas.cpp) and needs no such limit,
    // so one inherited from the desktop's environment is dropped.
    qunsetenv("QT_MAX_CACHED_GLYPH_SIZE");
    // A speech service that goes away while its client library writes to it must not end the
    // program: the write then fails (EPIPE), the voice reports the service lost, and espeak-ng
    // speaks instead.
    std::signal(SIGPIPE, SIG_IGN);
}

QorApplication::QorApplication(int& argc, char** argv) : QApplication(argc, argv), program_(std::make_unique<Program>())
{
    setApplicationName(QStringLiteral("qor"));
    // The desktop shows the windows under the installed entry's name and icon.
    setDesktopFileName(QStringLiteral("qor"));
    InstallFrenchTexts(*this);
    platform::SetSystemColorResolver(PaletteColor);
    if (const QScreen* screen = primaryScreen()) platform::SetPixelsPerInch(static_cast<int>(screen->logicalDotsPerInchY()));
    // The one speech object exists before any window; it connects to espeak-ng at its first use.
    program_->speech.voiceObject = platform::CreateSystemVoice();
}

QorApplication::~QorApplication()
{
    if (preload_.joinable()) preload_.join();
    // The main window may still stand (closed without its close box, or never shown); its
    // view and dialogs use the Program, which goes right after.
    delete program_->mainWindow;
    program_.reset();
}

bool QorApplication::InstallFrenchTexts(QCoreApplication& app)
{
    // Native dialogs take the desktop's language, not the translations installed here.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Dates and sizes in Qt's dialogs (the file dialog's columns) follow the same language.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    static const QString kName = QStringLiteral("qtbase_fr");
    if (app.findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(kName);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator)) return false;
    // Installed last, so asked first; it answers only for what the catalogue lacks.
    auto* missing = new MissingFrenchTexts(&app);
    missing->setObjectName(QStringLiteral("qtbase_fr_missing"));
    return QCoreApplication::installTranslator(missing);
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
    Program& program = *program_;
    auto* main = new TFqor(program);
    main->setAttribute(Qt::WA_DeleteOnClose);
    program.EnsureSpeechDialog();
    program.OptionsDialog();
    program.dlgInfo = new TdlgInfo(main);
    program.dlgtempo = new Tdlgtempo(main);
    program.CreateInstructionWindow();
    program.VocalChangeDialog();
    program.PausesDialog();
}

namespace {

// How long after the first paint the sound output's libraries are loaded.
constexpr int kAudioPreloadDelayMs = 400;

}  // namespace

void QorApplication::FirstPainted()
{
    // Qt Multimedia and what it loads, off the window's thread, once the window is up and
    // has answered its first events: the first sound needs it, the window does not (a sound
    // asked for sooner loads it itself). A module that cannot be loaded is reported at the
    // first sound, which tries again.
    QTimer::singleShot(kAudioPreloadDelayMs, this, [this] {
        if (preload_.joinable() || program_->closing) return;
        preload_ = std::thread([] {
            try {
                platform::AudioOutput::Preload();
            } catch (const std::exception&) {
            }
        });
    });
    // A saved voice of the speech service: its voices are asked for now, not before the window shows.
    if (program_->dlgSpeech) program_->dlgSpeech->StartLateListing();
}

void QorApplication::ShowMainWindow()
{
    if (TFqor* main = program_->mainWindow) main->show();
}
