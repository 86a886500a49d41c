// How a steady human tapper fares against the computer at the pass rate the
// race is paced at. Plays whole races on the headless console with the real
// race loop and pacer: the human's taps arrive at a steady rate of the
// virtual clock.
//
//   build/bench/balance_study [races]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/headless_console.h"
#include "game/game.h"
#include "race/pacer.h"
#include "race/run_race.h"

namespace {

// Plays one race; true when player 1 won it.
bool HumanWins(double tapsPerSecond, float strength, double seed) {
  snail::HeadlessConsole console;
  console.Reseed(seed);
  snail::Game game(console);
  game.playerName = {"Human", "Computer"};
  game.settings.aiSmartness = strength;
  game.settings.commentatorOn = 0;
  // A tap every 1 / tapsPerSecond seconds, for as long as any race lasts.
  const std::chrono::duration<double> tapPeriod(1 / tapsPerSecond);
  for (int tap = 1; tap * tapPeriod < std::chrono::minutes(10); ++tap)
    console.TypeAt(std::chrono::duration_cast<std::chrono::nanoseconds>(tap * tapPeriod), {"q"});
  console.SetIdleLimit(std::chrono::seconds(3600));
  snail::RunRace(game);
  return game.race.racer[snail::kPlayer1].position == game.race.finishColumn;
}

}  // namespace

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::atoi(argv[1]) : 100;
  std::printf("%d races each, %d passes per second\n", races, snail::kPassesPerSecond);
  std::printf("taps/s  strength  human wins\n");
  for (const float strength : {40.0f, 100.0f}) {
    for (const double taps : {3.0, 4.0, 5.0, 6.0, 8.0}) {
      int wins = 0;
      for (int i = 0; i < races; ++i) wins += HumanWins(taps, strength, 1000.0 + i) ? 1 : 0;
      std::printf("%7.1f  %8.0f  %9.0f%%\n", taps, double{strength}, 100.0 * wins / races);
    }
  }
}
