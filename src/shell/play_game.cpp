/*
 * Keeps the game state on the stack, so ProgramEnd leaving StartUp destroys it while unwinding.
 */
#include "shell/play_game.h"

#include "game/game.h"
#include "shell/start_up.h"

namespace snail {

void PlayGame(Console& console) {
  Game game(console);
  StartUp(game);
}

}  // namespace snail
