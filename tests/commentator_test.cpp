/*
 * Checks that Commentate writes one remark on row 18, chosen by the racers' positions, the mode
 * and a single random draw. Each RemarkCase runs through one parameterised test, which scripts the
 * draw, fills the row with asterisks and then compares all 80 columns, so leftovers and misplaced
 * text both show. A last test pins two start columns as literal numbers.
 */
#include "race/commentator.h"

#include <cmath>

#include "game_fixture.h"

namespace snail {
namespace {

struct RemarkCase {
  int secretMode;
  float position1, position2;
  double pick;  // the draw that picks one of the three candidates
  const char* remark;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RemarkCase for a failing case to be printed readably.
void PrintTo(const RemarkCase& c, std::ostream* os) {
  *os << (c.secretMode ? "caterpillars at " : "snails at ") << c.position1 << " and " << c.position2
      << ", draw " << c.pick;
}

class CommentateTest : public GameTest, public ::testing::WithParamInterface<RemarkCase> {
 protected:
  // With the finish at 78, a snail at 69 has 9 columns to go and counts as near, while one at 68
  // has 10 and does not; the cases below depend on this value.
  CommentateTest() {
    game.race.racer[kPlayer1].laneRow = 5;
    game.race.racer[kPlayer2].laneRow = 15;
    game.race.finishColumn = 78;
  }
};

TEST_P(CommentateTest, PicksTheRemarkForTheSituationAndCentresIt) {
  const RemarkCase& c = GetParam();
  game.settings.secretMode = static_cast<std::int16_t>(c.secretMode);
  game.race.racer[kPlayer1].position = c.position1;
  game.race.racer[kPlayer2].position = c.position2;
  console.ScriptRandom({c.pick});
  console.Locate(18, 1);
  console.PrintInline(std::string(80, '*'));  // a previous remark, and column 80

  Commentate(game);

  const std::string remark = c.remark;
  const int length = TextLength(remark);
  // A 39-character remark gives 20.5 and starts in column 20, while a 29-character one gives 25.5
  // and starts in 26.
  const int column = static_cast<int>(std::nearbyint((80 - length) / 2.0));  // ties to even
  // For 22 characters this is 28 blanks, the remark, 29 blanks and the asterisk, so the old row
  // must be cleared through column 79.
  EXPECT_EQ(Row(18), Blanks(column - 1) + remark + Blanks(79 - (column - 1) - length) + "*")
      << "column 80 is left alone";
  EXPECT_EQ(ColorAt(18, column), kBrightWhite);
  EXPECT_EQ(console.randomDraws(), 1u);
}

// The names in the texts come from GameTest: Rubo is player 1, Pelko player 2.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CommentateTest,
    ::testing::Values(
        // Snails: close up to a lead of 2, a runaway beyond 10, near the finish within 10.
        RemarkCase{0, 20, 20, 0.0, "It's neck-and-neck right now!"},
        RemarkCase{0, 20, 20, 0.4, "These two snails are almost perfectly matched!"},
        RemarkCase{0, 20, 20, 0.9, "Too close for comfort!"},
        RemarkCase{0, 22, 20, 0.9, "Too close for comfort!"},
        RemarkCase{0, 23, 20, 0.0, "Pelko is gonna have a hard time catching up from there!"},
        RemarkCase{0, 30, 20, 0.4, "I don't think Pelko can catch Rubo now!"},
        RemarkCase{0, 31, 20, 0.0, "Wow, that Rubo is one turbo-charged snail!"},
        RemarkCase{0, 20, 31, 0.4, "Rubo is in another timezone!"},
        RemarkCase{0, 20, 30, 0.0, "Rubo is gonna have a hard time catching up from there!"},
        RemarkCase{0, 68, 60, 0.9, "Rubo is roaring ahead!"},
        RemarkCase{0, 69, 60, 0.9, "It looks like Rubo is gonna take the checkered flag!"},
        RemarkCase{0, 50, 69, 0.9, "Man, Pelko has this race made!"},
        RemarkCase{0, 50, 68, 0.9, "Pelko is roaring ahead!"},
        RemarkCase{0, 68, 67, 0.9, "Too close for comfort!"},
        RemarkCase{0, 69, 67, 0.9, "I can't bear to watch; it's heading for a tie!"},
        RemarkCase{0, 67, 69, 0.9, "Too close for comfort!"},  // only player 1's distance counts
        // Caterpillars: close up to 4, a runaway beyond 15, near within 15.
        RemarkCase{1, 24, 20, 0.4, "These two caterpillars are almost perfectly matched!"},
        RemarkCase{1, 25, 20, 0.9, "Rubo is roaring ahead!"},
        RemarkCase{1, 35, 20, 0.4, "I don't think Pelko can catch Rubo now!"},
        RemarkCase{1, 36, 20, 0.0, "Wow, that Rubo is one turbo-charged caterpillar!"},
        RemarkCase{1, 40, 63, 0.9, "Pelko is roaring ahead!"},
        RemarkCase{1, 40, 64, 0.0, "Wow, that Pelko is one turbo-charged caterpillar!"},
        RemarkCase{1, 40, 64, 0.4, "Rubo is in another timezone!"},
        RemarkCase{1, 40, 64, 0.9, "Man, Pelko has this race made!"}));

TEST_F(GameTest, RemarksStartWhereTheNearestRuleSays) {
  game.race.racer[kPlayer1] = {5, 20, 0};
  game.race.racer[kPlayer2] = {15, 20, 0};
  console.ScriptRandom({0.0});
  Commentate(game);
  EXPECT_EQ(Cells(18, 25, 27), " It") << "29 characters: nearest(25.5) is 26";
  console.ScriptRandom({0.9});
  Commentate(game);
  // Column 28 held the apostrophe of the earlier remark, so the blank there also shows that the
  // old text was wiped.
  EXPECT_EQ(Cells(18, 28, 30), " To") << "22 characters from column 29";
}

}  // namespace
}  // namespace snail
