/*
 * Plays scripted keys through RunMainMenu on a headless console, then reads the screen, the
 * colours, the settings and the number of screen clears. All keys are queued before the menu
 * starts, and the run ends by an exception, either ProgramEnd after quitting or ScriptExhausted
 * when the keys run out. Two tables cover where the pointer goes and what each item opens; single
 * tests cover redrawing and the way back from a race.
 */
#include "frontend/main_menu.h"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "game_fixture.h"

namespace snail {
namespace {

using namespace std::string_literals;

class MainMenuTest : public GameTest {
 protected:
  // Runs the menu on the keys, then QUIT; the menu only ever leaves that way.
  void Run(std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    // The hotkey quits from any item and leaves the pointer where it was, so PointerRow afterwards
    // still tells where the test's own keys had moved it.
    console.Type({"q"});
    EXPECT_TRUE(EndsProgram([&] { RunMainMenu(game); }));
  }
  // The row the pointer stands on, 0 when there is none.
  int PointerRow() const {
    int found = 0;
    // Rows 16 and 20 are blank spacers between the items, so the pointer has no place there.
    for (int row : {15, 17, 18, 19, 21})
      if (Cells(row, 32, 34) == "_@/") found = row;
    return found;
  }
};

TEST_F(MainMenuTest, ShowsFiveItemsWithHotkeysInCyanAndThePointerOnStart) {
  Run({});
  EXPECT_EQ(Row(15), Blanks(31) + "_@/ START!" + Blanks(39));
  EXPECT_EQ(Row(16), Blanks(80));
  EXPECT_EQ(Row(17), Blanks(35) + "PLAYERS: 1" + Blanks(35));
  EXPECT_EQ(Row(18), Blanks(35) + "OPTIONS" + Blanks(38));
  EXPECT_EQ(Row(19), Blanks(35) + "HELP" + Blanks(41));
  EXPECT_EQ(Row(20), Blanks(80));
  EXPECT_EQ(Row(21), Blanks(35) + "QUIT" + Blanks(41));
  // Column 36 holds the first letter of each label, which is its hotkey; the rest of the label
  // starts in column 37.
  for (int row : {15, 17, 18, 19, 21}) {
    EXPECT_EQ(ColorAt(row, 36), kCyan) << "hotkey of row " << row;
    EXPECT_EQ(ColorAt(row, 37), kYellow) << "label of row " << row;
  }
  EXPECT_EQ(ColorAt(15, 32), kCyan);
  EXPECT_EQ(ColorAt(15, 33), kYellow);
  EXPECT_EQ(Row(23),
            "Thanks for playing! Why not see if you can activate SECRET mode?" + Blanks(16))
      << "the farewell under the menu";
}

struct MenuCase {
  const char* what;
  std::vector<std::string> keys;
  int pointerRow;
  float playerCount;
};

// GoogleTest finds this overload through the type's namespace and prints a failing case by its
// label instead of as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one MainMenuTest already has.
class MenuKeyTest : public MainMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeyTest, MovesThePointerAndTogglesPlayers) {
  const MenuCase& c = GetParam();
  // A vector cannot become a braced list, so the keys are queued one by one, ahead of the q that
  // Run adds.
  for (const std::string& key : c.keys) console.Type({key});
  Run({});
  EXPECT_EQ(PointerRow(), c.pointerRow) << c.what;
  EXPECT_EQ(game.settings.playerCount, c.playerCount) << c.what;
  // Starts at column 37 because the P of PLAYERS, the hotkey, stands in column 36.
  EXPECT_EQ(Cells(17, 37, 45), c.playerCount == 2 ? "LAYERS: 2" : "LAYERS: 1") << c.what;
}

// The numbers are the expected pointer row and player count. The pointer cycles through rows 15,
// 17, 18, 19 and 21: Up from 15 gives 21, and three Downs give 17, 18, 19. A hotkey moves the
// pointer to its item as well as acting. The s suffix on the NUL keys keeps the character after
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, MenuKeyTest,
    ::testing::Values(
        MenuCase{"Up from START! wraps to QUIT", {kUp}, 21, 1},
        MenuCase{"Down from QUIT wraps to START!", {kUp, kDown}, 15, 1},
        MenuCase{"Down, Down", {kDown, kDown}, 18, 1},
        MenuCase{"Up is upper-cased in both characters", {"\0h"s}, 21, 1},
        MenuCase{"Down lower-case", {"\0p"s, "\0p"s, "\0p"s}, 19, 1},
        MenuCase{"Left off PLAYERS does nothing", {kLeft, kDown, kDown, kLeft}, 18, 1},
        MenuCase{"Left on PLAYERS toggles", {kDown, kLeft}, 17, 2},
        MenuCase{"Right on PLAYERS toggles", {kDown, kRight}, 17, 2},
        MenuCase{"Enter on PLAYERS toggles", {kDown, kEnter}, 17, 2},
        MenuCase{"two toggles give 1 again", {kDown, kEnter, kLeft}, 17, 1},
        MenuCase{"hotkey P from anywhere", {kUp, "p"}, 17, 2},
        MenuCase{"hotkey H opens help, pointer stays on HELP", {"h", " "}, 19, 1},
        MenuCase{"hotkey O opens options, pointer on OPTIONS", {"O", " "}, 18, 1},
        MenuCase{"Enter on OPTIONS", {kDown, kDown, kEnter, " "}, 18, 1},
        MenuCase{"a race and back: pointer on START!", {kDown, "s", "d", " "}, 15, 1},
        MenuCase{"Space, Escape, others do nothing", {kDown, " ", kEscape, "x", "\0G"s}, 17, 1}));

// What stands on the screen once the keys have run out.
enum class Shows { kMenu, kRace, kOptions, kHelp, kFarewell };

struct ActCase {
  const char* what;
  std::vector<std::string> keys;
  Shows shows;
  int pointerRow;  // where the pointer stands on the menu or under the farewell
};

void PrintTo(const ActCase& c, std::ostream* os) { *os << c.what; }

class MenuActTest : public MainMenuTest, public ::testing::WithParamInterface<ActCase> {};

TEST_P(MenuActTest, RightActsAsEnterAndLeftOpensNothing) {
  const ActCase& c = GetParam();
  console.SetIdleLimit(std::chrono::seconds(1));
  for (const std::string& key : c.keys) console.Type({key});
  bool ended = false;
  // No q is added here. A row that does not quit runs out of keys, and swallowing ScriptExhausted
  // leaves the screen as the last key left it, ready for the checks below.
  try {
    RunMainMenu(game);
  } catch (const ProgramEnd&) {
    ended = true;
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(ended, c.shows == Shows::kFarewell) << c.what;
  switch (c.shows) {
    // Both cases leave the menu on the screen and share the checks; whether the farewell stands on
    // row 23 tells them apart.
    case Shows::kMenu:
    case Shows::kFarewell:
      EXPECT_EQ(console.clears(), 1) << c.what << ": the title screen is not drawn again";
      EXPECT_EQ(PointerRow(), c.pointerRow) << c.what;
      EXPECT_EQ(Row(23).starts_with("Thanks for playing!"), ended) << c.what;
      break;
    case Shows::kRace:
      EXPECT_EQ(Cells(7, 3, 6), "Rubo") << c.what << ": player 1's name under the upper lane";
      break;
    case Shows::kOptions:
      EXPECT_EQ(Cells(4, 36, 42), "OPTIONS") << c.what;
      break;
    case Shows::kHelp:
      EXPECT_EQ(Cells(4, 38, 41), "HELP") << c.what;
      break;
  }
  EXPECT_EQ(game.settings.playerCount, 1) << c.what;
}

// PLAYERS has no rows here because Left acts on it too, as MenuKeyTest shows. Its count must stay
// 1 even when the pointer passes over it, as in Down, Down, Enter.
INSTANTIATE_TEST_SUITE_P(
    EveryItem, MenuActTest,
    ::testing::Values(ActCase{"Enter on START!", {kEnter}, Shows::kRace, 0},
                      ActCase{"Right on START!", {kRight}, Shows::kRace, 0},
                      ActCase{"Left on START!", {kLeft}, Shows::kMenu, 15},
                      ActCase{"Enter on OPTIONS", {kDown, kDown, kEnter}, Shows::kOptions, 0},
                      ActCase{"Right on OPTIONS", {kDown, kDown, kRight}, Shows::kOptions, 0},
                      ActCase{"Left on OPTIONS", {kDown, kDown, kLeft}, Shows::kMenu, 18},
                      ActCase{"Enter on HELP", {kUp, kUp, kEnter}, Shows::kHelp, 0},
                      ActCase{"Right on HELP", {kUp, kUp, kRight}, Shows::kHelp, 0},
                      ActCase{"Left on HELP", {kUp, kUp, kLeft}, Shows::kMenu, 19},
                      ActCase{"Enter on QUIT", {kUp, kEnter}, Shows::kFarewell, 21},
                      ActCase{"Right on QUIT", {kUp, kRight}, Shows::kFarewell, 21},
                      ActCase{"Left on QUIT", {kUp, kLeft}, Shows::kMenu, 21}));

TEST_F(MainMenuTest, CursorMovesRedrawOnlyTheItems) {
  Run({kDown, kDown, kUp});
  EXPECT_EQ(console.clears(), 1) << "the title is drawn once, at entry";
}

TEST_F(MainMenuTest, ToggleRedrawsTheWholeScreen) {
  Run({"p"});
  // One clear on entry and one for the toggle.
  EXPECT_EQ(console.clears(), 2);
}

TEST_F(MainMenuTest, KeysPendingAfterARaceReachTheMenu) {
  // "d" draws, "z" closes the outcome, "p" then toggles players in the menu.
  Run({"s", "d", "z", "p"});
  // A count of 2 shows that the race took just the keys it needed and left the p in the queue.
  EXPECT_EQ(game.settings.playerCount, 2);
  EXPECT_EQ(PointerRow(), 17);
}

TEST_F(MainMenuTest, EscapeClosingARaceEndsTheProgram) {
  // Typed directly and not through Run, whose added q could end the program in place of the
  // Escape.
  console.Type({"s", "d", kEscape});
  EXPECT_TRUE(EndsProgram([&] { RunMainMenu(game); }));
  EXPECT_EQ(Cells(10, 38, 42), "Draw!") << "the race screen stays under the farewell";
  EXPECT_EQ(Cells(23, 1, 19), "Thanks for playing!");
}

}  // namespace
}  // namespace snail
