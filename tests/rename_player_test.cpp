/*
 * Checks how a player is renamed, from the typed keys to the stored name. The table test feeds
 * finished lines straight to ParseNameLine, which gives a name, an empty name or a refusal. The
 * other tests queue keys on the console first and then call RenamePlayer, which prompts at row 21,
 * reads a line and asks again while the line is refused. They check both the stored name and the
 * echo on the screen, since the prompt filters characters before a line is parsed.
 */
#include "frontend/rename_player.h"

#include <optional>
#include <string>

#include "frontend_fixture.h"

namespace snail {
namespace {

// An empty value and nullopt differ: the first is an accepted line that names nobody, the second a
// refused one.
struct LineCase {
  const char* typed;
  std::optional<std::string> value;  // nullopt: "Redo from start"
};

// The typed line in brackets, a tab as \t: "[  Ann  ]".
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "[";
  for (const char* p = c.typed; *p != '\0'; ++p) *os << (*p == '\t' ? "\\t" : std::string(1, *p));
  *os << "]";
}

class NameLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(NameLineTest, TakesTheValueOrRefusesTheLine) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ParseNameLine(c.typed), c.value) << "typed: [" << c.typed << "]";
}

const std::optional<std::string> kRedo = std::nullopt;

// Without quotes, blanks around the name are dropped and a comma refuses the line. A leading quote
// keeps commas and blanks up to the closing quote, after which only blanks may follow; if none
// closes it, the value runs to the end of the line. A quote inside an unquoted name is an ordinary
// character.
INSTANTIATE_TEST_SUITE_P(
    Table, NameLineTest,
    ::testing::Values(
        LineCase{"Ann", "Ann"}, LineCase{"  Ann  ", "Ann"}, LineCase{"\t \tAnn", "Ann"},
        LineCase{"Ann Lee", "Ann Lee"}, LineCase{"ann", "ann"}, LineCase{"McFly", "McFly"},
        LineCase{"", ""}, LineCase{"    ", ""}, LineCase{"\"\"", ""}, LineCase{"Ann, Lee", kRedo},
        LineCase{"Ann,", kRedo}, LineCase{",", kRedo}, LineCase{"\"Ann, Lee\"", "Ann, Lee"},
        LineCase{"  \"Ann, Lee\"  ", "Ann, Lee"}, LineCase{"\" Ann \"", " Ann "},
        LineCase{"\"Ann\" Lee", kRedo}, LineCase{"\"Ann\",", kRedo}, LineCase{"\"Ann\"\"", kRedo},
        LineCase{"\"Ann, Lee", "Ann, Lee"}, LineCase{"\"", ""}, LineCase{"Ann\"s", "Ann\"s"},
        LineCase{"Zoë Müller", "Zoë Müller"}, LineCase{"  Ñandú  ", "Ñandú"},
        LineCase{"\"Straße, 1\"", "Straße, 1"}));

class RenamePlayerTest : public FrontendTest {};

TEST_F(RenamePlayerTest, PromptsAtRow21AndTakesTheNameInTheCaseTyped) {
  console.TypeLine("  aNN  ");
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "aNN");
  EXPECT_EQ(game.playerName[kPlayer2], "Pelko");
  // The prompt text fills columns 20 to 41, the question mark is at 42 and the echo starts at 44,
  // so the two typed blanks put the first letter at 46.
  EXPECT_EQ(Row(21), std::string(ExpectedRow().Put(20, "Rename player 1 (Rubo)?   aNN  ")));
  EXPECT_EQ(ColorAt(21, 20), kBrightWhite);
  EXPECT_EQ(ColorAt(21, 42), kBrightWhite) << "the question mark";
  EXPECT_EQ(ColorAt(21, 46), kBrightWhite) << "the echo";
  EXPECT_EQ(screen().CursorRow(), 22);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

TEST_F(RenamePlayerTest, AnyOtherNumberThanOneRenamesPlayerTwo) {
  console.TypeLine("Bob");
  RenamePlayer(game, 2);
  EXPECT_EQ(Cells(21, 20, 45), "Rename player 2 (Pelko)? B");
  EXPECT_EQ(game.playerName[kPlayer2], "Bob");
  EXPECT_EQ(game.playerName[kPlayer1], "Rubo");
}

TEST_F(RenamePlayerTest, TheSecondRenamingShowsTheNameOfTheFirst) {
  console.TypeLine("Ann");
  RenamePlayer(game, 1);
  console.TypeLine("Bea");
  RenamePlayer(game, 1);
  // Stops at column 45, where Bea ends: the first prompt line was one character longer, and this
  // test does not clear the row in between.
  EXPECT_EQ(Cells(21, 20, 45), "Rename player 1 (Ann)? Bea");
  EXPECT_EQ(game.playerName[kPlayer1], "Bea");
}

TEST_F(RenamePlayerTest, AnEmptyAnswerKeepsTheOldName) {
  for (const char* line : {"", "     ", "\"\""}) {
    console.TypeLine(line);
    RenamePlayer(game, 1);
    EXPECT_EQ(game.playerName[kPlayer1], "Rubo") << "typed: [" << line << "]";
  }
}

TEST_F(RenamePlayerTest, ARefusedLineIsAnsweredWithRedoFromStart) {
  for (const char* refused : {"Ann, Lee", "\"Ann\" x", ","}) {
    // Rows 21 to 23 are compared whole, so text of the previous round must be gone.
    console.ClearScreen();
    console.TypeLine(refused);
    console.TypeLine("\"Ann, Lee\"");
    RenamePlayer(game, 1);
    EXPECT_EQ(game.playerName[kPlayer1], "Ann, Lee") << refused;
    EXPECT_EQ(Row(21),
              std::string(ExpectedRow().Put(20, "Rename player 1 (Rubo)? ").Put(44, refused)));
    EXPECT_EQ(Row(22), std::string(ExpectedRow().Put(1, "Redo from start"))) << refused;
    EXPECT_EQ(Row(23), std::string(ExpectedRow().Put(1, "? \"Ann, Lee\"")))
        << refused << ": the prompt text is not written again";
    EXPECT_EQ(ColorAt(22, 1), kBrightWhite);
    // The next round expects the prompt to show Rubo again.
    game.playerName[kPlayer1] = "Rubo";
  }
}

// The first line fails on its comma, the second on the text after its closing quote, and the third
// is taken.
TEST_F(RenamePlayerTest, RedoRepeatsUntilALineIsTaken) {
  console.TypeLine("a,b");
  console.TypeLine("\"a\"b");
  console.TypeLine("Cy");
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Cy");
}

// Escape is dropped like the other control characters and does not cancel the prompt; the carriage
// return ends the line.
TEST_F(RenamePlayerTest, ControlCharactersAreNeitherEchoedNorKept) {
  console.Type({"A", std::string(keys::kEscape), "\x01", "n", "\x07", "n", "\r"});
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Ann");
  EXPECT_EQ(Row(21), std::string(ExpectedRow().Put(20, "Rename player 1 (Rubo)? Ann")));
}

// Each tab becomes one blank. The two blanks after the question mark are the prompt's own and the
// first tab's; the last tab is trimmed from the name.
TEST_F(RenamePlayerTest, ATabIsABlankSkippedBeforeTheNameAndKeptInsideIt) {
  console.Type({"\t", "A", "n", "n", "\t", "L", "e", "e", "\t", "\r"});
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Ann Lee");
  EXPECT_EQ(Row(21), std::string(ExpectedRow().Put(20, "Rename player 1 (Rubo)?  Ann Lee")));
}

TEST_F(RenamePlayerTest, LettersBeyondAsciiAreTakenWholeOneCellEach) {
  console.TypeLine("Zoë Ñú");
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Zoë Ñú");
  EXPECT_EQ(Cells(21, 42, 49), "? Zoë Ñú");
  EXPECT_EQ(Cells(21, 50, 80), Blanks(31));
}

TEST_F(RenamePlayerTest, WideAndZeroWidthCharactersAreRefusedAtThePrompt) {
  // A CJK ideograph (two cells), a combining acute accent and a zero-width
  // space (no cell) between the letters.
  console.Type({"B", "\xe6\xbc\xa2", "e", "\xcc\x81", "\xe2\x80\x8b", "a", "\r"});
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "Bea");
  EXPECT_EQ(Row(21), std::string(ExpectedRow().Put(20, "Rename player 1 (Rubo)? Bea")));
}

// The 24th letter, X, lands in column 67. Y and Z are refused, yet Enter still ends the line.
TEST_F(RenamePlayerTest, ThePromptTakesAtMost24Characters) {
  console.TypeLine("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(Cells(21, 42, 67), "? ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(Cells(21, 68, 80), Blanks(13)) << "the refused characters are not echoed";
}

// The opening quote takes one of the 24 places, leaving 23 for the letters A to W, so X is refused
// too.
TEST_F(RenamePlayerTest, TwentyFourLettersInQuotesAreCutByTheLimit) {
  // The quotes count towards the 24: the closing one is refused, so the
  // value runs to the end of the line.
  console.TypeLine("\"ABCDEFGHIJKLMNOPQRSTUVWX\"");
  RenamePlayer(game, 1);
  EXPECT_EQ(game.playerName[kPlayer1], "ABCDEFGHIJKLMNOPQRSTUVW");
}

}  // namespace
}  // namespace snail
