// A window (a file of the desktop list) in a core folder.
#include <QWidget>
