// The soak: a seeded random walk of keys through every screen of the game on
// the headless console, game after game, checking after every key read what
// must always hold. Built with the sanitizers, it finds what a table of
// cases does not think of.
//
//   snail_soak [--seed N] [--keys N]
//
// Without --seed the seed is new each run; it is printed first, and with a
// failure together with the command that replays it. Exit status 0 when the
// walk ends with everything sound and every screen reached, 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "console/headless_console.h"
#include "game/game.h"
#include "key_walk.h"
#include "shell/start_up.h"
#include "watched_console.h"

namespace snail {
namespace {

constexpr std::uint64_t kDefaultKeys = 300000;
// Walks this long reach every screen; shorter ones (a replay) need not.
constexpr std::uint64_t kKeysToReachAll = 20000;
constexpr std::string_view kFarewell = "Thanks for playing!";

struct Options {
  std::uint64_t seed = 0;
  std::uint64_t keys = kDefaultKeys;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  options.seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const std::uint64_t value = std::strtoull(argv[i + 1], &end, 10);
    if (*end != '\0') return false;
    if (std::strcmp(argv[i], "--seed") == 0) {
      options.seed = value;
    } else if (std::strcmp(argv[i], "--keys") == 0) {
      options.keys = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

void ReportFailure(const std::string& what, const Options& options, std::uint64_t game,
                   const Typist& typist, const HeadlessConsole& console) {
  std::printf("soak: FAILED in game %llu after %llu keys: %s\n",
              static_cast<unsigned long long>(game),
              static_cast<unsigned long long>(typist.keysTyped()), what.c_str());
  std::printf("replay: snail_soak --seed %llu --keys %llu\nthe last keys:",
              static_cast<unsigned long long>(options.seed),
              static_cast<unsigned long long>(typist.keysTyped()));
  for (const std::string& key : typist.recentKeys()) std::printf(" [%s]", Printable(key).c_str());
  std::printf("\nthe screen:\n");
  for (int row = 1; row <= Screen::kRows; ++row)
    std::printf("%2d|%s|\n", row, Printable(console.screen().Row(row)).c_str());
}

// Plays one game to its end. An empty text when all went well, else what broke.
std::string PlayOneGame(HeadlessConsole& console, Typist& typist, Tally& tally) {
  WatchedConsole watched(console, typist, tally);
  Game game(watched);
  watched.Watch(game);
  try {
    StartUp(game);
  } catch (const ProgramEnd& end) {
    if (end.status != 0) return "the game ended with status " + std::to_string(end.status);
    if (console.screen().Row(23).rfind(kFarewell, 0) != 0) return "no farewell on row 23";
    tally.Visit(Place::kFarewell);
  } catch (const InvariantBroken& broken) {
    return broken.what;
  } catch (const ScriptExhausted&) {
    return "the game waited for a key with none typed";
  }
  return {};
}

// Every screen reached, or a line that says which were not.
bool ReachedAll(const Tally& tally) {
  std::string missed;
  for (std::size_t place = 0; place < kPlaces; ++place)
    if (tally.visits[place] == 0)
      missed += " [" + std::string(PlaceName(static_cast<Place>(place))) + "]";
  if (!missed.empty()) std::printf("soak: FAILED: the walk never reached%s\n", missed.c_str());
  return missed.empty();
}

int Soak(const Options& options) {
  std::printf("soak: seed %llu, %llu keys\n", static_cast<unsigned long long>(options.seed),
              static_cast<unsigned long long>(options.keys));
  KeyWalk walk(options.seed);
  Typist typist(walk, options.keys);
  Tally tally;
  std::uint64_t games = 0;
  for (;;) {
    HeadlessConsole console(walk.CommandTail());
    console.SetIdleLimit(std::chrono::hours(24 * 365));
    console.SetSecondsSinceMidnight(walk.SecondsSinceMidnight());
    ++games;
    try {
      const std::string broken = PlayOneGame(console, typist, tally);
      if (broken.empty()) continue;
      ReportFailure(broken, options, games, typist, console);
      return 1;
    } catch (const WalkDone&) {
      break;
    }
  }
  std::printf("soak: %llu keys in %llu games, all sound; visits:",
              static_cast<unsigned long long>(typist.keysTyped()),
              static_cast<unsigned long long>(games));
  for (std::size_t place = 0; place < kPlaces; ++place)
    std::printf(" %s %llu,", PlaceName(static_cast<Place>(place)).data(),
                static_cast<unsigned long long>(tally.visits[place]));
  std::printf("\n");
  return options.keys < kKeysToReachAll || ReachedAll(tally) ? 0 : 1;
}

}  // namespace
}  // namespace snail

int main(int argc, char** argv) {
  snail::Options options;
  if (!snail::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: snail_soak [--seed N] [--keys N]\n");
    return 2;
  }
  return snail::Soak(options);
}
