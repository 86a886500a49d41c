#include <vector>

#include "console/keys.h"
#include "game_fixture.h"
#include "outcome_tones.h"
#include "race/run_race.h"

namespace snail {
namespace {

using namespace std::string_literals;

class RaceTest : public GameTest {
 protected:
  // Runs one race; true when its closing key ended the program.
  bool Race() {
    return EndsProgram([&] { RunRace(game); });
  }
  const Racer& Player(std::size_t player) const { return game.race.racer[player]; }
  // Every key of the list as one key text.
  void TypeEach(const std::vector<std::string>& keyTexts) {
    for (const std::string& key : keyTexts) console.Type({key});
  }
};

TEST_F(RaceTest, SetUpDrawsTrackLabelsAndOpeningLine) {
  console.Type({kEscape});
  Race();
  std::string track;
  for (int c = 1; c <= 80; ++c) track += c % 20 == 0 ? "#" : c % 10 == 0 ? "^" : "\"";
  for (int row : {6, 16}) {
    EXPECT_EQ(Row(row), track);
    EXPECT_EQ(ColorAt(row, 1), kMagenta);
    EXPECT_EQ(ColorAt(row, 80), kMagenta);
  }
  EXPECT_EQ(Row(7), "  Rubo" + Blanks(74));
  EXPECT_EQ(Row(17), "  Pelko" + Blanks(73));
  EXPECT_EQ(ColorAt(7, 3), kYellow);
  EXPECT_EQ(ColorAt(17, 3), kYellow);
  EXPECT_EQ(Row(18), Blanks(31) + "And they're off!" + Blanks(33));
  EXPECT_EQ(ColorAt(18, 32), kBrightWhite);
  for (int row : {1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 25})
    EXPECT_EQ(Row(row), Blanks(80)) << "row " << row;
}

TEST_F(RaceTest, CommentatorOffLeavesTheCommentaryRowBlank) {
  game.settings.commentatorOn = 0;
  console.Type({kEscape});
  Race();
  EXPECT_EQ(Row(18), Blanks(80));
}

TEST_F(RaceTest, FirstPassIsAMoveStepThatShowsBothRacersAtColumn1) {
  console.Type({"x"});
  console.Type({kEscape}, 2);
  Race();
  EXPECT_EQ(Cells(5, 1, 4), "_@/ ");
  EXPECT_EQ(Cells(15, 1, 4), "_@/ ");
}

// A tap in the first pass gives pressure 1: a draw below 0.01 moves the racer.
TEST_F(RaceTest, MoveRuleComparesTheDrawWithPressureInHundredths) {
  struct Case {
    double r1;
    float position;
  };
  for (const Case c : {Case{0.005, 2}, Case{0.0099, 2}, Case{0.01, 1}, Case{0.5, 1}}) {
    HeadlessConsole fresh;
    Game g(fresh);
    g.playerName = {"Rubo", "Pelko"};
    g.settings.playerCount = 2;
    fresh.SetDefaultRandom(0.999);
    fresh.ScriptRandom({0.999, c.r1, 0.999, 0.999});  // computer, r1, r2, commentator
    fresh.Type({"q"});
    fresh.Type({kEscape}, 2);
    RunRace(g);
    EXPECT_EQ(g.race.racer[kPlayer1].position, c.position) << "r1 " << c.r1;
    EXPECT_EQ(g.race.racer[kPlayer1].pressure, c.position == 2 ? 0 : 1) << "r1 " << c.r1;
    if (c.position == 2) {
      EXPECT_EQ(fresh.screen().Row(5).substr(0, 4), " _@/");
    }
  }
}

TEST_F(RaceTest, ComputerTapsWithChanceOfSmartnessIn50000) {
  // 0.0007 * 50000 = 35 < 40 taps; 0.0008 * 50000 = 40 does not.
  console.ScriptRandom({0.0007, 0.999, 0.005, 0.999, 0.0008});
  console.Type({kEscape}, 2);
  Race();
  EXPECT_EQ(Player(kPlayer2).position, 2) << "the tap of pass 0 moved it on r2 = 0.005";
  EXPECT_EQ(Player(kPlayer2).pressure, 0);
  EXPECT_EQ(Cells(15, 1, 4), " _@/");
}

TEST_F(RaceTest, ComputerDrawsButNeverTapsWithTwoPlayers) {
  game.settings.playerCount = 2;
  console.ScriptRandom({0.0, 0.999, 0.005, 0.999});
  console.TypeAt(PassDue(1), {kEscape});
  Race();
  EXPECT_EQ(Player(kPlayer2).position, 1);
  EXPECT_EQ(Player(kPlayer2).pressure, 0);
  EXPECT_EQ(console.randomDraws(), 5u) << "computer, r1, r2 and commentator, then the computer";
}

TEST_F(RaceTest, TapsBeyondPressure100AreLost) {
  game.settings.playerCount = 2;
  TypeEach(std::vector<std::string>(150, "q"));
  TypeEach(std::vector<std::string>(150, "P"));
  console.Type({kEscape});
  Race();  // 301 passes: move steps at passes 0 and 273 only, both drawing 0.999
  EXPECT_EQ(Player(kPlayer1).pressure, 0) << "full pressure moves for certain at pass 273";
  EXPECT_EQ(Player(kPlayer1).position, 2);
  EXPECT_EQ(Player(kPlayer2).pressure, 26) << "the taps of passes 274 to 299, after its move";
  EXPECT_EQ(Player(kPlayer2).position, 2);
}

struct KeyCase {
  std::string key;
  float playerCount;
  float pressure1, pressure2;
  const char* row9;   // the gave-up line, or "" for a blank row
  const char* row10;  // the outcome line, or "" when the race was abandoned
};

// "q, 1 player"; a cursor key as "NUL H, 2 players".
void PrintTo(const KeyCase& c, std::ostream* os) {
  if (c.key.size() == 2 && c.key[0] == '\0') {
    *os << "NUL " << c.key[1];
  } else {
    *os << c.key;
  }
  *os << (c.playerCount == 2 ? ", 2 players" : ", 1 player");
}

class RaceKeyTest : public RaceTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(RaceKeyTest, ActsByTheKeyTable) {
  const KeyCase& c = GetParam();
  game.settings.playerCount = c.playerCount;
  console.Type({c.key});
  console.Type({kEscape}, 2);
  const bool ended = Race();
  EXPECT_EQ(Player(kPlayer1).pressure, c.pressure1);
  EXPECT_EQ(Player(kPlayer2).pressure, c.pressure2);
  const std::string row9 = c.row9, row10 = c.row10;
  EXPECT_EQ(ended, !row10.empty()) << "Escape closes an outcome by ending the program";
  EXPECT_NE(Row(9).find(row9), std::string::npos) << Row(9);
  if (row9.empty()) {
    EXPECT_EQ(Row(9), Blanks(80));
  }
  if (row10.empty()) {
    EXPECT_EQ(Row(10), Blanks(80));
  } else {
    EXPECT_NE(Row(10).find(row10), std::string::npos) << Row(10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothPlayerCounts, RaceKeyTest,
    ::testing::Values(KeyCase{"q", 1, 1, 0, "", ""}, KeyCase{"Q", 2, 1, 0, "", ""},
                      KeyCase{"p", 1, 0, 0, "", ""}, KeyCase{"p", 2, 0, 1, "", ""},
                      KeyCase{"P", 2, 0, 1, "", ""}, KeyCase{"o", 1, 0, 0, "", ""},
                      KeyCase{"w", 1, 0, 0, "Rubo Gave Up!", "Pelko Wins!"},
                      KeyCase{"W", 2, 0, 0, "Rubo Gave Up!", "Pelko Wins!"},
                      KeyCase{"o", 2, 0, 0, "Pelko Gave Up!", "Rubo Wins!"},
                      KeyCase{"O", 2, 0, 0, "Pelko Gave Up!", "Rubo Wins!"},
                      KeyCase{"d", 1, 0, 0, "", "Draw!"}, KeyCase{"D", 2, 0, 0, "", "Draw!"},
                      KeyCase{"x", 1, 0, 0, "", ""}, KeyCase{"\0H"s, 1, 0, 0, "", ""},
                      KeyCase{"\0h"s, 2, 0, 0, "", ""}));

TEST_F(RaceTest, DrawInTheFirstPassStandsBetweenEmptyLanes) {
  console.Type({"d", " "});
  EXPECT_FALSE(Race());
  EXPECT_EQ(Row(5), Blanks(80));
  EXPECT_EQ(Row(15), Blanks(80));
  EXPECT_EQ(Cells(10, 38, 42), "Draw!");
  EXPECT_EQ(console.tones(), (std::vector<ToneRecord>{{208, 4}, {30000, 1}, {208, 4}}));
}

TEST_F(RaceTest, EscapeAbandonsWithoutOutcomeOrTones) {
  console.Type({"q", "q", kEscape, "x"});
  EXPECT_FALSE(Race());
  EXPECT_TRUE(console.tones().empty());
  EXPECT_EQ(Row(10), Blanks(80));
  EXPECT_EQ(console.ReadKey(), "x") << "keys behind the Escape stay queued";
}

// At speed 100 a move step comes every 3 passes, and with every draw at 0 a
// racer with any pressure moves on each of them.
class FinishTest : public RaceTest {
 protected:
  FinishTest() {
    game.settings.gameSpeed = 100;
    console.SetDefaultRandom(0.0);
  }
};

TEST_F(FinishTest, BothReachingTheFinishOnOneStepIsADraw) {
  TypeEach(std::vector<std::string>(240, "q"));  // the computer taps on every pass
  EXPECT_FALSE(Race());
  EXPECT_EQ(Player(kPlayer1).position, 78);
  EXPECT_EQ(Player(kPlayer2).position, 78);
  EXPECT_EQ(Cells(10, 38, 42), "Draw!");
  for (int c = 38; c <= 42; ++c) EXPECT_EQ(ColorAt(10, c), kLightBlue) << "9 + floor(0 * 6)";
  EXPECT_EQ(Cells(5, 77, 80), " _@/");
  EXPECT_EQ(Cells(15, 77, 80), " _@/");
}

TEST_F(FinishTest, ComputerReachingTheFinishWins) {
  console.Type({" "}, 231);  // the closing key, once the race is over
  EXPECT_FALSE(Race());
  EXPECT_EQ(Player(kPlayer2).position, 78);
  EXPECT_EQ(Player(kPlayer1).position, 1);
  EXPECT_EQ(Cells(10, 35, 45), "Pelko Wins!");
  EXPECT_EQ(console.tones(), kWinnerTones);
}

TEST_F(FinishTest, GiveUpInThePassAfterAFinishStillCounts) {
  game.settings.playerCount = 2;
  // Player 1 moves on every step and reaches 78 in pass 228; the next pass reads key 230.
  TypeEach(std::vector<std::string>(229, "q"));
  console.Type({"w", " "});
  EXPECT_FALSE(Race());
  EXPECT_EQ(Cells(9, 34, 46), "Rubo Gave Up!");
  EXPECT_EQ(ColorAt(9, 34), kGrey);
  EXPECT_EQ(Cells(10, 35, 45), "Pelko Wins!");
}

TEST_F(FinishTest, DrawInThePassAfterAFinishTurnsItIntoADraw) {
  game.settings.playerCount = 2;
  TypeEach(std::vector<std::string>(229, "q"));
  console.Type({"d", " "});
  Race();
  EXPECT_EQ(Cells(10, 38, 42), "Draw!");
}

TEST_F(RaceTest, KeysPendingAfterTheOutcomeCloseItAndStayForTheMenu) {
  console.Type({"d", "z", "p"});
  EXPECT_FALSE(Race());
  EXPECT_EQ(console.ReadKey(), "p");
}

TEST_F(RaceTest, EscapeClosingTheOutcomeSaysGoodbyeUnderTheRace) {
  console.Type({"d", kEscape});
  EXPECT_TRUE(Race());
  EXPECT_TRUE(console.ended());
  EXPECT_EQ(Cells(10, 38, 42), "Draw!");
  EXPECT_EQ(Row(23),
            "Thanks for playing! Why not see if you can activate SECRET mode?" + Blanks(16));
  EXPECT_EQ(ColorAt(23, 1), kBrightWhite);
}

TEST_F(RaceTest, FirstRemarkComesAtPass10000AtTheEarliest) {
  // Every divisor drawn is 10000; the remark replaces the opening line.
  console.SetDefaultRandom(0.0);
  game.settings.playerCount = 2;
  console.TypeAt(PassDue(9999), {kEscape});
  Race();
  EXPECT_NE(Row(18).find("And they're off!"), std::string::npos) << "9999 passes: no remark yet";

  HeadlessConsole later;
  Game g(later);
  g.playerName = {"Rubo", "Pelko"};
  g.settings.playerCount = 2;
  later.SetDefaultRandom(0.0);
  later.TypeAt(PassDue(10000), {kEscape});
  RunRace(g);
  EXPECT_EQ(later.screen().Row(18), Blanks(25) + "It's neck-and-neck right now!" + Blanks(26));
}

// Both racers are drawn on every move step, whether they moved or not, so a
// step after a remark leaves the yellow of player 2's shell current: the
// cell that player 1's racer blanks when it next moves takes that colour.
TEST_F(RaceTest, AMoveStepAfterARemarkLeavesTheColourOfADrawWhenNobodyMoved) {
  console.SetDefaultRandom(0.0);  // a racer with any pressure moves; every divisor is 10000
  game.settings.playerCount = 2;
  // The remark comes in pass 9999, nobody moves in the step of pass 10101,
  // player 1 moves in the step of pass 10374.
  console.TypeAt(PassDue(10200), {"q"});
  console.TypeAt(PassDue(10500), {kEscape});
  Race();
  ASSERT_EQ(Player(kPlayer1).position, 2);
  EXPECT_EQ(Cells(5, 1, 4), " _@/");
  EXPECT_EQ(ColorAt(5, 1), kYellow);
}

}  // namespace
}  // namespace snail
