/*
 * Runs StartUp on a headless console with the quitting key typed ahead, so that it passes through
 * the main menu and ends in ProgramEnd. The game object outlives that exception, and the tests
 * then read its settings and names and the screen left behind. One test covers which command lines
 * turn secret mode on, the other the defaults and the random seed.
 */
#include "shell/start_up.h"

#include "console/console_base.h"
#include "game_fixture.h"

namespace snail {
namespace {

struct SwitchCase {
  std::vector<const char*> arguments;  // after the program name
  bool secret;
};

// Each argument in brackets, blanks and all: "[/glowbeetles ]".
void PrintTo(const SwitchCase& c, std::ostream* os) {
  if (c.arguments.empty()) *os << "no arguments";
  for (const char* argument : c.arguments) *os << "[" << argument << "]";
}

class SecretSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SecretSwitchTest, OnlyTheWholeSwitchInAnyCaseTurnsSecretModeOn) {
  const SwitchCase& c = GetParam();
  std::vector<const char*> argv{"snail"};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  HeadlessConsole console(MakeCommandTail(static_cast<int>(argv.size()), argv.data()));
  Game game(console);
  console.Type({"Q"});
  EXPECT_THROW(StartUp(game), ProgramEnd);
  EXPECT_EQ(game.settings.secretMode, c.secret ? 1 : 0);
  const std::string farewell =
      c.secret ? "Thanks for playing! Oh, and congratulations on figuring out SECRET mode!"
               : "Thanks for playing! Why not see if you can activate SECRET mode?";
  // The row is compared at its full 80 cells, so the expected text is padded with blanks.
  EXPECT_EQ(console.screen().Row(23), farewell + std::string(80 - farewell.size(), ' '));
  // Offset 31 is column 32, as columns count from 1.
  EXPECT_EQ(console.screen().Row(15).substr(31, 3), c.secret ? "nne" : "_@/") << "the pointer";
}

// Blanks before the switch are accepted, but a blank or another argument after it is not.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SecretSwitchTest,
    ::testing::Values(SwitchCase{{}, false}, SwitchCase{{"/glowbeetles"}, true},
                      SwitchCase{{"/GLOWBEETLES"}, true}, SwitchCase{{"/GlowBeetles"}, true},
                      SwitchCase{{"   /glowbeetles"}, true}, SwitchCase{{"/glowbeetles "}, false},
                      SwitchCase{{"/glowbeetles", "now"}, false},
                      SwitchCase{{"glowbeetles"}, false}, SwitchCase{{"/glowbeetle"}, false}));

TEST(StartUp, SetsTheDefaultsAndSeedsFromTheClock) {
  HeadlessConsole console;
  Game game(console);
  // These differ from the defaults, so their checks below pass only if StartUp sets them.
  game.settings.gameSpeed = 55;
  game.settings.commentatorOn = 0;
  game.playerName = {"X", "Y"};
  console.SetSecondsSinceMidnight(1234.5);
  console.Type({"q"});
  EXPECT_THROW(StartUp(game), ProgramEnd);
  EXPECT_TRUE(console.textMode());
  EXPECT_EQ(game.settings.gameSpeed, 10);
  EXPECT_EQ(game.settings.playerCount, 1);
  EXPECT_EQ(game.settings.aiSmartness, 40);
  EXPECT_EQ(game.settings.commentatorOn, 1);
  EXPECT_EQ(game.settings.firstTitle, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Rubo");
  EXPECT_EQ(game.playerName[kPlayer2], "Pelko");

  HeadlessConsole seeded;
  // A console seeded with the same number must give the same next draw.
  seeded.Reseed(1234.5);
  EXPECT_EQ(console.Random(), seeded.Random()) << "the sequence starts from the time of day";
}

}  // namespace
}  // namespace snail
