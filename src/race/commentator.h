#pragma once

#include "game/game.h"

namespace snail {

// One remark about the race, centred on the commentary row over the last one.
void Commentate(Game& game);

}  // namespace snail
