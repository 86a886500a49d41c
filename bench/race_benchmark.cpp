// The cost of the race's passes and of a screen's worth of writing, on the
// headless console (no terminal output).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "console/headless_console.h"
#include "game/game.h"
#include "race/pacer.h"
#include "race/run_race.h"

namespace {

// A race of state.range(0) passes with nobody moving, then Escape.
void BM_RacePasses(benchmark::State& state) {
  const auto passes = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    snail::HeadlessConsole console;
    snail::Game game(console);
    game.playerName = {"Rubo", "Pelko"};
    game.settings.playerCount = 2;
    // Escape when the last pass is due (rounded up to the nanosecond): the
    // passes run in bursts, as paced.
    const auto last = static_cast<std::int64_t>(passes - 1);
    console.TypeAt(std::chrono::nanoseconds((last * 1'000'000'000 + snail::kPassesPerSecond - 1) /
                                            snail::kPassesPerSecond),
                   {"\x1b"});
    snail::RunRace(game);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * passes));
}
BENCHMARK(BM_RacePasses)->Arg(60000);

void BM_ScreenFullOfText(benchmark::State& state) {
  snail::HeadlessConsole console;
  const std::string line(80, '"');
  snail::ShownScreen shown(true);
  for (auto _ : state) {
    console.Locate(1, 1);
    for (int row = 1; row <= 25; ++row) console.PrintInline(line);
    shown.Differences(console.screen(), 1, snail::Screen::kRows,
                      [](int, int, const snail::Cell&) { return true; });
  }
}
BENCHMARK(BM_ScreenFullOfText);

}  // namespace

BENCHMARK_MAIN();
