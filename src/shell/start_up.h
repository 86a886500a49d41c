#pragma once

#include "game/game.h"

namespace snail {

// The defaults, text mode, the random seed and the secret switch; then the
// main menu for the rest of the run. Leaves only through ProgramEnd.
[[noreturn]] void StartUp(Game& game);

}  // namespace snail
