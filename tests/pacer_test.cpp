// The race in clock time, on the headless console's virtual clock: 6000
// passes a second, few wake-ups, keys read by the pass due when they arrive,
// and no burst after a stall.
#include "race/pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "race/run_race.h"

namespace snail {
namespace {

using namespace std::chrono_literals;

// Random draws of a race whose passes 0 to pass - 1 ran whole and whose pass
// `pass` ended it at its key: two a pass, two more a move step, then the
// computer's draw of the last pass.
std::size_t DrawsUpTo(std::int64_t pass, std::int64_t movePeriod) {
  const std::int64_t moveSteps = pass == 0 ? 0 : (pass - 1) / movePeriod + 1;
  return static_cast<std::size_t>(2 * pass + 2 * moveSteps + 1);
}

class PacingTest : public GameTest {
 protected:
  PacingTest() {
    game.settings.playerCount = 2;  // nobody moves unless told
    game.settings.commentatorOn = 0;
  }
  std::int64_t MovePeriod() const {
    return static_cast<std::int64_t>(303 - 3 * game.settings.gameSpeed);
  }
};

struct SpeedCase {
  float gameSpeed;
  double maxWaitsPerSecond;  // how often a race may wake the process
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed" << c.gameSpeed; }

class PacingSpeedTest : public PacingTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PacingSpeedTest, PassesRunAt6000ASecondWakingOnlyForTheMoveSteps) {
  game.settings.gameSpeed = GetParam().gameSpeed;
  constexpr std::int64_t kSeconds = 60;
  console.TypeAt(kSeconds * 1s, {kEscape});
  RunRace(game);
  EXPECT_EQ(console.elapsed(), kSeconds * 1s);
  EXPECT_EQ(console.randomDraws(), DrawsUpTo(kSeconds * kPassesPerSecond, MovePeriod()))
      << "the Escape came when pass " << kSeconds * kPassesPerSecond << " was due";
  const double waitsPerSecond = static_cast<double>(console.waits()) / kSeconds;
  EXPECT_LE(waitsPerSecond, GetParam().maxWaitsPerSecond);
  // Every move step shows before the next is due, up to a hundred a second.
  const double moveStepsPerSecond = static_cast<double>(kPassesPerSecond) / MovePeriod();
  EXPECT_GE(waitsPerSecond, std::min(moveStepsPerSecond, 100.0) - 1);
}

INSTANTIATE_TEST_SUITE_P(DefaultAndTop, PacingSpeedTest,
                         ::testing::Values(SpeedCase{10, 40}, SpeedCase{100, 120},
                                           SpeedCase{1, 40}));

struct KeyTimeCase {
  const char* what;
  std::chrono::nanoseconds at;
  std::vector<std::string> keys;  // typed together; the last one is Escape, which ends the race
  std::int64_t readingPass;       // the pass that reads the Escape
};

void PrintTo(const KeyTimeCase& c, std::ostream* os) { *os << c.what; }

class PacingKeyTest : public PacingTest, public ::testing::WithParamInterface<KeyTimeCase> {};

TEST_P(PacingKeyTest, AKeyCutsTheWaitShortAndIsReadByThePassDueWhenItCame) {
  const KeyTimeCase& c = GetParam();
  for (const std::string& key : c.keys) console.TypeAt(c.at, {key});
  RunRace(game);
  EXPECT_EQ(console.elapsed(), c.at) << "the key ended the wait";
  EXPECT_EQ(console.randomDraws(), DrawsUpTo(c.readingPass, MovePeriod()));
  EXPECT_EQ(game.race.racer[kPlayer1].pressure, static_cast<float>(c.keys.size() - 1))
      << "the taps before the Escape, one a pass";
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, PacingKeyTest,
    ::testing::Values(KeyTimeCase{"JustWhenAPassIsDue", 123ms, {kEscape}, 738},
                      KeyTimeCase{"JustBeforeAPassIsDue", 123ms - 1ns, {kEscape}, 737},
                      // Pass 274 ran at the wake for it; pass 275 is due 1/6000 s later.
                      KeyTimeCase{"BeforeTheNextPassIsDue", PassDue(274) + 100us, {kEscape}, 275},
                      KeyTimeCase{"SeveralAtOnceOnePerPass", 123ms, {"q", "q", kEscape}, 740}));

TEST_F(PacingTest, AfterAStallTheScheduleStartsAfreshWithoutABurst) {
  Pacer pacer(console, 273);
  while (console.elapsed() < 1s) pacer.BeforePass();
  console.Stall(1s);  // the process was stopped, say by Ctrl-Z
  const auto stallEnd = console.elapsed();
  std::int64_t passes = 0;
  for (; console.elapsed() < stallEnd + 1s; ++passes) pacer.BeforePass();
  EXPECT_NEAR(static_cast<double>(passes), kPassesPerSecond, 2 * 273)
      << "the passes of the second after the stall, and of the burst it came in, no more";
}

}  // namespace
}  // namespace snail
