// qor: a reading aid that speaks a prepared French text segment by segment.
#include "app/QorApplication.h"

int main(int argc, char** argv)
{
    const auto app = QorApplication::Start(argc, argv);
    return app->exec();
}
