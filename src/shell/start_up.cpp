#include "shell/start_up.h"

#include "console/text.h"
#include "frontend/main_menu.h"

namespace snail {
namespace {

// Whether the command tail turns secret mode on: the switch, whole, in any case.
bool IsSecretSwitch(const std::string& commandTail) {
  return AsciiLower(commandTail) == "/glowbeetles";
}

}  // namespace

void StartUp(Game& game) {
  game.settings = Settings{};
  game.playerName = {"Rubo", "Pelko"};
  game.console.SetTextMode();
  game.console.Reseed(game.console.SecondsSinceMidnight());
  if (IsSecretSwitch(game.console.CommandTail())) game.settings.secretMode = 1;
  RunMainMenu(game);
}

}  // namespace snail
