// The bare Qt Widgets window that the program's start-up is measured against
// (bench/startup.sh): a main window with a menu bar, a text box and a status line, linking
// Qt Widgets only. With QOR_QUIT_AFTER_FIRST_PAINT set it ends once its first paint is on
// the screen and prints its resident size then, as the program does.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

namespace {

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

class QuitAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()) {
            seen_ = true;
            // Runs once the paint in progress is over and flushed to the screen.
            QTimer::singleShot(0, qApp, [] {
                std::fprintf(stderr, "first paint: rss_kib=%ld\n", ResidentKiB());
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitAfterFirstPaint quitter;
    if (qEnvironmentVariableIsSet("QOR_QUIT_AFTER_FIRST_PAINT")) app.installEventFilter(&quitter);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lecture"));
    window.menuBar()->addMenu(QStringLiteral("Fichiers"))->addAction(QStringLiteral("Quitter"), &app, &QCoreApplication::quit);
    window.setCentralWidget(new QPlainTextEdit);
    window.statusBar()->showMessage(QStringLiteral("Le 02/01/2027"));
    window.resize(979, 610);
    window.show();
    return app.exec();
}
