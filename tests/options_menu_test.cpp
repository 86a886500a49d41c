/*
 * Plays scripted keys through RunOptionsMenu and checks the settings, the player names and the
 * screen it leaves. The menu changes the game's settings in place, so a test sets them before the
 * run and reads them after it, and a second run starts from the values of the first. The tables
 * cover stepping and moving, limits, and renaming; single tests cover colours, redrawing and the
 * trip from the main menu. The number of players matters throughout, as it decides which item is
 * greyed and skipped.
 */
#include "frontend/options_menu.h"

#include <ostream>
#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend_fixture.h"

namespace snail {
namespace {

using namespace std::string_literals;

class OptionsMenuTest : public FrontendTest {
 protected:
  // Runs the menu on the keys, then Space, which is the only way out.
  void Run(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) console.Type({key});
    // Space has to be queued last, since keys behind it would not reach this menu. Unlike the main
    // menu, this one returns normally, so no ProgramEnd is expected.
    console.Type({kSpace});
    RunOptionsMenu(game);
  }
  // The item row the pointer stands on, 0 when there is none.
  int PointerRow() const {
    int found = 0;
    for (int row = 10; row <= 14; ++row)
      if (Cells(row, 31, 34) == " _@/") found = row;
    return found;
  }
  // A text passed here begins with four blanks for columns 32 to 35, the pointer's place and a
  // gap, so that its label starts in column 36.
  static std::string Item(std::string_view text) { return ExpectedRow().Put(32, text); }
  void ExpectHeaderAndFooter() const {
    EXPECT_EQ(Cells(1, 24, 54), "KESTRAVIAN  KUBRO SNAIL  RACING");
    EXPECT_EQ(Row(3), Blanks(80));
    EXPECT_EQ(Row(4), std::string(ExpectedRow().Put(36, "OPTIONS")));
    EXPECT_EQ(Row(5), std::string(ExpectedRow().Put(36, "^^^^^^^")));
    EXPECT_EQ(ColorAt(4, 36), kCyan);
    for (int row : {6, 7, 8, 9, 15}) EXPECT_EQ(Row(row), Blanks(80)) << "row " << row;
    EXPECT_EQ(Row(16), std::string(ExpectedRow().Put(1, " Press space to return to main menu")));
    EXPECT_EQ(ColorAt(16, 2), kBrightWhite);
    for (int row = 17; row <= 25; ++row) EXPECT_EQ(Row(row), Blanks(80)) << "row " << row;
  }
};

TEST_F(OptionsMenuTest, OnePlayerScreen) {
  Run({});
  ExpectHeaderAndFooter();
  // The second Put overwrites the first three of those blanks with the pointer. The screen shows
  // ten times the stored speed, so the default of 10 reads 100%.
  EXPECT_EQ(Row(10), std::string(ExpectedRow().Put(32, "    SPEED: 100%").Put(32, "_@/")));
  EXPECT_EQ(Row(11), Item("    COMMENTATOR: ON"));
  EXPECT_EQ(Row(12), Item("    ARTIFICIAL INTELLIGENCE: 40%"));
  EXPECT_EQ(Row(13), Item("    PLAYER 1 NAME"));
  EXPECT_EQ(Row(14), Item("    PLAYER 2 NAME"));
  for (int row : {10, 11, 12}) {
    EXPECT_EQ(ColorAt(row, 36), kCyan) << "hotkey of row " << row;
    EXPECT_EQ(ColorAt(row, 37), kYellow) << "row " << row;
  }
  // With the label starting in column 36, the digit of PLAYER 1 NAME is in column 43 and the
  // letters of NAME are in 45 to 48. Player 1's hotkey is the N in 45, player 2's the M in 47.
  EXPECT_EQ(ColorAt(13, 45), kCyan) << "the N of NAME";
  EXPECT_EQ(ColorAt(13, 43), kYellow);
  EXPECT_EQ(ColorAt(13, 46), kYellow);
  // Samples the first letter, the gap before NAME and the last letter: with one player the whole
  // label is grey.
  for (int column : {36, 44, 48}) EXPECT_EQ(ColorAt(14, column), kGrey) << "column " << column;
  EXPECT_EQ(ColorAt(10, 32), kCyan) << "the pointer snail";
  EXPECT_EQ(ColorAt(10, 33), kYellow);
}

TEST_F(OptionsMenuTest, TwoPlayerScreenGreysTheComputersStrength) {
  game.settings.playerCount = 2;
  Run({});
  ExpectHeaderAndFooter();
  EXPECT_EQ(Row(12), Item("    ARTIFICIAL INTELLIGENCE: 40%"));
  EXPECT_EQ(Row(14), Item("    PLAYER 2 NAME"));
  // Columns 36 and 37 are the hotkey and the letter after it, 61 the first digit of the value and
  // 63 its percent sign, so the greying has to reach the value too.
  for (int column : {36, 37, 61, 63}) EXPECT_EQ(ColorAt(12, column), kGrey) << "column " << column;
  EXPECT_EQ(ColorAt(14, 46), kYellow);
  EXPECT_EQ(ColorAt(14, 47), kCyan) << "the M of NAME";
  EXPECT_EQ(ColorAt(14, 48), kYellow);
  EXPECT_EQ(PointerRow(), 10);
}

TEST_F(OptionsMenuTest, SecretModeShowsACaterpillarPointerThatTheListWipes) {
  game.settings.secretMode = 1;
  Run({kDown});
  EXPECT_EQ(Cells(1, 36, 46), "CATERPILLAR");
  // Columns 32 to 34 hold the pointer and 36 the C of COMMENTATOR. PointerRow cannot be used here,
  // as it looks for the snail.
  EXPECT_EQ(Cells(11, 32, 36), "nne C");
  EXPECT_EQ(ColorAt(11, 34), kLightGreen);
  EXPECT_EQ(Row(10), Item("    SPEED: 100%")) << "the old pointer is written over";
  EXPECT_TRUE(console.pauses().empty());
}

// After the keys come the expected values in the order speed, strength, commentator, pointer row.
// A run starts from 10, 40, 1 and row 10, so "11, 40, 1, 10" means that only the speed went up.
struct KeyCase {
  const char* what;
  float playerCount;
  std::vector<std::string> keys;
  float gameSpeed;
  float aiSmartness;
  int commentatorOn;
  int pointerRow;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class OptionsKeyTest : public OptionsMenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OptionsKeyTest, StepsValuesAndMovesThePointer) {
  const KeyCase& c = GetParam();
  game.settings.playerCount = c.playerCount;
  Run(c.keys);
  EXPECT_EQ(game.settings.gameSpeed, c.gameSpeed) << c.what;
  EXPECT_EQ(game.settings.aiSmartness, c.aiSmartness) << c.what;
  EXPECT_EQ(game.settings.commentatorOn, c.commentatorOn) << c.what;
  EXPECT_EQ(PointerRow(), c.pointerRow) << c.what;
  // No key in the table may change the player count, which this menu reads but has no item for.
  EXPECT_EQ(game.settings.playerCount, c.playerCount) << c.what;
  EXPECT_EQ(Row(21), Blanks(80)) << c.what << ": no renaming prompt";
}

// With one player the pointer skips row 14: four Downs go 11, 12, 13, 10. With two it skips row
// 12: Down gives 11, 13, 14, 10, and three Ups give 14, 13, 11. Speed moves by 1. Strength moves
// by 10 on Enter or its hotkey but by 5 on the arrows, so 40 becomes 50, 45 or 35. Both arrows
// toggle the commentator. On a name Left does nothing, while Right and Enter open the prompt,
// which OptionsRenameTest covers.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, OptionsKeyTest,
    ::testing::Values(
        KeyCase{"S raises the speed", 1, {"S"}, 11, 40, 1, 10},
        KeyCase{"s works as S", 1, {"s"}, 11, 40, 1, 10},
        KeyCase{"Right on speed", 1, {kRight}, 11, 40, 1, 10},
        KeyCase{"Enter on speed", 1, {kEnter}, 11, 40, 1, 10},
        KeyCase{"Left on speed", 1, {kLeft}, 9, 40, 1, 10},
        KeyCase{"S from another item moves the pointer", 1, {kDown, kDown, "S"}, 11, 40, 1, 10},
        KeyCase{"C toggles the commentator", 1, {"c"}, 10, 40, 0, 11},
        KeyCase{"C twice", 1, {"C", "C"}, 10, 40, 1, 11},
        KeyCase{"Left on the commentator toggles", 1, {kDown, kLeft}, 10, 40, 0, 11},
        KeyCase{"Right on the commentator toggles", 1, {kDown, kRight}, 10, 40, 0, 11},
        KeyCase{"Enter on the commentator toggles", 1, {kDown, kEnter}, 10, 40, 0, 11},
        KeyCase{"A gives +10", 1, {"A"}, 10, 50, 1, 12},
        KeyCase{"Enter on strength gives +10", 1, {kDown, kDown, kEnter}, 10, 50, 1, 12},
        KeyCase{"Right on strength gives +5", 1, {kDown, kDown, kRight}, 10, 45, 1, 12},
        KeyCase{"Left on strength gives -5", 1, {kDown, kDown, kLeft}, 10, 35, 1, 12},
        KeyCase{"one player: Up from speed to player 1", 1, {kUp}, 10, 40, 1, 13},
        KeyCase{"one player: Down from player 1 to speed", 1, {kUp, kDown}, 10, 40, 1, 10},
        KeyCase{
            "one player: item 4 is never reached", 1, {kDown, kDown, kDown, kDown}, 10, 40, 1, 10},
        KeyCase{"one player: M does nothing", 1, {"M", "m"}, 10, 40, 1, 10},
        KeyCase{"Left on a name does nothing", 1, {kUp, kLeft}, 10, 40, 1, 13},
        KeyCase{"two players: Left on player 2 does nothing", 2, {kUp, kLeft}, 10, 40, 1, 14},
        KeyCase{"keys the menu does not name", 1, {"x", kEscape, "\0G"s, "\x01"}, 10, 40, 1, 10},
        KeyCase{"NUL+p acts as Down", 1, {"\0p"s}, 10, 40, 1, 11},
        KeyCase{"NUL+h acts as Up", 1, {"\0h"s}, 10, 40, 1, 13},
        KeyCase{"NUL+k acts as Left", 1, {"\0k"s}, 9, 40, 1, 10},
        KeyCase{"NUL+m acts as Right", 1, {"\0m"s}, 11, 40, 1, 10},
        KeyCase{"two players: Down from commentator skips to player 1",
                2,
                {kDown, kDown},
                10,
                40,
                1,
                13},
        KeyCase{"two players: Up from player 1 skips to commentator",
                2,
                {kDown, kDown, kUp},
                10,
                40,
                1,
                11},
        KeyCase{"two players: Up from speed to player 2", 2, {kUp}, 10, 40, 1, 14},
        KeyCase{"two players: Down from player 2 to speed", 2, {kUp, kDown}, 10, 40, 1, 10},
        KeyCase{"two players: all the way down", 2, {kDown, kDown, kDown, kDown}, 10, 40, 1, 10},
        KeyCase{"two players: all the way up", 2, {kUp, kUp, kUp}, 10, 40, 1, 11},
        KeyCase{"two players: A does nothing", 2, {"A", "a"}, 10, 40, 1, 10},
        KeyCase{"two players: Left after the skip is on player 1, not strength",
                2,
                {kDown, kDown, kLeft},
                10,
                40,
                1,
                13}));

struct ClampCase {
  const char* what;
  float gameSpeed;
  float aiSmartness;
  std::vector<std::string> keys;
  float expectedSpeed;
  float expectedSmartness;
  const char* speedShown;
  const char* smartnessShown;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.what; }

class OptionsClampTest : public OptionsMenuTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(OptionsClampTest, ValuesStayInRangeAndShowSo) {
  const ClampCase& c = GetParam();
  // Written straight into the settings, past the menu's own steps, so a case can also start
  // outside the range.
  game.settings.gameSpeed = c.gameSpeed;
  game.settings.aiSmartness = c.aiSmartness;
  Run(c.keys);
  EXPECT_EQ(game.settings.gameSpeed, c.expectedSpeed) << c.what;
  EXPECT_EQ(game.settings.aiSmartness, c.expectedSmartness) << c.what;
  // Index 35 of the expected row is column 36, so the pointer is left out of the comparison.
  // Reading on to column 80 also catches characters left behind the value.
  EXPECT_EQ(Cells(10, 36, 80),
            std::string(ExpectedRow().Put(36, "SPEED: "s + c.speedShown)).substr(35))
      << c.what;
  EXPECT_EQ(Cells(12, 36, 80),
            std::string(ExpectedRow().Put(36, "ARTIFICIAL INTELLIGENCE: "s + c.smartnessShown))
                .substr(35))
      << c.what;
}

// Speed stays within 1 to 100 and strength within 0 to 100. A step that would overshoot lands on
// the limit: 95 + 10 gives 100 and 1 - 5 gives 0. The last row presses nothing but the closing
// Space, so 250 and -7 have to be corrected on entry, in the settings as well as on the screen.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, OptionsClampTest,
    ::testing::Values(
        ClampCase{"speed 100 with Right", 100, 40, {kRight}, 100, 40, "1000%", "40%"},
        ClampCase{"speed 100 with Enter", 100, 40, {kEnter}, 100, 40, "1000%", "40%"},
        ClampCase{"speed 100 with S", 100, 40, {"S"}, 100, 40, "1000%", "40%"},
        ClampCase{"speed 1 with Left", 1, 40, {kLeft}, 1, 40, "10%", "40%"},
        ClampCase{"speed 2 with Left", 2, 40, {kLeft}, 1, 40, "10%", "40%"},
        ClampCase{
            "strength 95 with Enter", 10, 95, {kDown, kDown, kEnter}, 10, 100, "100%", "100%"},
        ClampCase{
            "strength 100 with Enter", 10, 100, {kDown, kDown, kEnter}, 10, 100, "100%", "100%"},
        ClampCase{"strength 100 with A", 10, 100, {"A"}, 10, 100, "100%", "100%"},
        ClampCase{"strength 0 with Left", 10, 0, {kDown, kDown, kLeft}, 10, 0, "100%", "0%"},
        ClampCase{"strength 1 with Left", 10, 1, {kDown, kDown, kLeft}, 10, 0, "100%", "0%"},
        ClampCase{"out of range on entry is clamped before it shows",
                  250,
                  -7,
                  {},
                  100,
                  0,
                  "1000%",
                  "0%"}));

struct RenameCase {
  const char* what;
  float playerCount;
  std::vector<std::string> keys;
  std::size_t player;
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.what; }

class OptionsRenameTest : public OptionsMenuTest,
                          public ::testing::WithParamInterface<RenameCase> {};

TEST_P(OptionsRenameTest, OpensThePromptForThatPlayer) {
  const RenameCase& c = GetParam();
  game.settings.playerCount = c.playerCount;
  for (const std::string& key : c.keys) console.Type({key});
  // Queued between the keys that open the prompt and the Space that Run adds, so the prompt reads
  // the name and the menu reads the Space.
  console.TypeLine("Zed");  // as menu keys these would change nothing
  Run({});
  EXPECT_EQ(game.playerName[c.player], "Zed") << c.what;
  // Players are numbered 0 and 1, so 1 - player is the other one, whose default name must survive.
  EXPECT_EQ(game.playerName[1 - c.player], c.player == kPlayer1 ? "Pelko" : "Rubo") << c.what;
  EXPECT_EQ(PointerRow(), c.player == kPlayer1 ? 13 : 14) << c.what;
}

// The paths depend on the player count: Up from speed reaches row 13 with one player but row 14
// with two, and with two players Down, Down reaches row 13 because strength is skipped.
INSTANTIATE_TEST_SUITE_P(
    Paths, OptionsRenameTest,
    ::testing::Values(RenameCase{"hotkey N", 1, {"N"}, kPlayer1},
                      RenameCase{"hotkey n", 2, {"n"}, kPlayer1},
                      RenameCase{"Enter on player 1", 1, {kUp, kEnter}, kPlayer1},
                      RenameCase{"Right on player 1", 2, {kDown, kDown, kRight}, kPlayer1},
                      RenameCase{"hotkey M", 2, {"M"}, kPlayer2},
                      RenameCase{"Enter on player 2", 2, {kUp, kEnter}, kPlayer2},
                      RenameCase{"Right on player 2", 2, {kUp, kRight}, kPlayer2}));

TEST_F(OptionsMenuTest, OnlyAChangeClearsTheScreen) {
  // Cursor moves, keys that change nothing, then one toggle of the commentator.
  Run({kDown, kDown, kUp, kUp, kUp, kDown, "x", "M", kDown, kRight});
  // The pointer goes 11, 12, 11, 10, 13, 10; x does nothing, nor does M with one player. The next
  // Down gives 11, where Right switches the commentator off, the only change.
  EXPECT_EQ(console.clears(), 2) << "on entry and after the change";
  EXPECT_EQ(game.settings.commentatorOn, 0);
  // Still 10, so the final Right acted on the commentator and not on the speed.
  EXPECT_EQ(game.settings.gameSpeed, 10);
}

TEST_F(OptionsMenuTest, RenamingEndsInAFullRedrawWithThePointerOnTheName) {
  console.Type({"N"});
  console.TypeLine("");  // keeps the old name, still redraws
  Run({});
  EXPECT_EQ(game.playerName[kPlayer1], "Rubo");
  EXPECT_EQ(PointerRow(), 13);
  // Covers everything below the footer, including row 21, where OptionsKeyTest looks for a prompt.
  for (int row = 17; row <= 25; ++row)
    EXPECT_EQ(Row(row), Blanks(80)) << "prompt wiped, row " << row;
}

TEST_F(OptionsMenuTest, EveryEntryStartsOnGameSpeedAndChangesLast) {
  // C switches the commentator off and moves to row 11, Down moves to strength, and Right raises
  // it from 40 to 45.
  Run({"C", kDown, kRight});
  EXPECT_EQ(PointerRow(), 12);
  // The pointer belongs to one run and starts over, while the two changes are kept in the game's
  // settings.
  Run({});
  EXPECT_EQ(PointerRow(), 10);
  EXPECT_EQ(game.settings.commentatorOn, 0);
  EXPECT_EQ(game.settings.aiSmartness, 45);
  EXPECT_EQ(Cells(11, 36, 51), "COMMENTATOR: OFF");
}

TEST_F(OptionsMenuTest, OptionsFromTheMainMenuAndBackToItsPointer) {
  // The two s keys raise the speed from 10 to 12 because the options menu reads them. In the main
  // menu the same letter would start a race.
  console.Type({"o", "s", "s", kSpace, "q"});
  EXPECT_TRUE(EndsProgram([&] { RunMainMenu(game); }));
  EXPECT_EQ(game.settings.gameSpeed, 12);
  EXPECT_EQ(Cells(18, 31, 42), " _@/ OPTIONS") << "the pointer back on OPTIONS";
  EXPECT_EQ(ColorAt(1, 10), kMagenta) << "the title screen drawn again";
}

}  // namespace
}  // namespace snail
