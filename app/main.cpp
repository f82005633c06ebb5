// qor: a reading aid that speaks a prepared French text segment by segment.
#include "app/QorApplication.h"

int main(int argc, char** argv)
{
    QorApplication app(argc, argv);
    app.CreateWindows();
    app.ShowMainWindow();
    return app.exec();
}
