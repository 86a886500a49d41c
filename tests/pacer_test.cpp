// The race in clock time, on the headless console's virtual clock: 6000
// passes a second, at most 50 wake-ups a second, every move and the end of
// the race on the screen within 20 ms, keys read by the pass due when they
// arrive, and no burst after a stall.
#include "race/pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
  double minWaitsPerSecond;  // every move step shows, up to 50 frames a second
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
  EXPECT_GE(waitsPerSecond, GetParam().minWaitsPerSecond);
}

INSTANTIATE_TEST_SUITE_P(DefaultAndTop, PacingSpeedTest,
                         // 6000 passes a second: move steps 21.98 a second at the
                         // default speed, 2000 at the top, 666.7 at 98, 20 at 1.
                         ::testing::Values(SpeedCase{10, 21.9, 23}, SpeedCase{100, 49.9, 50.1},
                                           SpeedCase{98, 47, 50.1}, SpeedCase{1, 19.9, 21}));

// The screen as a terminal would get it: at every wait, which is when the
// terminal console sends what changed.
struct Frame {
  std::chrono::nanoseconds at;
  std::string lane2;    // player 2's lane
  std::string outcome;  // the two rows of the outcome messages
};

class FramingConsole final : public HeadlessConsole {
 public:
  void WaitForInput(MonotonicTime deadline) override {
    frames.push_back({elapsed(), screen().Row(15), screen().Row(9) + screen().Row(10)});
    HeadlessConsole::WaitForInput(deadline);
  }
  std::vector<Frame> frames;
};

class FramingTest : public ::testing::TestWithParam<float> {
 protected:
  FramingTest() {
    game.playerName = {"Rubo", "Pelko"};
    game.settings.gameSpeed = GetParam();
    game.settings.commentatorOn = 0;
    console.SetDefaultRandom(0.0);  // the computer taps every pass and moves every move step
  }
  std::int64_t MovePeriod() const {
    return static_cast<std::int64_t>(303 - 3 * game.settings.gameSpeed);
  }
  // When a frame first showed what the test looks for.
  std::chrono::nanoseconds FirstShown(const std::function<bool(const Frame&)>& shows) const {
    for (const Frame& frame : console.frames)
      if (shows(frame)) return frame.at;
    return std::chrono::nanoseconds::max();
  }
  static bool ShowsAnOutcome(const Frame& frame) {
    return frame.outcome.find_first_not_of(' ') != std::string::npos;
  }

  FramingConsole console;
  Game game{console};
};

TEST_P(FramingTest, EveryMoveAndTheFinishShowWithin20msOfTheirPass) {
  console.TypeAt(10s, {"x"});  // closes the outcome
  RunRace(game);
  ASSERT_EQ(game.race.racer[kPlayer2].position, 78);
  // Move step k, at pass k * movePeriod, takes the computer's racer to k + 2.
  for (int k = 0; k <= 76; ++k) {
    const auto shown = FirstShown([&](const Frame& f) {
      const std::size_t at = f.lane2.find("_@/");
      return at != std::string::npos && static_cast<int>(at) + 1 >= k + 2;
    });
    EXPECT_LE(shown, PassDue(k * MovePeriod()) + 20ms) << "move step " << k;
  }
  const auto finish = FirstShown(ShowsAnOutcome);
  EXPECT_LE(finish, PassDue(76 * MovePeriod()) + 20ms) << "the move step that reached 78";
  EXPECT_NE(console.frames.back().outcome.find("Pelko Wins!"), std::string::npos);
}

TEST_P(FramingTest, AKeysEffectShowsWithin20ms) {
  struct {
    const char* key;
    const char* shows;
  } const cases[] = {{"d", "Draw!"}, {"w", "Rubo Gave Up!"}};
  for (const auto& c : cases) {
    FramingConsole keyed;
    Game race{keyed};
    race.playerName = game.playerName;
    race.settings = game.settings;
    keyed.SetDefaultRandom(1 - 0x1.0p-53);  // nobody moves
    const auto typed = 123'456'789ns;
    keyed.TypeAt(typed, {c.key});
    keyed.TypeAt(10s, {"x"});
    RunRace(race);
    std::chrono::nanoseconds shown = std::chrono::nanoseconds::max();
    for (const Frame& frame : keyed.frames) {
      if (frame.outcome.find(c.shows) != std::string::npos) {
        shown = frame.at;
        break;
      }
    }
    EXPECT_GE(shown, typed) << c.key;
    EXPECT_LE(shown, typed + 20ms) << c.key;
  }
}

std::string SpeedName(const ::testing::TestParamInfo<float>& info) {
  return "speed" + std::to_string(static_cast<int>(info.param));
}

INSTANTIATE_TEST_SUITE_P(DefaultAndFast, FramingTest, ::testing::Values(10.0f, 98.0f, 100.0f),
                         SpeedName);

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
