/*
 * Picks the farewell by secret mode, then leaves by exception.
 */
#include "shell/goodbye.h"

namespace snail {

void SayGoodbye(Game& game) {
  Console& console = game.console;
  console.SetColor(kBrightWhite);
  console.Locate(23, 1);
  console.Print(game.settings.secretMode == 0
                    ? "Thanks for playing! Why not see if you can activate SECRET mode?"
                    : "Thanks for playing! Oh, and congratulations on figuring out SECRET mode!");
  // Must come last: it throws ProgramEnd, which keeps the [[noreturn]] promise.
  console.EndProgram();
}

}  // namespace snail
