// The three screens that end a race, written between the lanes over the race.
#pragma once

#include <string_view>

#include "game/game.h"

namespace snail {

void ShowWinner(Game& game, std::string_view name);
// The player called name gave up; goes on to the other player's win.
void ShowGaveUp(Game& game, std::string_view name);
void ShowDraw(Game& game);

}  // namespace snail
