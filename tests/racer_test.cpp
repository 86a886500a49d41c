/*
 * Checks how a racer is drawn in its row: three cells starting at the column given by the
 * position's absolute value, mirrored when the position is negative, with the trail behind it
 * blanked. secretMode picks the picture and its trail, a snail for 0 and a caterpillar for 1. The
 * table test makes one draw over a row of marks, while the crawling tests make many draws on one
 * row without clearing it. The last kind of check runs RacerOnScreen and DrawRacer in step on two
 * consoles and compares the screens.
 */
#include "race/racer.h"

#include "game_fixture.h"

namespace snail {
namespace {

// One draw and what it must leave behind. A snail at 32 blanks column 31; a caterpillar at 32
// blanks 24 and 25, eight and seven columns back, so at 9 it blanks 1 and 2 and at 8 nothing.
struct RacerCase {
  int secretMode;
  double position;
  int firstCell;      // where the three cells begin
  const char* cells;  // as they read on the screen
  int colors[3];
  int blankedFirst;  // columns blanked behind the racer, 0 for none
  int blankedLast;
};

void PrintTo(const RacerCase& c, std::ostream* os) {
  *os << (c.secretMode ? "caterpillar at " : "snail at ") << c.position;
}

class DrawRacerTest : public GameTest, public ::testing::WithParamInterface<RacerCase> {};

TEST_P(DrawRacerTest, DrawsThreeCellsAndBlanksBehind) {
  const RacerCase& c = GetParam();
  game.settings.secretMode = static_cast<std::int16_t>(c.secretMode);
  console.SetColor(kWhite);
  console.Locate(12, 1);
  console.PrintInline(std::string(80, 'x'));  // a row full of marks shows what is blanked

  DrawRacer(game, c.position, 12);

  EXPECT_EQ(Cells(12, c.firstCell, c.firstCell + 2), c.cells);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ColorAt(12, c.firstCell + i), c.colors[i]) << "cell " << i;
  for (int column = 1; column <= 80; ++column) {
    if (column >= c.firstCell && column < c.firstCell + 3) continue;
    // Columns start at 1, so a case with 0 and 0 expects no blank at all.
    const bool blanked = column >= c.blankedFirst && column <= c.blankedLast;
    EXPECT_EQ(Cells(12, column, column), blanked ? " " : "x") << "column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, DrawRacerTest,
    ::testing::Values(RacerCase{0, 1, 1, "_@/", {kCyan, kYellow, kCyan}, 0, 0},
                      RacerCase{0, 78, 78, "_@/", {kCyan, kYellow, kCyan}, 77, 77},
                      RacerCase{0, -40, 40, "\\@_", {kCyan, kYellow, kCyan}, 39, 39},
                      RacerCase{0, 32, 32, "_@/", {kCyan, kYellow, kCyan}, 31, 31},
                      RacerCase{1, 8, 8, "nne", {kGreen, kGreen, kLightGreen}, 0, 0},
                      RacerCase{1, 9, 9, "nne", {kGreen, kGreen, kLightGreen}, 1, 2},
                      RacerCase{1, 32, 32, "nne", {kGreen, kGreen, kLightGreen}, 24, 25},
                      RacerCase{1, -40, 40, "enn", {kLightGreen, kGreen, kGreen}, 0, 0}));

TEST_F(GameTest, DrawingARacerAgainInPlaceChangesNothing) {
  for (int mode : {0, 1}) {
    game.settings.secretMode = static_cast<std::int16_t>(mode);
    DrawRacer(game, 20, 5);
    const std::string before = Row(5);
    DrawRacer(game, 20, 5);
    EXPECT_EQ(Row(5), before);
  }
}

// The race draws its racers through RacerOnScreen, which skips the writes
// that would change nothing: the screen, cursor and colour must come out as
// DrawRacer's, with other writing in between as the commentator's.
TEST(RacerOnScreenTest, LeavesTheScreenAsDrawRacerDoes) {
  for (int mode : {0, 1}) {
    HeadlessConsole skippingConsole, plainConsole;
    Game skipping{skippingConsole}, plain{plainConsole};
    skipping.settings.secretMode = plain.settings.secretMode = static_cast<std::int16_t>(mode);
    // One object follows every position of a mode, so the repeats, such as 9, 9, 9, are the draws
    // that change nothing.
    RacerOnScreen racer;
    for (double position : {1, 1, 2, 2, 9, 9, 9, 10, 78, 78}) {
      // Moves cursor and colour away on both consoles before each draw, so a skipped write that
      // left either of them behind shows in the checks below.
      for (Game* g : {&skipping, &plain}) {
        g->console.Locate(18, 20);
        g->console.SetColor(kBrightWhite);
      }
      racer.Draw(skipping, position, 15);
      DrawRacer(plain, position, 15);
      const Screen& got = skippingConsole.screen();
      const Screen& want = plainConsole.screen();
      SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << position);
      EXPECT_EQ(got.Row(15), want.Row(15));
      for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(got.At(15, column).color, want.At(15, column).color) << column;
      EXPECT_EQ(got.CursorRow(), want.CursorRow());
      EXPECT_EQ(got.CursorColumn(), want.CursorColumn());
      EXPECT_EQ(got.Color(), want.Color());
    }
  }
}

// Step 8 writes body at 8 and 9 and the head at 10, with nothing blanked so far. Step 30 blanks 22
// and 23 and draws 30 to 32, which leaves body from 24 to 31 and the head at 32.
TEST_F(GameTest, CrawlingCaterpillarLeavesNineCellsOnceWiping) {
  game.settings.secretMode = 1;
  for (int p = 1; p <= 8; ++p) DrawRacer(game, p, 5);
  EXPECT_EQ(Cells(5, 1, 11), "nnnnnnnnne ") << "body from column 1 to 9, head at 10";
  for (int p = 9; p <= 30; ++p) DrawRacer(game, p, 5);
  EXPECT_EQ(Cells(5, 1, 23), Blanks(23));
  EXPECT_EQ(Cells(5, 24, 33), "nnnnnnnne ") << "body p-6 to p+1, head at p+2";
}

TEST_F(GameTest, CrawlingSnailShowsExactlyThreeCells) {
  for (int p = 1; p <= 30; ++p) DrawRacer(game, p, 5);
  EXPECT_EQ(Row(5), Blanks(29) + "_@/" + Blanks(48));
}

}  // namespace
}  // namespace snail
