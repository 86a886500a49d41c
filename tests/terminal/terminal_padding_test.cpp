// Terminal entries as the game takes them: the delays their strings name,
// and entries that would hang or crash a program that trusted them, compiled
// with tic into a folder of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"
#include "console/terminal/terminal_database.h"
#include "console/terminal/terminal_encoder.h"

namespace snail {
namespace {

constexpr int kBaud = 38400;

// Pad bytes that make a delay of ms at the line speed: at 8 to 10 bits a byte.
bool IsDelayOf(std::size_t bytes, int ms) {
  // Integer division rounds both ends down: 5 ms at 38400 baud gives 192000 / 10000 = 19 and
  // 192000 / 8000 = 24, so 19 to 24 bytes pass.
  return bytes >= static_cast<std::size_t>(ms * kBaud / 10000) &&
         bytes <= static_cast<std::size_t>(ms * kBaud / 8000);
}

std::size_t PadBytes(const std::string& out) {
  return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\0'));
}

// The budget starts full at every call, so a test of the bound shared by several strings has to
// keep its own budget and call AppendPadded directly.
std::string Padded(std::string_view text, bool everyDelay, int lines = 1) {
  TerminalPadding padding;
  padding.everyDelay = everyDelay;
  padding.baudRate = kBaud;
  int budget = kLongestFlushPaddingMs;
  std::string out;
  AppendPadded(out, text, padding, budget, lines);
  return out;
}

TEST(TerminalPadding, OptionalDelaysGoAndTheTextAroundThemStays) {
  EXPECT_EQ(Padded("\x1b[K$<3>x", false), "\x1b[Kx");
  // A star multiplies the delay by the number of lines but does not make it mandatory, so 5 ms
  // times 24 lines still goes.
  EXPECT_EQ(Padded("a$<5*>b$<.5>c", false, 24), "abc");
  EXPECT_EQ(Padded("$<x>$<5", false), "$<x>$<5") << "no delay: text as it stands";
}

TEST(TerminalPadding, NeededDelaysBecomePadBytesBeforeTheNextByte) {
  const struct {
    std::string_view text;
    bool everyDelay;
    int lines;
    int ms;
  } kCases[] = {
      {"a$<5/>b", false, 1, 5},                   // mandatory
      {"a$<5>b", true, 1, 5},                     // a terminal that wants every delay
      {"a$<2.5*/>b", false, 4, 10},               // per line
      {"a$<5000/>b", false, 1, kLongestDelayMs},  // one delay is cut short
  };
  for (const auto& c : kCases) {
    const std::string out = Padded(c.text, c.everyDelay, c.lines);
    // Keeps front() and back() off an empty string, and size() - 2 from wrapping round to a huge
    // unsigned number.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.front(), 'a') << c.text;
    EXPECT_EQ(out.back(), 'b') << c.text;
    // Without the two letters only pad bytes are left. The per-line case asks for 2.5 ms times 4
    // lines, 10 ms, so 38 to 48 bytes pass.
    EXPECT_TRUE(IsDelayOf(out.size() - 2, c.ms)) << c.text << ": " << out.size() - 2 << " bytes";
  }
}

TEST(TerminalPadding, AFlushPadsForNoMoreThanItsBound) {
  TerminalPadding padding;
  padding.baudRate = kBaud;
  int budget = kLongestFlushPaddingMs;
  std::string out;
  // One budget runs through all 20 calls, which ask for 2000 ms together. Once it is spent the
  // delays are left out but the text must still arrive.
  for (int i = 0; i < 20; ++i) AppendPadded(out, "x$<100/>", padding, budget);
  EXPECT_TRUE(IsDelayOf(PadBytes(out), kLongestFlushPaddingMs)) << PadBytes(out) << " pad bytes";
  EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 20);
}

TEST(TerminalParameters, StringParametersAreTold) {
  EXPECT_TRUE(TakesOnlyNumbers("\x1b[%i%p1%d;%p2%dH"));
  EXPECT_TRUE(TakesOnlyNumbers("%?%p1%{8}%<%t\x1b[3%p1%dm%e\x1b[38;5;%p1%dm%;"));
  // The s in %'s' is a character constant and the one after %% is plain text, so neither takes a
  // string.
  EXPECT_TRUE(TakesOnlyNumbers("%p1%p2%-%d %'s'%c %%s"));
  EXPECT_FALSE(TakesOnlyNumbers("\x1b[%p1%s;%p2%sH"));
  EXPECT_FALSE(TakesOnlyNumbers("%p1%:-5s"));
  // %l takes the length of a string, so the parameter is text although a number is printed.
  EXPECT_FALSE(TakesOnlyNumbers("%p1%l%d"));
}

// Junk entries, compiled into a folder of the test's own.
class JunkEntries : public ::testing::Test {
 protected:
  // Runs once for the suite. The process id in the folder name keeps test processes that run side
  // by side out of each other's entries.
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() / ("snail-junk-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // The stream is a temporary, flushed and closed at the end of this statement, so tic finds the
    // whole source on disk.
    std::ofstream((folder_ / "junk.src").string())
        << "snail-text-cup|cup that takes text,\n"
           "\tam, xenl, cols#80, lines#25,\n"
           "\tclear=\\E[H\\E[2J, cup=\\E[%p1%s;%p2%sH, el=\\E[K,\n"
           "snail-slow|every string with a long mandatory delay,\n"
           "\tam, xenl, cols#80, lines#25,\n"
           "\tclear=\\E[H\\E[2J$<5000/>, cup=\\E[%i%p1%d;%p2%dH$<5000/>, el=\\E[K$<5000/>,\n"
           "\tsetaf=\\E[3%p1%dm$<5000/>, setab=\\E[4%p1%dm, colors#8, pairs#64,\n"
           "\tsgr0=\\E[m$<5000/>, bold=\\E[1m$<5000/>,\n"
           "snail-far-parameter|cup that names a ninth parameter,\n"
           "\tam, xenl, cols#80, lines#25,\n"
           "\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%d%p9%dH,\n";
    const std::string command = "tic -x -o '" + folder_.string() + "' '" +
                                (folder_ / "junk.src").string() + "' 2>/dev/null";
    compiled_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  void SetUp() override {
    if (!compiled_)
      GTEST_SKIP() << "tic (Debian package ncurses-bin) could not compile the entries";
  }

  // Gives nothing if the entry does not load or is refused. Callers encode with the result after
  // the entry is unloaded, so it must not depend on the loaded entry.
  static std::optional<TerminalCapabilities> Read(const char* name) {
    setenv("TERMINFO", folder_.c_str(), 1);
    const int nowhere = open("/dev/null", O_WRONLY);
    std::optional<TerminalCapabilities> caps;
    if (LoadTerminalEntry(nowhere, name)) caps = ReadTerminalCapabilities(true, kBaud);
    UnloadTerminalEntry();
    close(nowhere);
    unsetenv("TERMINFO");
    return caps;
  }

  // Static because SetUpTestSuite fills them once, while gtest makes a new fixture object for each
  // test.
  static inline std::filesystem::path folder_;
  static inline bool compiled_ = false;
};

// With %s, the row and column numbers would be taken as addresses of text when the string is
// filled in.
TEST_F(JunkEntries, ACursorStringThatTakesTextIsRefused) {
  EXPECT_FALSE(Read("snail-text-cup").has_value());
}

TEST_F(JunkEntries, ACursorStringNamingANinthParameterGetsAZero) {
  const std::optional<TerminalCapabilities> caps = Read("snail-far-parameter");
  ASSERT_TRUE(caps.has_value());
  Screen screen;
  screen.Locate(3, 4);
  screen.Write("x");
  TerminalShows shows;
  std::string out;
  TerminalEncoder(*caps, TerminalLayout{25, 80, 0, 0}, shows, out).Flush(screen, false);
  // %i makes row and column count from 1, giving 3 and 4. The 0 for %p9 follows straight on, so 40
  // is a 4 and a 0, not column forty.
  EXPECT_NE(out.find("\x1b[3;40Hx"), std::string::npos);
}

TEST_F(JunkEntries, LongMandatoryDelaysHoldAWholeRedrawForNoMoreThanItsBound) {
  const std::optional<TerminalCapabilities> caps = Read("snail-slow");
  ASSERT_TRUE(caps.has_value());
  Screen screen;
  // Each row changes the colour and the starting column, so the strings with 5000 ms delays are
  // needed again and again within one flush.
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.SetColor(row % 16);
    screen.Locate(row, 1 + row);
    screen.Write("Broken terminal entries get one line, never a hang.");
  }
  TerminalShows shows;
  std::string out;
  TerminalEncoder(*caps, TerminalLayout{25, 80, 0, 0}, shows, out).Flush(screen, false);
  EXPECT_TRUE(IsDelayOf(PadBytes(out), kLongestFlushPaddingMs)) << PadBytes(out) << " pad bytes";
  EXPECT_NE(out.find("Broken terminal entries"), std::string::npos);
}

}  // namespace
}  // namespace snail
