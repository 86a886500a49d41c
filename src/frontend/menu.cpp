/*
 * Draws an item line in coloured pieces from the menu column, or in one grey piece, and puts the
 * pointer racer over its leading blanks.
 */
#include "frontend/menu.h"

#include "race/racer.h"

namespace snail {

void DrawMenuLine(Game& game, const MenuLine& line, bool applies) {
  Console& console = game.console;
  const std::string value = line.value != nullptr ? line.value(game) : "";
  std::string lead(kPointerPlace);
  console.Locate(line.row, kMenuColumn);
  if (!applies) {
    console.SetColor(kGrey);
    console.Print(lead.append(line.before).append(1, line.hotkey).append(line.after) + value);
    return;
  }
  if (!line.before.empty()) {
    console.SetColor(kYellow);
    console.PrintInline(lead.append(line.before));
    // The blanks have gone out with the yellow text; left in, they would be written again before
    // the hotkey.
    lead.clear();
  }
  console.SetColor(kCyan);
  console.PrintInline(lead.append(1, line.hotkey));
  console.SetColor(kYellow);
  console.Print(std::string(line.after) + value);
}

void DrawMenuPointer(Game& game, int row) { DrawRacer(game, kMenuColumn, row); }

}  // namespace snail
