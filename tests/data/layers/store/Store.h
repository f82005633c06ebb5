// Keeps every rule: the store includes the view, the speech layer and platform/ below it.
#pragma once
#include "platform/Types.h"
#include "speech/Good.h"
#include "view/View.h"
