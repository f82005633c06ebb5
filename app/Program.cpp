#include "app/Program.h"

#include <cassert>

namespace {
Program g_program;
}

Program& TheProgram() { return g_program; }

void ResetProgram() { g_program = Program{}; }

TEditeur& View()
{
    assert(g_program.view);
    return *g_program.view;
}
