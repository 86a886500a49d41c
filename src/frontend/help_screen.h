#pragma once

#include "game/game.h"

namespace snail {

// The list of keys, until Space.
void ShowHelp(Game& game);

}  // namespace snail
