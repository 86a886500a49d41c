#pragma once

#include "game/game.h"

namespace snail {

// One racer as three cells from column |position| of row: a snail, or a
// caterpillar in secret mode; facing left when position is negative. Blanks
// the cells its tail leaves behind first.
//
// The column comes before the row here, the other way round from
// Locate(row, column): this is the game's own order, a racer's position and
// then its lane row, and every caller passes them so.
void DrawRacer(Game& game, double position, double row);

// One racer of the race, drawn on every move step. Drawing a racer again
// where it stands changes no cell, so then only the cursor and the colour
// are left as DrawRacer leaves them: the screen ends up the same either way.
class RacerOnScreen {
 public:
  void Draw(Game& game, double position, double row);
  // Whether the last draw put it there.
  bool Shows(double position, double row) const { return position == position_ && row == row_; }

 private:
  double position_ = 0;  // where it was last drawn; 0 before the first draw
  double row_ = 0;
};

}  // namespace snail
