// What both consoles share: the command tail, number texts, line input and
// the random source.
#include "console/console_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/headless_console.h"
#include "console/keys.h"

namespace snail {
namespace {

TEST(CommandTail, DropsLeadingBlanksAndUpperCasesLettersOnly) {
  const char* argv[] = {"snail", "  /glow-é", "x "};
  EXPECT_EQ(MakeCommandTail(3, argv), "/GLOW-é X ");
}

struct NumberCase {
  double value;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, BlankBeforeNonNegativeNumbersAndNoPointForWholeOnes) {
  EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value; }

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest,
                         ::testing::Values(NumberCase{100, " 100"}, NumberCase{-5, "-5"},
                                           NumberCase{12.5, " 12.5"}, NumberCase{0, " 0"},
                                           NumberCase{1, " 1"}, NumberCase{2, " 2"},
                                           NumberCase{1000, " 1000"}, NumberCase{-0.25, "-0.25"}));

// The race compares draws with chances down to 1 in 50000 per pass: every
// draw lies in [0, 1), the tenths come equally often, and a draw carries a
// double's 53 bits, not fewer.
TEST(RandomSource, UniformInZeroToOneWithEveryBitOfADouble) {
  HeadlessConsole console;
  console.Reseed(43210.5);
  constexpr int kDraws = 1'000'000;
  int tenths[10] = {};
  int below = 0;  // under 40 in 50000, the computer's chance at its default strength
  bool lowestBitSeen = false;
  for (int i = 0; i < kDraws; ++i) {
    const double r = console.Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++tenths[static_cast<int>(r * 10)];
    below += r * 50000 < 40;
    lowestBitSeen = lowestBitSeen || std::fmod(r * 0x1.0p53, 2.0) == 1.0;
  }
  for (int count : tenths) EXPECT_NEAR(count, kDraws / 10, 1500);  // about five sigma
  EXPECT_NEAR(below, 800, 150);
  EXPECT_TRUE(lowestBitSeen);
}

TEST(RandomSource, TheSameSeedGivesTheSameDrawsAndAnotherOthers) {
  HeadlessConsole a, b, c;
  a.Reseed(1234.5);
  b.Reseed(1234.5);
  c.Reseed(1234.75);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const double r = a.Random();
    EXPECT_EQ(r, b.Random());
    differs = differs || r != c.Random();
  }
  EXPECT_TRUE(differs);
}

const std::string kBackspace(keys::kBackspace);

struct LineCase {
  const char* what;
  int column;                     // where the typing starts, on row 21, after a "? " prompt
  std::vector<std::string> keys;  // before the Enter
  std::string line;               // what ReadLine returns
  std::string row21, row22;       // the echo as it stands afterwards, blanks cut at the end
  int endRow;                     // of the cursor after the Enter, in column 1
};

const LineCase kLineCases[] = {
    {"Backspace on an empty line leaves the prompt",
     3,
     {kBackspace, kBackspace, "a"},
     "a",
     "? a",
     "",
     22},
    {"Backspace takes back the last character",
     3,
     {"a", "b", "c", kBackspace, "d"},
     "abd",
     "? abd",
     "",
     22},
    {"the echo wraps past column 80",
     79,
     {"a", "b", "c", "d"},
     "abcd",
     std::string(76, ' ') + "? ab",
     "cd",
     23},
    {"a line that ends in column 80 moves one row only",
     79,
     {"a", "b"},
     "ab",
     std::string(76, ' ') + "? ab",
     "",
     22},
    {"Backspace goes back across the wrap",
     79,
     {"a", "b", "c", kBackspace, kBackspace, "x"},
     "ax",
     std::string(76, ' ') + "? ax",
     "",
     22},
    {"control characters, cursor keys and double-width characters are refused",
     3,
     {"\x01", "\x1b", std::string(keys::kUp), "\xe4\xb8\xad", "é"},
     "é",
     "? é",
     "",
     22},
    {"a Tab is echoed and kept as one blank", 3, {"\t", "a", "\t", "b"}, " a b", "?  a b", "", 22},
    {"no more than the limit",
     3,
     {"1", "2", "3", "4", "5", kBackspace, "6", "7"},
     "1236",
     "? 1236",
     "",
     22},
};

std::string Trimmed(std::string row) { return row.erase(row.find_last_not_of(' ') + 1); }

TEST(LineInput, EchoesEditsAndEndsAtTheStartOfTheNextRow) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.what);
    HeadlessConsole console;
    console.Locate(21, c.column - 2);
    console.PrintInline("? ");
    for (const std::string& key : c.keys) console.Type({key});
    console.Type({keys::kEnter});
    EXPECT_EQ(console.ReadLine(4), c.line);
    EXPECT_EQ(Trimmed(console.screen().Row(21)), c.row21);
    EXPECT_EQ(Trimmed(console.screen().Row(22)), c.row22);
    EXPECT_EQ(console.screen().CursorRow(), c.endRow);
    EXPECT_EQ(console.screen().CursorColumn(), 1);
  }
}

// What the prompt takes: the characters the terminal draws in one cell. Each
// is typed alone on a line; a refused one leaves the line empty.
struct CharacterCase {
  const char* what;
  const char* typed;  // UTF-8
  bool taken;
};

const CharacterCase kCharacterCases[] = {
    {"a letter", "A", true},
    {"a letter with an accent", "\u00e9", true},
    {"a Greek letter", "\u03a9", true},
    {"a no-break space", "\u00a0", true},
    {"a soft hyphen, drawn as a hyphen", "\u00ad", true},
    {"a letter the Latin alphabets do not have", "\u0416", true},
    {"DEL", "\x7f", false},
    {"a C1 control", "\u0085", false},
    {"a combining accent", "\u0301", false},
    {"the Arabic letter mark, which takes no cell", "\u061c", false},
    {"a Hangul vowel filler, which takes no cell", "\u1160", false},
    {"a Hangul leading consonant, two cells wide", "\u1100", false},
    {"a zero-width space", "\u200b", false},
    {"the line separator", "\u2028", false},
    {"a byte-order mark", "\ufeff", false},
    {"a CJK character, two cells wide", "\u4e2d", false},
    {"a full-width letter", "\uff21", false},
    {"an emoji, two cells wide", "\U0001f600", false},
    {"a private-use character", "\ue000", false},
    {"the replacement character", "\ufffd", false},
    {"an undecodable byte", "\xff", false},
};

TEST(LineInput, TakesExactlyTheCharactersThatTakeOneCell) {
  for (const CharacterCase& c : kCharacterCases) {
    SCOPED_TRACE(c.what);
    HeadlessConsole console;
    console.Type({c.typed, keys::kEnter});
    EXPECT_EQ(console.ReadLine(255), c.taken ? std::string(c.typed) : std::string());
    EXPECT_EQ(Trimmed(console.screen().Row(1)), c.taken ? std::string(c.typed) : std::string());
  }
}

}  // namespace
}  // namespace snail
