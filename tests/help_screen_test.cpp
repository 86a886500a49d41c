/*
 * Checks the help screen's text, colours and keys, and the way back to the main menu. The tests
 * queue keys first and then run ShowHelp, which returns once it reads a Space, so the screen can
 * be examined as it was left. One table of key lines serves both the text test and the colour
 * test.
 */
#include "frontend/help_screen.h"

#include <array>
#include <string>

#include "frontend/main_menu.h"
#include "frontend_fixture.h"

namespace snail {
namespace {

using namespace std::string_literals;

// Rows and columns count from 1, as on the console.
struct KeyLine {
  int row;
  int keyColumn;
  const char* key;
  int descriptionColumn;
  const char* description;
};

// The key blocks: keys and descriptions at their own columns.
constexpr KeyLine kKeyLines[] = {
    {6, 4, "<UP>", 15, "Moves upwards"},
    {7, 4, "<DOWN>", 15, "Moves downwards"},
    {8, 4, "<LEFT>", 15, "Change value / Enter submenu"},
    {9, 4, "<RIGHT>", 15, "Change value"},
    {10, 4, "<ENTER>", 15, "Select item / Enter submenu"},
    {11, 4, "<SPACE>", 15, "Leave submenu"},
    {12, 4, "Hotkey", 15, "Select appropriate item"},
    {14, 4, "Q", 15, "Accelerate (player 1)"},
    {15, 4, "W", 15, "Give up    (player 1)"},
    {16, 4, "P", 15, "Accelerate (player 2)"},
    {17, 4, "O", 15, "Give up    (player 2)"},
    {18, 4, "<ESC>", 15, "Abandon game"},
    {6, 48, "Game Speed", 64, "A %age of normal"},
    {7, 48, "Commentator", 64, "Turn him on/off"},
    {8, 48, "AI Smartness", 64, "(1-player only)"},
    {9, 48, "Change P1 Name", 64, "...to YOUR name!"},
    {10, 48, "Change P2 Name", 64, "(2-player only)"},
};

class HelpScreenTest : public FrontendTest {
 protected:
  // The keys must be queued before the call, because ShowHelp does not return until it has read a
  // Space; without one the console throws ScriptExhausted.
  void Show(std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    ShowHelp(game);
  }
  // Element 0 stays empty so that the index equals the screen row.
  std::array<std::string, 26> Rows() const {
    std::array<std::string, 26> rows;
    for (int row = 1; row <= 25; ++row) rows[static_cast<std::size_t>(row)] = Row(row);
    return rows;
  }
};

TEST_F(HelpScreenTest, ListsTheKeysRowByRow) {
  Show({kSpace});
  // Each row starts as 80 blanks, so rows that get no text below, such as 3 and 22, are checked to
  // be empty.
  std::array<ExpectedRow, 26> expected;
  expected[1].Put(24, "KESTRAVIAN").Put(36, "KUBRO SNAIL").Put(49, "RACING");
  expected[2].Put(24, "^^^^^^^^^^").Put(36, "^^^^^ ^^^^^").Put(49, "^^^^^^");
  expected[4].Put(38, "HELP");
  expected[5].Put(38, "^^^^").Put(2, "MAIN MENU").Put(46, "OPTIONS");
  expected[13].Put(2, "GAME");
  for (const KeyLine& line : kKeyLines)
    expected[static_cast<std::size_t>(line.row)]
        .Put(line.keyColumn, line.key)
        .Put(line.descriptionColumn, line.description);
  expected[20].Put(
      2, "Don't hold down your accelerator key, as this can 'lock out' the other player.");
  // These 80 characters fill the row exactly; one more would make Put throw, as it writes through
  // at().
  expected[21].Put(
      1, "Instead, tap it repeatedly; this also makes the game a bit more manic! Have fun!");
  expected[23].Put(1, " Press space to return to main menu");
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Row(row), std::string(expected[static_cast<std::size_t>(row)])) << "row " << row;
}

TEST_F(HelpScreenTest, TitlesInCyanKeysInYellowDescriptionsInWhite) {
  Show({kSpace});
  for (auto [row, column] : {std::pair{4, 38}, {5, 41}, {5, 2}, {5, 10}, {13, 2}, {5, 46}})
    EXPECT_EQ(ColorAt(row, column), kCyan) << "row " << row << ", column " << column;
  for (const KeyLine& line : kKeyLines) {
    EXPECT_EQ(ColorAt(line.row, line.keyColumn), kYellow) << line.key;
    // The cell before the description is blank but already white, so the key's yellow must end
    // before it.
    EXPECT_EQ(ColorAt(line.row, line.descriptionColumn - 1), kBrightWhite)
        << line.key << " padding";
    EXPECT_EQ(ColorAt(line.row, line.descriptionColumn), kBrightWhite) << line.description;
  }
  for (int row : {20, 21, 23}) EXPECT_EQ(ColorAt(row, 2), kBrightWhite) << "row " << row;
  EXPECT_EQ(ColorAt(21, 80), kBrightWhite);
  EXPECT_EQ(ColorAt(1, 36), kYellow) << "the header as the title screen's";
}

TEST_F(HelpScreenTest, OnlySpaceLeavesAndTheKeysAfterItStayQueued) {
  // The s suffix keeps the leading NUL of the two-character key; as a plain literal it would
  // convert to an empty string_view.
  Show({kEscape, kEnter, kUp, kDown, kLeft, kRight, "q", "H", "\0h"s, kSpace, "S"});
  EXPECT_EQ(console.ReadKey(), "S") << "the key after Space is left for the menu";
  EXPECT_EQ(Cells(23, 1, 35), " Press space to return to main menu") << "nothing changed";
}

TEST_F(HelpScreenTest, WithoutSpaceItNeverLeaves) {
  // Shortens the fixture's five seconds, since this test has to run into the limit.
  console.SetIdleLimit(std::chrono::seconds(1));
  EXPECT_THROW(Show({kEscape, "q", kEnter}), ScriptExhausted);
}

TEST_F(HelpScreenTest, OnlyTheHeaderChangesInSecretModeOrWithTwoPlayers) {
  Show({kSpace});
  const auto normal = Rows();
  game.settings.playerCount = 2;
  game.settings.commentatorOn = 0;
  Show({kSpace});
  EXPECT_EQ(Rows(), normal);
  // The two-player and commentator settings from above still hold here, so all three differ from
  // the first showing.
  game.settings.secretMode = 1;
  Show({kSpace});
  EXPECT_EQ(Cells(1, 36, 46), "CATERPILLAR");
  EXPECT_EQ(ColorAt(1, 36), kLightGreen);
  const auto secret = Rows();
  // Starts at row 3 because the header in rows 1 and 2 is what secret mode may change.
  for (int row = 3; row <= 25; ++row)
    EXPECT_EQ(secret[static_cast<std::size_t>(row)], normal[static_cast<std::size_t>(row)])
        << "row " << row;
  EXPECT_TRUE(console.pauses().empty());
}

TEST_F(HelpScreenTest, HelpFromTheMainMenuAndBackToItsPointer) {
  console.Type({"h", "q", kSpace, "q"});  // the first q is swallowed by the help
  // The last q reaches the menu and ends the program, which EndsProgram reports as true.
  EXPECT_TRUE(EndsProgram([&] { RunMainMenu(game); }));
  EXPECT_EQ(Cells(19, 31, 39), " _@/ HELP");
  // The help screen leaves row 3 blank, so magenta here can only come from a fresh title screen.
  EXPECT_EQ(ColorAt(3, 10), kMagenta) << "the title screen drawn again";
}

}  // namespace
}  // namespace snail
