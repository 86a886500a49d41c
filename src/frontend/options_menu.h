#pragma once

#include "game/game.h"

namespace snail {

// Game speed, commentator, the computer's strength and the names, until Space.
void RunOptionsMenu(Game& game);

}  // namespace snail
