/*
 * Tests what is read off a finished game screen: the hotkey a tapped row stands for, the kind of
 * screen, the news since the last look, and the full readable text. ScreenAfter feeds them all: it
 * plays a fresh game from the start with a list of keys and hands back the screen left at the end.
 * No game state therefore passes from one screen to the next; only a ScreenNarrator, where a test
 * keeps one, remembers earlier looks, so the order of its News calls matters.
 */
#include "web/screen_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "console/headless_console.h"
#include "console/keys.h"
#include "shell/play_game.h"

namespace snail {
namespace {

// The screen the game shows after these keys, once it waits for more.
Screen ScreenAfter(std::vector<std::string_view> keys, std::string tail = {}) {
  HeadlessConsole console(std::move(tail));
  console.SetIdleLimit(std::chrono::seconds(1));  // before any remark
  // The whole script is queued before PlayGame starts, because control comes back here only once
  // the game has ended.
  for (const std::string_view key : keys) console.Type({key});
  try {
    // A normal return and either exception count alike as the end of the script; what matters is
    // the screen left behind.
    PlayGame(console);
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
  }
  // Returned by value, as the console is destroyed on leaving.
  return console.screen();
}

const std::string_view kDown = keys::kDown;
const std::string_view kEscape = keys::kEscape;

// One tap: the keys that lead from the title screen to the screen under test, and the row tapped
// there.
struct TapCase {
  const char* what;
  std::vector<std::string_view> keys;
  int row;
  std::string key;  // empty: the tap means nothing
};

void PrintTo(const TapCase& c, std::ostream* out) { *out << c.what; }

class TapTest : public testing::TestWithParam<TapCase> {};

TEST_P(TapTest, ATapOnARowIsItsHotkey) {
  const TapCase& c = GetParam();
  EXPECT_EQ(TapKeyOfRow(ScreenAfter(c.keys), c.row), c.key);
}

// The same row can change meaning with the state. On the options screen, row 14 gives nothing in a
// one-player game, but after "p" has switched to two players it gives "M", while row 12 goes from
// "A" to nothing. The four presses of kDown move the pointer from START! to QUIT, which shows that
// the pointer does not disturb the hotkey.
INSTANTIATE_TEST_SUITE_P(
    Rows, TapTest,
    testing::Values(
        TapCase{"StartUnderThePointer", {}, 15, "S"}, TapCase{"BlankRowBetweenItems", {}, 16, ""},
        TapCase{"Players", {}, 17, "P"}, TapCase{"Options", {}, 18, "O"},
        TapCase{"Help", {}, 19, "H"}, TapCase{"Quit", {}, 21, "Q"},
        TapCase{"QuitUnderThePointer", {kDown, kDown, kDown, kDown}, 21, "Q"},
        TapCase{"TitleArt", {}, 10, ""}, TapCase{"TitleSubtitle", {}, 6, ""},
        TapCase{"Speed", {"o"}, 10, "S"}, TapCase{"Commentator", {"o"}, 11, "C"},
        TapCase{"Smartness", {"o"}, 12, "A"}, TapCase{"Player1Name", {"o"}, 13, "N"},
        TapCase{"GreyPlayer2Name", {"o"}, 14, ""}, TapCase{"GreySmartness", {"p", "o"}, 12, ""},
        TapCase{"Player2Name", {"p", "o"}, 14, "M"}, TapCase{"OptionsTitle", {"o"}, 4, ""},
        TapCase{"OptionsWayBack", {"o"}, 16, " "}, TapCase{"HelpWayBack", {"h"}, 23, " "},
        TapCase{"HelpSectionTitle", {"h"}, 13, ""}, TapCase{"HelpKeys", {"h"}, 14, ""},
        TapCase{"RaceLabel", {"s"}, 7, ""}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.what; });

// Both ways of ending a race, the draw after "d" and the surrender after "w", must count as an
// outcome; one more space leaves it.
TEST(ScreenKindTest, TellsTheRaceAndItsOutcomeFromOtherScreens) {
  EXPECT_EQ(KindOfScreen(ScreenAfter({})), ScreenKind::kOther);
  EXPECT_EQ(KindOfScreen(ScreenAfter({"o"})), ScreenKind::kOther);
  EXPECT_EQ(KindOfScreen(ScreenAfter({"s"})), ScreenKind::kRace);
  EXPECT_EQ(KindOfScreen(ScreenAfter({"s", "d"})), ScreenKind::kOutcome);
  EXPECT_EQ(KindOfScreen(ScreenAfter({"s", "w"})), ScreenKind::kOutcome);
  EXPECT_EQ(KindOfScreen(ScreenAfter({"s", "d", " "})), ScreenKind::kOther) << "back at the menu";
}

struct NewsCase {
  const char* what;
  // Each list is a full script from the title screen, not an addition to the one before: {kDown}
  // and then {kDown, "p"} means the pointer was moved, looked at, and the players then toggled.
  std::vector<std::vector<std::string_view>> looks;  // the keys before each look
  std::string news;                                  // what the last look reads
};

void PrintTo(const NewsCase& c, std::ostream* out) { *out << c.what; }

class NewsTest : public testing::TestWithParam<NewsCase> {};

TEST_P(NewsTest, ReadsWhatIsNewOnTheScreen) {
  const NewsCase& c = GetParam();
  ScreenNarrator narrator;
  std::string news;
  // One narrator sees all the looks in order, but each result overwrites the last, so only the
  // final look is compared; the earlier ones just set what counts as already read.
  for (const auto& keys : c.looks) news = narrator.News(ScreenAfter(keys));
  EXPECT_EQ(news, c.news);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, NewsTest,
    testing::Values(
        NewsCase{"TitleAndSelectedItem", {{}}, "KUBRO SNAIL\nSTART!\n"},
        NewsCase{"PointerMoves", {{}, {kDown}}, "PLAYERS: 1\n"},
        NewsCase{"PlayersToggled", {{}, {kDown}, {kDown, "p"}}, "PLAYERS: 2\n"},
        NewsCase{"StillScreen", {{kDown}, {kDown}}, ""},
        NewsCase{
            "Options", {{}, {"o"}}, "OPTIONS\nSPEED: 100%\nPress space to return to main menu\n"},
        NewsCase{"OptionValueChanged", {{"o"}, {"o", "s"}}, "SPEED: 110%\n"},
        NewsCase{"OptionsPointerMoves", {{"o"}, {"o", kDown}}, "COMMENTATOR: ON\n"},
        NewsCase{"RenamingPrompt", {{"o"}, {"o", "n"}}, "Rename player 1 (Rubo)?\n"},
        NewsCase{"TypingAtThePrompt", {{"o", "n"}, {"o", "n", "Z", "o"}}, ""},
        NewsCase{
            "PromptRefused", {{"o", "n"}, {"o", "n", "a", ",", "b", "\r"}}, "Redo from start\n"},
        NewsCase{"Help",
                 {{}, {"h"}},
                 "HELP\nDon't hold down your accelerator key, as this can 'lock out' the other "
                 "player.\nInstead, tap it repeatedly; this also makes the game a bit more manic! "
                 "Have fun!\nPress space to return to main menu\n"},
        NewsCase{"RaceStart", {{}, {"s"}}, "Rubo\nPelko\nAnd they're off!\n"},
        NewsCase{"Draw", {{"s"}, {"s", "d"}}, "Draw!\n"},
        NewsCase{"GaveUp", {{"s"}, {"s", "w"}}, "Rubo Gave Up!\nPelko Wins!\n"},
        NewsCase{"Farewell",
                 {{"s", "d"}, {"s", "d", kEscape}},
                 "Thanks for playing! Why not see if you can activate SECRET mode?\n"},
        NewsCase{"FarewellUnderTheMenu",
                 {{}, {"q"}},
                 "Thanks for playing! Why not see if you can activate SECRET mode?\n"},
        NewsCase{"RenamedRacer",
                 {{}, {"o", "n", "A", "n", "n", "\r", " ", "s"}},
                 "Ann\nPelko\nAnd they're off!\n"}),
    [](const testing::TestParamInfo<NewsCase>& info) { return info.param.what; });

// This can share the suite name with the parameterised tests because those are registered under
// the prefix, as Looks/NewsTest.
TEST(NewsTest, TheWinnersMessageIsReadWithoutTheRacersBesideIt) {
  ScreenNarrator narrator;
  // Makes a race the previous look, so the racers' names are not new in the next one. Its own news
  // is dropped.
  narrator.News(ScreenAfter({"s"}));
  // A racer that cannot lose: player 2 gives up in a two-player race.
  EXPECT_EQ(narrator.News(ScreenAfter({"p", "s", "o"})), "Pelko Gave Up!\nRubo Wins!\n");
}

TEST(NewsTest, SecretModeReadsTheCaterpillarTitleAndItsPointer) {
  ScreenNarrator narrator;
  // The second argument is the game's command tail, which here brings up the other title.
  EXPECT_EQ(narrator.News(ScreenAfter({}, "/GLOWBEETLES")), "CATERPILLAR\nSTART!\n");
}

TEST(ReadableTextTest, HelpReadsEachBlockInTurn) {
  const std::string text = ReadableText(ScreenAfter({"h"}));
  // Finds where a line ends with the given text; the added newline keeps a longer line that merely
  // contains it from matching. A missing text gives npos, the largest position, so it fails as the
  // left side of EXPECT_LT.
  const auto at = [&text](const char* line) { return text.find(std::string(line) + "\n"); };
  EXPECT_NE(at("KESTRAVIAN KUBRO SNAIL RACING"), std::string::npos) << text;
  EXPECT_LT(at("MAIN MENU"), at("<UP> Moves upwards")) << text;
  EXPECT_LT(at("<SPACE> Leave submenu"), at("GAME")) << text;
  EXPECT_LT(at("GAME"), at("<ESC> Abandon game")) << text;
  EXPECT_LT(at("<ESC> Abandon game"), at("OPTIONS")) << text;
  EXPECT_LT(at("OPTIONS"), at("Game Speed A %age of normal")) << text;
  EXPECT_LT(at("Change P2 Name (2-player only)"), at("Press space to return to main menu")) << text;
  EXPECT_EQ(at("^^^^"), std::string::npos) << "carets are not read";
}

TEST(ReadableTextTest, TheTitleScreenLeavesItsArtOut) {
  // Lists all the menu items, whereas the narrator's first look at this screen reads only the
  // title and the selected one.
  EXPECT_EQ(ReadableText(ScreenAfter({})),
            "KUBRO SNAIL\nSTART!\nPLAYERS: 1\nOPTIONS\nHELP\nQUIT\n");
  EXPECT_EQ(ReadableText(ScreenAfter({}, "/GLOWBEETLES")),
            "CATERPILLAR\nSTART!\nPLAYERS: 1\nOPTIONS\nHELP\nQUIT\n");
}

}  // namespace
}  // namespace snail
