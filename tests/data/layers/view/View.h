// Keeps every rule: the view includes the speech layer below it.
#pragma once
#include "speech/Good.h"
