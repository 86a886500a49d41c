#pragma once

#include "shell/game.h"

namespace snail {

// One racer as three cells from column |position| of row: a snail, or a
// caterpillar in secret mode; facing left when position is negative. Blanks
// the cells its tail leaves behind first.
void DrawRacer(Game& game, double position, double row);

}  // namespace snail
