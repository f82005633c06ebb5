// The application object. An error raised by any handler reaches the default error report
// here: it is shown in the error box with its message and the program goes on. Qt's own
// texts (dialogs, the edit boxes' context menus, standard buttons) are French from its
// construction on, whatever the user's locale and desktop.
//
// Start is the program's whole start-up, from the process environment to the main window on
// the screen with the file of the command line open in it (app/GivenFiles); main() runs its
// event loop, and the start-up tests go through the same Start.
//
// The application object is the composition root: it owns the one Program and makes the
// windows with it. Going, it ends the main window (and the windows it owns), then the
// Program with its speech object, while the application itself still stands.
#pragma once

#include <QApplication>

#include <memory>
#include <thread>

struct GivenArguments;
struct Program;

class QorApplication : public QApplication {
    Q_OBJECT
public:
    // Prepares the process, makes the application object and its windows and shows the main
    // window. argc and argv must outlive the application object.
    static std::unique_ptr<QorApplication> Start(int& argc, char** argv);
    // The environment Qt reads when the application object is made, and the signals the
    // process ignores; called by Start first.
    static void PrepareProcess();

    QorApplication(int& argc, char** argv);
    ~QorApplication() override;

    // The application's program-wide things. The windows get them when they are made; this
    // is for what stands outside every window (the start-up tests).
    Program& TheProgram() { return *program_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Delivers an event through app, showing an error that its handler raises in the error box.
    static bool DeliverReportingErrors(QApplication& app, QObject* receiver, QEvent* event);

    // Installs Qt's French translations on app, once, and makes every dialog Qt's own, which
    // follows them, rather than the desktop's native one. False when the translations are
    // missing (the texts then stay in English).
    static bool InstallFrenchTexts(QCoreApplication& app);

    // Creates the program's windows in their order; only the main window is shown.
    void CreateWindows();
    // Shows the main window.
    void ShowMainWindow();
    // The main window's first paint is on the screen: what start-up left for later runs now
    // (the sound output's module loaded on a thread of its own, so that the first word is not
    // late; the speech service's voices asked for, when the saved voice is one of them).
    void FirstPainted();
    // Opens the first file given in the main window and tells what was not taken.
    void OpenGiven(const GivenArguments& given);

private:
    std::unique_ptr<Program> program_;
    // Loads the sound output's module after the first paint; the end of the application
    // waits for it (a load cannot be stopped half way).
    std::thread preload_;
};
