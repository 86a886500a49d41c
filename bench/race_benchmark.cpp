// The cost of the race's passes and of a screen's worth of writing, on the
// headless console (no terminal output).
#include <benchmark/benchmark.h>

#include "console/headless_console.h"
#include "race/run_race.h"
#include "shell/game.h"

namespace {

// A race of state.range(0) passes with nobody moving, then Escape.
void BM_RacePasses(benchmark::State& state) {
  const auto passes = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    snail::HeadlessConsole console;
    snail::Game game(console);
    game.playerName = {"Rubo", "Pelko"};
    game.settings.playerCount = 2;
    console.Type({"\x1b"}, passes);
    snail::RunRace(game);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * passes));
}
BENCHMARK(BM_RacePasses)->Arg(60000);

void BM_ScreenFullOfText(benchmark::State& state) {
  snail::HeadlessConsole console;
  const std::string line(80, '"');
  for (auto _ : state) {
    console.Locate(1, 1);
    for (int row = 1; row <= 25; ++row) console.PrintInline(line);
    console.screen().TakeChanges([](int, int, const snail::Cell&) {});
  }
}
BENCHMARK(BM_ScreenFullOfText);

}  // namespace

BENCHMARK_MAIN();
