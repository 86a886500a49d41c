#pragma once

#include "game/game.h"

namespace snail {

// The home screen: title, five items and their keys, for the rest of the run.
[[noreturn]] void RunMainMenu(Game& game);

}  // namespace snail
