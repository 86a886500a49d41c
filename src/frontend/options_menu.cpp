#include "frontend/options_menu.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/text.h"
#include "frontend/rename_player.h"
#include "frontend/shown_number.h"
#include "frontend/title_screen.h"
#include "race/racer.h"
#include "shell/poll_key.h"
#include "shell/rounding.h"

namespace snail {
namespace {

constexpr int kSpeed = 0, kCommentator = 1, kSmartness = 2, kName1 = 3, kName2 = 4;
constexpr int kFirstItemRow = 10;
constexpr std::string_view kHotkeys = "SCANM";

// One coloured piece of an item line.
struct Piece {
  int color;
  std::string text;
};

std::string OnOffText(std::int16_t flag) { return flag == 0 ? "off" : "on"; }

bool TwoPlayers(const Settings& settings) { return settings.playerCount == 2; }

// The computer's strength matters only against the computer, player 2's name
// only when there is a player 2.
bool Applies(const Settings& settings, int item) {
  if (item == kSmartness) return !TwoPlayers(settings);
  if (item == kName2) return TwoPlayers(settings);
  return true;
}

void ClampSettings(Settings& settings) {
  if (settings.gameSpeed < 1) settings.gameSpeed = 1;
  if (settings.gameSpeed > 100) settings.gameSpeed = 100;
  if (settings.aiSmartness < 0) settings.aiSmartness = 0;
  if (settings.aiSmartness > 100) settings.aiSmartness = 100;
}

// A step may carry a value out of range for a moment; the clamps pull it back
// before it is shown, so the race only ever reads values within range.
void FullRedraw(Game& game) {
  ClampSettings(game.settings);
  Console& console = game.console;
  console.ClearScreen();
  DrawTitleHeader(game);
  console.SetColor(kCyan);
  console.Locate(4, 36);
  console.Print("OPTIONS");
  console.Locate(5, 36);
  console.Print("^^^^^^^");
}

// Pieces with PrintInline, the last with Print.
void DrawLine(Console& console, int row, std::initializer_list<Piece> pieces) {
  console.Locate(row, 32);
  const Piece* last = pieces.end() - 1;
  for (const Piece& piece : pieces) {
    console.SetColor(piece.color);
    if (&piece == last) {
      console.Print(piece.text);
    } else {
      console.PrintInline(piece.text);
    }
  }
}

// The item lines, the footer and the pointer; the lines' leading blanks wipe
// out the pointer drawn before.
void DrawItems(Game& game, int currentItem) {
  Console& console = game.console;
  const Settings& settings = game.settings;
  const std::string speed = ShownNumber(console, settings.gameSpeed * 10.0) + "%";
  const std::string smartness = ShownNumber(console, settings.aiSmartness) + "%";
  DrawLine(console, 10, {{kCyan, "    S"}, {kYellow, "PEED: " + speed}});
  DrawLine(console, 11,
           {{kCyan, "    C"},
            {kYellow, "OMMENTATOR: " + AsciiUpper(OnOffText(settings.commentatorOn))}});
  if (TwoPlayers(settings)) {
    DrawLine(console, 12, {{kGrey, "    ARTIFICIAL INTELLIGENCE: " + smartness}});
  } else {
    DrawLine(console, 12, {{kCyan, "    A"}, {kYellow, "RTIFICIAL INTELLIGENCE: " + smartness}});
  }
  DrawLine(console, 13, {{kYellow, "    PLAYER 1 "}, {kCyan, "N"}, {kYellow, "AME"}});
  if (TwoPlayers(settings)) {
    DrawLine(console, 14, {{kYellow, "    PLAYER 2 NA"}, {kCyan, "M"}, {kYellow, "E"}});
  } else {
    DrawLine(console, 14, {{kGrey, "    PLAYER 2 NAME"}});
  }
  console.Print("");
  console.SetColor(kBrightWhite);
  console.Print(" Press space to return to main menu");
  DrawRacer(game, 32, kFirstItemRow + currentItem);
}

void ToggleCommentator(Settings& settings) {
  settings.commentatorOn = static_cast<std::int16_t>(1 - settings.commentatorOn);
}

// The keys that change the highlighted item: its hotkey, Enter, Right, Left.
enum class Step { kHotkey, kEnter, kRight, kLeft };

// Changes the item as the key says; returns whether it did, which calls for
// a full redraw. Left renames nobody.
bool StepItem(Game& game, int item, Step step) {
  Settings& settings = game.settings;
  if (!Applies(settings, item)) return false;
  const bool down = step == Step::kLeft;
  switch (item) {
    case kSpeed:
      settings.gameSpeed += down ? -1 : 1;
      return true;
    case kCommentator:
      ToggleCommentator(settings);
      return true;
    case kSmartness:
      settings.aiSmartness += down ? -5 : step == Step::kRight ? 5 : 10;
      return true;
    case kName1:
    case kName2:
      if (down) return false;
      RenamePlayer(game, item == kName1 ? 1 : 2);
      return true;
    default:
      return false;
  }
}

}  // namespace

void RunOptionsMenu(Game& game) {
  Console& console = game.console;
  int currentItem = kSpeed;
  const int itemCount = 3 + Nearest(game.settings.playerCount);
  int drawnItem = -1;
  FullRedraw(game);
  for (;;) {
    // With two players the cursor jumps over the computer's strength, on in
    // the direction it came from.
    if (currentItem == kSmartness && TwoPlayers(game.settings))
      currentItem = (4 - drawnItem + itemCount) % itemCount;
    if (currentItem != drawnItem) DrawItems(game, currentItem);
    drawnItem = currentItem;

    const std::string key = AsciiUpper(PollKey(console));
    bool changed = false;
    if (const auto hotkey = kHotkeys.find(key); key.size() == 1 && hotkey != kHotkeys.npos) {
      const int item = static_cast<int>(hotkey);
      if (Applies(game.settings, item)) {
        currentItem = item;
        changed = StepItem(game, item, Step::kHotkey);
      }
    } else if (key == keys::kSpace) {
      return;
    } else if (key == keys::kUp) {
      currentItem = (itemCount - 1 + currentItem) % itemCount;
    } else if (key == keys::kDown) {
      currentItem = (currentItem + 1) % itemCount;
    } else if (key == keys::kLeft) {
      changed = StepItem(game, currentItem, Step::kLeft);
    } else if (key == keys::kEnter) {
      changed = StepItem(game, currentItem, Step::kEnter);
    } else if (key == keys::kRight) {
      changed = StepItem(game, currentItem, Step::kRight);
    }
    if (changed) {
      drawnItem = -1;
      FullRedraw(game);
    }
  }
}

}  // namespace snail
