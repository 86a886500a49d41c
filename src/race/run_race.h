#pragma once

#include "game/game.h"

namespace snail {

// One race, from the track to the key that closes its outcome. Returns at
// once when Escape abandons it; Escape as the closing key ends the program.
void RunRace(Game& game);

}  // namespace snail
