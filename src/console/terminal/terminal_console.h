// The user's terminal as the game's console.
#pragma once

#include <functional>

#include "console/console.h"

namespace snail {

// Checks that standard input and output are a terminal, sets the terminal up,
// runs play on it, and puts the terminal back whichever way the run ends.
// Returns the program's exit status.
int RunOnTerminal(int argc, const char* const* argv, const std::function<void(Console&)>& play);

}  // namespace snail
