// The program's side of the run-time module: the game draws the module's
// random sequence exactly, in order, however the numbers cross.
#include "rtm/module_console.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace snail::rtm {
namespace {

// A module whose sequence counts up from its seed: the n-th number after
// Reseed(s) is (s + n) / 1e6. A run that has ended answers with its status.
struct CountingModule {
  double seed = 0;
  long drawn = 0;
  int calls = 0;
  int status = SNAIL_RTM_RUNNING;
};
CountingModule counting;

int CountingRandom(SnailRtmConsole*, double* values, size_t count) {
  ++counting.calls;
  if (counting.status != SNAIL_RTM_RUNNING) return counting.status;
  for (size_t i = 0; i < count; ++i) values[i] = (counting.seed + counting.drawn++) / 1e6;
  return SNAIL_RTM_RUNNING;
}
int CountingReseed(SnailRtmConsole*, double seed) {
  counting.seed = seed;
  counting.drawn = 0;
  return counting.status;
}

class ModuleConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    counting = CountingModule{};
    table_.random = CountingRandom;
    table_.reseed = CountingReseed;
  }
  SnailRtmTable table_{};
  ModuleConsole console_{table_, nullptr};
};

TEST_F(ModuleConsoleTest, DrawsTheModulesSequenceInOrderWithFewCalls) {
  for (int n = 0; n < 1000; ++n) ASSERT_EQ(console_.Random(), n / 1e6) << "draw " << n;
  EXPECT_LE(counting.calls, 10) << "a race draws hundreds of numbers between two waits";
}

TEST_F(ModuleConsoleTest, ANewSeedDropsWhatWasFetchedOfTheOldSequence) {
  for (int n = 0; n < 5; ++n) console_.Random();
  console_.Reseed(500);
  EXPECT_EQ(console_.Random(), 500 / 1e6);
  EXPECT_EQ(console_.Random(), 501 / 1e6);
}

TEST_F(ModuleConsoleTest, ARunEndedInTheModuleEndsTheDraw) {
  counting.status = 3;
  try {
    console_.Random();
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
}

}  // namespace
}  // namespace snail::rtm
