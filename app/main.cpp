// qor: a reading aid that speaks a prepared French text segment by segment.
//
// A speech service still listing its voices when the window closes is not waited for: once
// the application object has gone, the program ends without running the library's exit
// handlers, which the thread still asking it might otherwise meet half torn down. Only the
// program's own output streams are flushed then: the service's client library may hold one of
// its own streams locked while it waits for the service (fflush of every stream then waited
// for it, some 170 ms), and the program's files are closed by the time the window has gone.
#include "app/QorApplication.h"
#include "desktop/QtSpeechVoice.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    int result = 0;
    {
        const auto app = QorApplication::Start(argc, argv);
        result = app->exec();
    }
    if (platform::QtSpeechVoice::ListingsUnderWay() > 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(result);
    }
    return result;
}
