#include "race/racer.h"

#include <cmath>

#include "game/rounding.h"

namespace snail {
namespace {

void DrawSnail(Console& console, int p, int row, bool reversed) {
  if (p > 1) {
    console.Locate(row, p - 1);
    console.Print(" ");
  }
  console.Locate(row, p);
  console.SetColor(kCyan);
  console.PrintInline(reversed ? "\\ _" : "_ /");
  console.Locate(row, p + 1);
  console.SetColor(kYellow);
  console.PrintInline("@");  // the shell
}

void DrawCaterpillar(Console& console, int p, int row, bool reversed) {
  // A caterpillar leaves its body behind; the tail end is wiped eight columns back.
  if (p > 8 && !reversed) {
    console.Locate(row, p - 8);
    console.Print("  ");
  }
  console.Locate(row, p);
  console.SetColor(kGreen);
  console.Print("nnn");
  console.Locate(row, reversed ? p : p + 2);
  console.SetColor(kLightGreen);
  console.Print("e");  // the head
}

// The cursor and colour as a draw of the racer at p on that row leaves them:
// after the snail's shell, or at the start of the next row after the
// caterpillar's head.
void LeaveAsDrawn(Console& console, int p, int row, bool caterpillar) {
  if (caterpillar) {
    console.Locate(row + 1, 1);
    console.SetColor(kLightGreen);
  } else {
    console.Locate(row, p + 2);
    console.SetColor(kYellow);
  }
}

}  // namespace

void DrawRacer(Game& game, double position, double row) {
  const int p = Nearest(std::fabs(position));
  const bool reversed = position < 0;
  if (game.settings.secretMode == 0) {
    DrawSnail(game.console, p, Nearest(row), reversed);
  } else {
    DrawCaterpillar(game.console, p, Nearest(row), reversed);
  }
}

void RacerOnScreen::Draw(Game& game, double position, double row) {
  if (Shows(position, row)) {
    LeaveAsDrawn(game.console, Nearest(std::fabs(position)), Nearest(row),
                 game.settings.secretMode != 0);
    return;
  }
  DrawRacer(game, position, row);
  position_ = position;
  row_ = row;
}

}  // namespace snail
