#include "frontend/options_menu.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/text.h"
#include "frontend/menu.h"
#include "frontend/rename_player.h"
#include "frontend/shown_number.h"
#include "frontend/title_screen.h"
#include "game/poll_key.h"
#include "game/rounding.h"

namespace snail {
namespace {

// The keys that change the highlighted item: its hotkey, Enter, Right, Left.
enum class Step { kHotkey, kEnter, kRight, kLeft };

struct StepKey {
  std::string_view key;
  Step step;
};
constexpr StepKey kStepKeys[] = {
    {keys::kEnter, Step::kEnter}, {keys::kRight, Step::kRight}, {keys::kLeft, Step::kLeft}};

std::string OnOffText(std::int16_t flag) { return flag == 0 ? "off" : "on"; }

bool TwoPlayers(const Settings& settings) { return settings.playerCount == 2; }
bool OnePlayer(const Settings& settings) { return !TwoPlayers(settings); }
bool Always(const Settings&) { return true; }

std::string SpeedText(Game& game) {
  return ShownNumber(game.console, game.settings.gameSpeed * 10.0) + "%";
}
std::string SwitchText(Game& game) { return AsciiUpper(OnOffText(game.settings.commentatorOn)); }
std::string SmartnessText(Game& game) {
  return ShownNumber(game.console, game.settings.aiSmartness) + "%";
}

// A step changes its item as the key says and returns whether it did, which
// calls for a full redraw.
bool StepSpeed(Game& game, Step step) {
  game.settings.gameSpeed += step == Step::kLeft ? -1 : 1;
  return true;
}
bool ToggleCommentator(Game& game, Step) {
  game.settings.commentatorOn = static_cast<std::int16_t>(1 - game.settings.commentatorOn);
  return true;
}
bool StepSmartness(Game& game, Step step) {
  game.settings.aiSmartness += step == Step::kLeft ? -5 : step == Step::kRight ? 5 : 10;
  return true;
}
// Left renames nobody.
template <int kPlayer>
bool Rename(Game& game, Step step) {
  if (step == Step::kLeft) return false;
  RenamePlayer(game, kPlayer);
  return true;
}

struct OptionsItem {
  MenuLine line;
  bool (*applies)(const Settings&);  // otherwise grey, and neither reached nor changed
  bool (*step)(Game&, Step);
};

// The computer's strength matters only against the computer, player 2's name
// only when there is a player 2.
constexpr OptionsItem kItems[] = {
    {{10, "", 'S', "PEED: ", SpeedText}, Always, StepSpeed},
    {{11, "", 'C', "OMMENTATOR: ", SwitchText}, Always, ToggleCommentator},
    {{12, "", 'A', "RTIFICIAL INTELLIGENCE: ", SmartnessText}, OnePlayer, StepSmartness},
    {{13, "PLAYER 1 ", 'N', "AME"}, Always, Rename<1>},
    {{14, "PLAYER 2 NA", 'M', "E"}, TwoPlayers, Rename<2>},
};
constexpr int kSmartness = FindHotkey(kItems, "A");

bool Applies(const Settings& settings, int item) { return kItems[item].applies(settings); }

bool StepItem(Game& game, int item, Step step) {
  return Applies(game.settings, item) && kItems[item].step(game, step);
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

// The item lines, the footer and the pointer; the lines' leading blanks wipe
// out the pointer drawn before.
void DrawItems(Game& game, int currentItem) {
  for (int item = 0; item < static_cast<int>(std::size(kItems)); ++item)
    DrawMenuLine(game, kItems[item].line, Applies(game.settings, item));
  Console& console = game.console;
  console.Print("");  // row 15 stays empty
  console.SetColor(kBrightWhite);
  console.Print(" Press space to return to main menu");
  DrawMenuPointer(game, kItems[currentItem].line.row);
}

// What a key did on the options menu.
enum class KeyEffect { kNone, kChanged, kLeave };

// Acts on one key: moves the highlight or steps the highlighted item.
KeyEffect ActOnKey(Game& game, const std::string& key, int& currentItem, int itemCount) {
  if (const int item = FindHotkey(kItems, key); item >= 0) {
    if (!Applies(game.settings, item)) return KeyEffect::kNone;
    currentItem = item;
    return StepItem(game, item, Step::kHotkey) ? KeyEffect::kChanged : KeyEffect::kNone;
  }
  if (key == keys::kSpace) return KeyEffect::kLeave;
  if (key == keys::kUp || key == keys::kDown) {
    currentItem = (currentItem + (key == keys::kUp ? itemCount - 1 : 1)) % itemCount;
    return KeyEffect::kNone;
  }
  for (const StepKey& stepKey : kStepKeys)
    if (key == stepKey.key && StepItem(game, currentItem, stepKey.step)) return KeyEffect::kChanged;
  return KeyEffect::kNone;
}

}  // namespace

void RunOptionsMenu(Game& game) {
  int currentItem = 0;  // game speed, on every entry
  const int itemCount = 3 + Nearest(game.settings.playerCount);
  int drawnItem = -1;
  FullRedraw(game);
  for (;;) {
    // With two players the cursor jumps over the computer's strength, on in
    // the direction it came from: to its other neighbour.
    if (currentItem == kSmartness && TwoPlayers(game.settings))
      currentItem = (2 * kSmartness - drawnItem + itemCount) % itemCount;
    if (currentItem != drawnItem) DrawItems(game, currentItem);
    drawnItem = currentItem;

    const std::string key = AsciiUpper(PollKey(game.console));
    switch (ActOnKey(game, key, currentItem, itemCount)) {
      case KeyEffect::kLeave:
        return;
      case KeyEffect::kChanged:
        drawnItem = -1;
        FullRedraw(game);
        break;
      case KeyEffect::kNone:
        break;
    }
  }
}

}  // namespace snail
