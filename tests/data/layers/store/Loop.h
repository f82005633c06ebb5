// One half of an include circle.
#pragma once
#include "store/Ring.h"
