// The other half of the circle.
#pragma once
#include "store/Loop.h"
