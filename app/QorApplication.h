// The application object. An error raised by any handler reaches the default error report
// here: it is shown in the error box with its message and the program goes on.
#pragma once

#include <QApplication>

class QorApplication : public QApplication {
    Q_OBJECT
public:
    QorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Creates the program's windows in their order; only the main window is shown.
    void CreateWindows();
    // Shows the main window.
    void ShowMainWindow();
};
