// qor: a reading aid that speaks a prepared French text segment by segment.
#include "app/QorApplication.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    // Qt draws glyphs taller than its cache limit (64 pixels) as outlines, which makes a
    // repaint of the reading view at its higher zooms (29-pixel text times up to 8.9) a
    // hundred times slower. Glyphs of every size the view uses are cached instead.
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) qputenv("QT_MAX_CACHED_GLYPH_SIZE", "1024");
    QorApplication app(argc, argv);
    app.CreateWindows();
    app.ShowMainWindow();
    return app.exec();
}
