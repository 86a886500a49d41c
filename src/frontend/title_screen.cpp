#include "frontend/title_screen.h"

namespace snail {

void DrawTitleScreen(Game& game) { game.console.ClearScreen(); }

void DrawTitleHeader(Game&) {}

}  // namespace snail
