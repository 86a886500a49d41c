// The settings of one run and the two player names, as start-up gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace snail {

struct Settings {
  float gameSpeed = 10;    // whole numbers 1 to 100; a move step every 303 - 3 * speed passes
  float playerCount = 1;   // 1 (against the computer) or 2
  float aiSmartness = 40;  // whole numbers 0 to 100: the computer's taps per 50000 passes
  std::int16_t commentatorOn = 1;
  std::int16_t secretMode = 0;  // caterpillars instead of snails; settled at start-up
  std::int16_t firstTitle = 1;  // cleared once the secret title has paused its first time
};

// Player 1's name is playerName[kPlayer1], player 2's (the computer's in
// one-player mode) playerName[kPlayer2].
inline constexpr std::size_t kPlayer1 = 0;
inline constexpr std::size_t kPlayer2 = 1;
using PlayerNames = std::array<std::string, 2>;

}  // namespace snail
