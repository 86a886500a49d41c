/*
 * Draws the title screen and its header through the frontend fixture, then compares whole rows,
 * single cells and colours with the expected picture. The secretMode setting picks between snails
 * and caterpillars, while banner and script stay the same. The firstTitle setting carries state
 * from one drawing to the next: in secret mode the first showing pauses and sets it to 0, and
 * later ones go straight through. One test goes in through the main menu instead, to follow a key
 * from the pause to the menu.
 */
#include "frontend/title_screen.h"

#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend_fixture.h"

namespace snail {
namespace {

class TitleScreenTest : public FrontendTest {
 protected:
  // The script word, which both modes share, with the creatures put over it.
  static ExpectedRow Script(int row) {
    static const char* const kScript[] = {
        "  _ __                    ",  " ' )  )                   ", "  /--' __.  _. o ____  _, ",
        " /  \\_(_/|_(__<_/ / <_(_)_", "                       /| ", "                      |/  ",
    };
    // The script stands on rows 7 to 12 and row must be one of these, as the array is indexed
    // without a check. Its widest lines fill columns 27 to 52, clear of the creatures on both
    // sides.
    return ExpectedRow().Put(27, kScript[row - 7]);
  }

  void ExpectBlankFrom(int firstRow) const {
    for (int row = firstRow; row <= 25; ++row) EXPECT_EQ(Row(row), Blanks(80)) << "row " << row;
  }
};

TEST_F(TitleScreenTest, BannerFillsItsBoxInMagentaWithTheLetterStrokesOnly) {
  DrawTitleScreen(game);
  // The space belongs to the set, so gaps between strokes pass; the check for a box that is not
  // all blank is made separately for each row.
  const std::u32string strokes = U" _/\\|)";
  for (int row = 1; row <= 5; ++row) {
    // Columns 1 to 8, 9 to 70 and 71 to 80 together make up the 80 cells of the row.
    EXPECT_EQ(Cells(row, 1, 8), Blanks(8)) << "row " << row;
    EXPECT_EQ(Cells(row, 71, 80), Blanks(10)) << "row " << row;
    EXPECT_NE(Cells(row, 9, 70), Blanks(62)) << "row " << row;
    for (int column = 9; column <= 70; ++column) {
      EXPECT_NE(strokes.find(screen().At(row, column).character), std::u32string::npos)
          << "row " << row << ", column " << column;
      EXPECT_EQ(ColorAt(row, column), kMagenta) << "row " << row << ", column " << column;
    }
    // Exactly 62 characters: the cells on either side were never written.
    EXPECT_NE(ColorAt(row, 8), kMagenta) << "row " << row;
    EXPECT_NE(ColorAt(row, 71), kMagenta) << "row " << row;
  }
}

TEST_F(TitleScreenTest, SnailsFaceEachOtherAcrossTheScript) {
  DrawTitleScreen(game);
  EXPECT_EQ(Row(6), std::string(ExpectedRow().Put(29, "K U B R O     S N A I L")));
  EXPECT_EQ(Row(7), std::string(Script(7)));
  EXPECT_EQ(Row(8), std::string(Script(8).Put(10, "   __").Put(62, "   __")));
  EXPECT_EQ(
      Row(9),
      std::string(Script(9).Put(10, " /'  '\\").Put(62, " /'  '\\ ").Put(19, "\"").Put(60, "\"")));
  EXPECT_EQ(Row(10),
            std::string(
                Script(10).Put(10, "(  (___)").Put(62, "(___)  )").Put(18, "//").Put(60, "\\\\")));
  // Later Puts go over earlier ones, so their order matters. The left shell's text begins with a
  // blank at column 10, which the = of the speed mark covers; the right shell's begins with blanks
  // at 62 and 63, which the end of the neck covers.
  EXPECT_EQ(Row(11), std::string(Script(11)
                                     .Put(10, " \\,__/")
                                     .Put(62, "  \\__,/")
                                     .Put(9, "-=")
                                     .Put(16, "__/")
                                     .Put(60, " \\__")
                                     .Put(69, "=-")));
  EXPECT_EQ(Row(12), std::string(Script(12)));
  ExpectBlankFrom(13);

  EXPECT_EQ(ColorAt(6, 29), kYellow);
  EXPECT_EQ(ColorAt(10, 28), kLightRed) << "script";
  EXPECT_EQ(ColorAt(10, 10), kYellow) << "left shell";
  EXPECT_EQ(ColorAt(10, 62), kYellow) << "right shell";
  EXPECT_EQ(ColorAt(9, 19), kCyan) << "left head";
  // The speed mark and the neck run into the shells on row 11.
  EXPECT_EQ(Cells(11, 9, 11), "-=\\");
  EXPECT_EQ(ColorAt(11, 10), kCyan);
  EXPECT_EQ(ColorAt(11, 11), kYellow);
  // The neck's text covers columns 60 to 63 and the first visible stroke of the shell is at 64, so
  // the colour has to change between 63 and 64.
  EXPECT_EQ(Cells(11, 61, 64), "\\__\\");
  EXPECT_EQ(ColorAt(11, 62), kCyan);
  EXPECT_EQ(ColorAt(11, 63), kCyan);
  EXPECT_EQ(ColorAt(11, 64), kYellow);
}

TEST_F(TitleScreenTest, NormalModeNeverPauses) {
  DrawTitleScreen(game);
  DrawTitleScreen(game);
  EXPECT_TRUE(console.pauses().empty());
  EXPECT_EQ(Cells(6, 29, 51), "K U B R O     S N A I L") << "at every call";
  // Showings in normal mode leave the flag at 1, so they do not use up the one pause of secret
  // mode.
  EXPECT_EQ(game.settings.firstTitle, 1);
}

TEST_F(TitleScreenTest, CaterpillarsInSecretMode) {
  game.settings.secretMode = 1;
  DrawTitleScreen(game);
  // The space at each end brings the title to 23 characters, as wide as the normal one, so it
  // fills the same columns 29 to 51. The first letter therefore stands at 30, where its colour is
  // checked.
  EXPECT_EQ(Row(6), std::string(ExpectedRow().Put(29, " C A T E R P I L L A R ")));
  EXPECT_EQ(Row(7), std::string(Script(7)));
  EXPECT_EQ(Row(8), std::string(Script(8).Put(16, " __").Put(60, " __")));
  EXPECT_EQ(Row(9),
            std::string(
                Script(9).Put(9, ",--,--,").Put(64, ",--,--,").Put(16, "/ .\\").Put(60, "/. \\")));
  EXPECT_EQ(
      Row(10),
      std::string(
          Script(10).Put(9, "|  |  |").Put(64, "|  |  |").Put(16, "__\"\"").Put(60, "\"\"__")));
  EXPECT_EQ(Row(11),
            std::string(
                Script(11).Put(9, "'UU'UU'").Put(64, "'UU'UU'").Put(16, "  \"\"").Put(60, "\"\"")));
  EXPECT_EQ(Row(12), std::string(Script(12)));
  ExpectBlankFrom(13);

  EXPECT_EQ(ColorAt(6, 30), kLightGreen);
  EXPECT_EQ(ColorAt(9, 9), kGreen) << "left body";
  EXPECT_EQ(ColorAt(9, 70), kGreen) << "right body";
  EXPECT_EQ(ColorAt(9, 16), kLightGreen) << "left head";
  EXPECT_EQ(ColorAt(9, 63), kLightGreen) << "right head";
  EXPECT_EQ(ColorAt(1, 10), kMagenta) << "the banner as in normal mode";
}

TEST_F(TitleScreenTest, SecretModePausesAtTheFirstShowingOnly) {
  game.settings.secretMode = 1;
  DrawTitleScreen(game);
  EXPECT_EQ(console.pauses(), std::vector<double>{1});
  EXPECT_EQ(game.settings.firstTitle, 0);
  DrawTitleScreen(game);
  DrawTitleScreen(game);
  EXPECT_EQ(console.pauses(), std::vector<double>{1}) << "later showings do not pause";
}

TEST_F(TitleScreenTest, KeyDuringTheSecretPauseEndsItAndActsInTheMenu) {
  game.settings.secretMode = 1;
  // The key is queued before the menu starts, so it is already waiting when the title pauses. It
  // must end the pause without being used up, because the menu needs the same Q to quit.
  console.Type({"Q"});
  EXPECT_TRUE(EndsProgram([&] { RunMainMenu(game); }));
  // The list holds the length asked for, so it reads 1 even for a pause cut short; the time really
  // spent shows in elapsed().
  EXPECT_EQ(console.pauses(), std::vector<double>{1});
  EXPECT_LT(console.elapsed(), std::chrono::seconds(1)) << "the key cut the pause short";
  EXPECT_EQ(Cells(6, 29, 51), " C A T E R P I L L A R ") << "the title was finished first";
  EXPECT_EQ(Cells(21, 36, 39), "QUIT");
}

TEST_F(TitleScreenTest, HeaderNamesTheGameInThreeColours) {
  DrawTitleHeader(game);
  EXPECT_EQ(
      Row(1),
      std::string(ExpectedRow().Put(24, "KESTRAVIAN").Put(36, "KUBRO SNAIL").Put(49, "RACING")));
  EXPECT_EQ(
      Row(2),
      std::string(ExpectedRow().Put(24, "^^^^^^^^^^").Put(36, "^^^^^ ^^^^^").Put(49, "^^^^^^")));
  for (int row : {1, 2}) {
    // The columns checked are the first and last letters of the three words: 24 to 33, 36 to 46
    // and 49 to 54.
    EXPECT_EQ(ColorAt(row, 24), kMagenta);
    EXPECT_EQ(ColorAt(row, 33), kMagenta);
    EXPECT_EQ(ColorAt(row, 36), kYellow);
    EXPECT_EQ(ColorAt(row, 46), kYellow);
    EXPECT_EQ(ColorAt(row, 49), kLightRed);
    EXPECT_EQ(ColorAt(row, 54), kLightRed);
  }
  EXPECT_EQ(screen().Color(), kLightRed) << "the header leaves light red set";
  EXPECT_TRUE(console.pauses().empty());
}

TEST_F(TitleScreenTest, SecretHeaderSaysCaterpillarInLightGreen) {
  game.settings.secretMode = 1;
  DrawTitleHeader(game);
  EXPECT_EQ(
      Row(1),
      std::string(ExpectedRow().Put(24, "KESTRAVIAN").Put(36, "CATERPILLAR").Put(49, "RACING")));
  EXPECT_EQ(
      Row(2),
      std::string(ExpectedRow().Put(24, "^^^^^^^^^^").Put(36, "^^^^^^^^^^^").Put(49, "^^^^^^")));
  EXPECT_EQ(ColorAt(1, 24), kMagenta);
  EXPECT_EQ(ColorAt(1, 36), kLightGreen);
  // Column 41 is the gap between the two words in normal mode. The single word here has no gap, so
  // its underline must run through.
  EXPECT_EQ(ColorAt(2, 41), kLightGreen);
  EXPECT_EQ(ColorAt(1, 49), kLightRed);
  EXPECT_TRUE(console.pauses().empty()) << "only the title screen pauses";
  // The header must not clear the flag, or the title screen would lose its pause at the first
  // showing.
  EXPECT_EQ(game.settings.firstTitle, 1);
}

}  // namespace
}  // namespace snail
