// Keeps every rule.
#pragma once
#include "platform/Stream.h"
