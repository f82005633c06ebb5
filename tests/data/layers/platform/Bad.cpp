// Breaks the order: platform/ reaches up into the view.
#include "platform/Types.h"
#include "view/View.h"
