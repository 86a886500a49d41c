/*
 * Calls ShowWinner, ShowDraw and ShowGaveUp directly, without running a race, and checks where
 * their text lands, in which colours, and which tones the console recorded. The tables spell out
 * the expected columns, so a change in centring shows as a failed case. Giving up is checked as a
 * grey line on row 9 plus the other player's normal win on row 10.
 */
#include "race/outcomes.h"

#include <vector>

#include "game_fixture.h"
#include "outcome_tones.h"

namespace snail {
namespace {

class OutcomeTest : public GameTest {
 protected:
  OutcomeTest() {
    // No race sets the lanes here, so the fixture does. Row 10, where the messages are expected,
    // is halfway between 5 and 15.
    game.race.racer[kPlayer1].laneRow = 5;
    game.race.racer[kPlayer2].laneRow = 15;
  }
};

struct WinnerCase {
  const char* name;
  int first, last;            // columns of the message on row 10
  int leftRacer, rightRacer;  // first columns of the two racers
};

void PrintTo(const WinnerCase& c, std::ostream* os) { *os << c.name; }

class WinnerTest : public OutcomeTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerTest, CentresTheMessageBetweenTwoRacersFacingIt) {
  const WinnerCase& c = GetParam();
  ShowWinner(game, c.name);
  const std::string message = std::string(c.name) + " Wins!";
  EXPECT_EQ(Cells(10, c.first, c.last), message);
  EXPECT_EQ(Cells(10, c.leftRacer, c.leftRacer + 2), "_@/");
  EXPECT_EQ(Cells(10, c.rightRacer, c.rightRacer + 2), "\\@_");
  // Built from code points, one to a column, because the ë in Zoë takes two bytes but one cell.
  // Columns count from 1 and indices from 0, hence the - 1 in each replace.
  std::u32string expected(80, U' ');
  const std::u32string text = DecodeUtf8(message);
  expected.replace(static_cast<std::size_t>(c.leftRacer - 1), 3, U"_@/");
  expected.replace(static_cast<std::size_t>(c.first - 1), text.size(), text);
  expected.replace(static_cast<std::size_t>(c.rightRacer - 1), 3, U"\\@_");
  EXPECT_EQ(Row(10), EncodeUtf8(expected)) << "two blank columns on either side of the message";
  EXPECT_EQ(console.tones(), kWinnerTones);
}

// Messages of 10, 11 and 12 characters all end in column 45 and grow to the left; the 9 of "Zoë
// Wins!" end in 44.
INSTANTIATE_TEST_SUITE_P(Names, WinnerTest,
                         ::testing::Values(WinnerCase{"Rubo", 36, 45, 31, 48},
                                           WinnerCase{"Pelko", 35, 45, 30, 48},
                                           WinnerCase{"Sixsix", 34, 45, 29, 48},
                                           WinnerCase{"Zoë", 36, 44, 31, 47}));

TEST_F(OutcomeTest, EveryCharacterTakesItsOwnBrightColour) {
  // 9 + floor(r * 6) for each character in turn.
  console.ScriptRandom({0.0, 0.17, 0.34, 0.5, 0.67, 0.999});
  ShowDraw(game);
  // For example, 0.34 * 6 is 2.04, whose floor is 2, giving colour 11 for the third character.
  const int expected[] = {9, 10, 11, 12, 13};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ColorAt(10, 38 + i), expected[i]) << "character " << i;
  // The top of the range: 0.999 * 6 is 5.994, so the colour is 9 + 5 = 14, and no draw below 1
  // goes higher.
  console.ScriptRandom({0.999});
  ShowWinner(game, "Rubo");
  EXPECT_EQ(ColorAt(10, 36), kYellow);
}

TEST_F(OutcomeTest, DrawShowsOnRow10WithItsTones) {
  ShowDraw(game);
  EXPECT_EQ(Row(10), Blanks(37) + "Draw!" + Blanks(38));
  EXPECT_EQ(console.tones(), kDrawTones);
}

struct GaveUpCase {
  const char* player1;
  const char* player2;
  std::size_t quitter;
  int first;  // column of the grey line on row 9
  const char* winner;
};

void PrintTo(const GaveUpCase& c, std::ostream* os) {
  *os << c.player1 << " and " << c.player2 << ", player " << c.quitter + 1 << " gives up";
}

class GaveUpTest : public OutcomeTest, public ::testing::WithParamInterface<GaveUpCase> {};

TEST_P(GaveUpTest, GreyLineThenTheOtherPlayersWin) {
  const GaveUpCase& c = GetParam();
  game.playerName = {c.player1, c.player2};
  ShowGaveUp(game, game.playerName[c.quitter]);
  const std::string line = game.playerName[c.quitter] + " Gave Up!";
  // size() counts bytes, which equals columns only because the names in this table are ASCII.
  EXPECT_EQ(Cells(9, c.first, c.first + static_cast<int>(line.size()) - 1), line);
  EXPECT_EQ(Cells(9, 1, c.first - 1), Blanks(c.first - 1));
  for (int i = 0; i < static_cast<int>(line.size()); ++i) EXPECT_EQ(ColorAt(9, c.first + i), kGrey);
  // Only the text is looked for, as WinnerTest already pins down its columns.
  EXPECT_NE(Row(10).find(std::string(c.winner) + " Wins!"), std::string::npos) << Row(10);
  EXPECT_EQ(console.tones(), kWinnerTones) << "the winner's tones only";
}

// In the Ann rows both players share a name, and Ann still has to win whichever of them quits.
INSTANTIATE_TEST_SUITE_P(Players, GaveUpTest,
                         ::testing::Values(GaveUpCase{"Rubo", "Pelko", kPlayer1, 34, "Pelko"},
                                           GaveUpCase{"Rubo", "Pelko", kPlayer2, 33, "Rubo"},
                                           GaveUpCase{"Ann", "Ann", kPlayer1, 34, "Ann"},
                                           GaveUpCase{"Ann", "Ann", kPlayer2, 34, "Ann"}));

}  // namespace
}  // namespace snail
