#pragma once

#include "game/game.h"

namespace snail {

// Writes the farewell on row 23 of whatever screen stands and ends the program.
[[noreturn]] void SayGoodbye(Game& game);

}  // namespace snail
