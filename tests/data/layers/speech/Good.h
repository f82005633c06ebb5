// Keeps every rule.
#pragma once
#include "platform/Types.h"
