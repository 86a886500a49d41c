#include "frontend/main_menu.h"

#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/text.h"
#include "frontend/help_screen.h"
#include "frontend/options_menu.h"
#include "frontend/title_screen.h"
#include "race/racer.h"
#include "race/run_race.h"
#include "shell/goodbye.h"
#include "shell/poll_key.h"

namespace snail {
namespace {

struct MenuItem {
  int row;
  std::string_view hotkey;  // written in cyan, pointer blanks first
  std::string_view rest;    // written in yellow
};

constexpr MenuItem kItems[] = {
    {15, "    S", "TART!"}, {17, "    P", "LAYERS: "}, {18, "    O", "PTIONS"},
    {19, "    H", "ELP"},   {21, "    Q", "UIT"},
};
constexpr int kItemCount = 5;
constexpr std::string_view kHotkeys = "SPOHQ";
constexpr int kStart = 0, kPlayers = 1, kOptions = 2, kHelp = 3, kQuit = 4;

void DrawItems(Game& game, int currentItem) {
  Console& console = game.console;
  for (const MenuItem& item : kItems) {
    console.Locate(item.row, 32);
    console.SetColor(kCyan);
    console.PrintInline(item.hotkey);
    console.SetColor(kYellow);
    std::string rest(item.rest);
    if (&item == &kItems[kPlayers]) rest += console.NumberText(game.settings.playerCount).back();
    console.Print(rest);
  }
  DrawRacer(game, 32, kItems[currentItem].row);
}

void TogglePlayers(Settings& settings) { settings.playerCount = 3 - settings.playerCount; }

// The action of an item; all but QUIT come back for a full redraw.
void Act(Game& game, int item) {
  switch (item) {
    case kStart:
      RunRace(game);
      break;
    case kPlayers:
      TogglePlayers(game.settings);
      break;
    case kOptions:
      RunOptionsMenu(game);
      break;
    case kHelp:
      ShowHelp(game);
      break;
    case kQuit:
      SayGoodbye(game);
  }
}

}  // namespace

void RunMainMenu(Game& game) {
  int currentItem = 0;
  for (;;) {  // full redraw
    DrawTitleScreen(game);
    int drawnItem = -1;
    for (bool redraw = false; !redraw;) {  // menu loop
      if (currentItem != drawnItem) DrawItems(game, currentItem);
      drawnItem = currentItem;
      const std::string key = AsciiUpper(PollKey(game.console));
      if (const auto hotkey = kHotkeys.find(key); key.size() == 1 && hotkey != kHotkeys.npos) {
        currentItem = static_cast<int>(hotkey);
        Act(game, currentItem);
        redraw = true;
      } else if (key == keys::kUp) {
        currentItem = (currentItem + kItemCount - 1) % kItemCount;
      } else if (key == keys::kDown) {
        currentItem = (currentItem + 1) % kItemCount;
      } else if (key == keys::kLeft) {
        if (currentItem == kPlayers) {
          TogglePlayers(game.settings);
          redraw = true;
        }
      } else if (key == keys::kEnter || key == keys::kRight) {
        Act(game, currentItem);
        redraw = true;
      }
    }
  }
}

}  // namespace snail
