#pragma once

#include "game/game.h"

namespace snail {

// Clears the screen and draws the main menu's title on rows 1 to 12.
void DrawTitleScreen(Game& game);

// The two-row title at the top of the options and help screens.
void DrawTitleHeader(Game& game);

}  // namespace snail
