// The record of the race in progress, shared by the race loop, the outcome
// screens and the commentator.
#pragma once

#include <array>

namespace snail {

struct Racer {
  float laneRow = 0;   // row the racer is drawn on; its track is the row below, its name two below
  float position = 1;  // column of its leftmost cell, 1 to 78; -1 once its player gave up
  float pressure = 0;  // taps since it last moved, 0 to 100
};

struct Race {
  std::array<Racer, 2> racer{};  // racer[kPlayer1] on the upper lane, racer[kPlayer2] below
  float finishColumn = 78;
};

// The row of the opening line and the commentator's remarks.
inline float CommentaryRow(const Race& race) { return race.racer[1].laneRow + 3; }

}  // namespace snail
