// Keeps every rule: platform/ includes only itself and the standard library.
#pragma once
#include <cstdint>
