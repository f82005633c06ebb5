// The application object. An error raised by any handler reaches the default error report
// here: it is shown in the error box with its message and the program goes on.
#pragma once

#include <QApplication>

class QorApplication : public QApplication {
    Q_OBJECT
public:
    QorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Delivers an event through app, showing an error that its handler raises in the error box.
    static bool DeliverReportingErrors(QApplication& app, QObject* receiver, QEvent* event);

    // Creates the program's windows in their order; only the main window is shown.
    void CreateWindows();
    // Shows the main window.
    void ShowMainWindow();
};
