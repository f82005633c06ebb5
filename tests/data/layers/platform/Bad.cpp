// Breaks one rule: platform/ reaches up into the view.
#include "view/uEditeur.h"
