/*
 * Runs the home screen in two nested loops: the outer one draws the whole screen, the inner one
 * polls keys, moves the pointer and calls the chosen item's function. Drawing, hotkeys and arrow
 * keys all work from one table of items. When an item's function returns, the outer loop draws
 * everything again, so a changed setting shows its new value.
 */
#include "frontend/main_menu.h"

#include <iterator>
#include <string>

#include "console/keys.h"
#include "console/text.h"
#include "frontend/help_screen.h"
#include "frontend/menu.h"
#include "frontend/options_menu.h"
#include "frontend/title_screen.h"
#include "game/poll_key.h"
#include "race/run_race.h"
#include "shell/goodbye.h"

namespace snail {
namespace {

std::string PlayersDigit(Game& game) {
  return std::string(1, game.console.NumberText(game.settings.playerCount).back());
}

// 3 - 1 is 2 and 3 - 2 is 1, so the count swaps between the two.
void TogglePlayers(Game& game) { game.settings.playerCount = 3 - game.settings.playerCount; }

struct MainMenuItem {
  MenuLine line;
  void (*act)(Game&);  // all but QUIT come back, for a full redraw
  bool leftActs;       // Left acts too: only where it starts no race and opens no screen
};

// Rows 16 and 20 stay blank, setting START! and QUIT apart.
constexpr MainMenuItem kItems[] = {
    {{15, "", 'S', "TART!"}, RunRace, false},
    {{17, "", 'P', "LAYERS: ", PlayersDigit}, TogglePlayers, true},
    {{18, "", 'O', "PTIONS"}, RunOptionsMenu, false},
    {{19, "", 'H', "ELP"}, ShowHelp, false},
    {{21, "", 'Q', "UIT"}, SayGoodbye, false},
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));

void DrawItems(Game& game, int currentItem) {
  for (const MainMenuItem& item : kItems) DrawMenuLine(game, item.line);
  DrawMenuPointer(game, kItems[currentItem].line.row);
}

}  // namespace

void RunMainMenu(Game& game) {
  int currentItem = 0;
  for (;;) {  // full redraw
    DrawTitleScreen(game);
    // No index is -1, so the first pass always draws the items.
    int drawnItem = -1;
    for (bool redraw = false; !redraw;) {  // menu loop
      // Drawing every line again also wipes the pointer from its old row; a poll that moves
      // nothing draws nothing.
      if (currentItem != drawnItem) DrawItems(game, currentItem);
      drawnItem = currentItem;
      const std::string key = AsciiUpper(PollKey(game.console));
      bool acts = false;
      if (const int item = FindHotkey(kItems, key); item >= 0) {
        currentItem = item;
        acts = true;
      } else if (key == keys::kUp) {
        // Adding the count first keeps the remainder from going negative: up from item 0 gives (0
        // + 5 - 1) % 5 = 4, the last item.
        currentItem = (currentItem + kItemCount - 1) % kItemCount;
      } else if (key == keys::kDown) {
        currentItem = (currentItem + 1) % kItemCount;
      } else if (key == keys::kLeft) {
        acts = kItems[currentItem].leftActs;
      } else {
        acts = key == keys::kEnter || key == keys::kRight;
      }
      if (acts) {
        kItems[currentItem].act(game);
        redraw = true;
      }
    }
  }
}

}  // namespace snail
