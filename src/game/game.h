// What every screen procedure is handed: the console and the shared records.
#pragma once

#include "console/console.h"
#include "game/race.h"
#include "game/settings.h"

namespace snail {

struct Game {
  explicit Game(Console& console) : console(console) {}

  Console& console;
  Settings settings;
  PlayerNames playerName;
  Race race;
};

}  // namespace snail
