// The program's side of the boundary: the module's C table as the game's
// Console.
#pragma once

#include "rtm/boundary.h"

namespace snail::rtm {

// Runs the whole game on the module's terminal console and returns the exit
// status; a failure of the game is reported on stderr once the terminal is
// back. When a signal ends the run, the process dies of it inside the module.
int PlayOnModule(const SnailRtmTable& table, int argc, const char* const* argv);

}  // namespace snail::rtm
