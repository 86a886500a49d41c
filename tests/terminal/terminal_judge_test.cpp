// The terminal renderer's bytes read by a terminal emulator (libvterm), over
// the descriptions of real terminals: after every flush, each of the board's
// cells must show the model's character, its colour by name on black, and
// bold where a terminal of eight colours brightens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/headless_console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"
#include "console/terminal/terminal_database.h"
#include "console/terminal/terminal_encoder.h"
#include "console/text.h"
#include "frontend/main_menu.h"
#include "game/game.h"

namespace snail {
namespace {

constexpr std::string_view kTerminals[] = {
    "xterm-256color", "xterm",  "xterm-16color",         "linux",         "vt100",
    "vt220",          "screen", "screen-256color",       "tmux-256color", "ansi",
    "cygwin",         "putty",  "rxvt-unicode-256color", "st-256color",   "konsole",
};

// A terminal's description, read as the game reads it, with the number of
// colours it has (0 where the game draws without).
struct Description {
  TerminalCapabilities caps;
  int colors = 0;
};

std::optional<Description> Describe(std::string_view name) {
  static const int nowhere = open("/dev/null", O_WRONLY);
  if (!LoadTerminalEntry(nowhere, std::string(name).c_str())) return std::nullopt;
  std::optional<TerminalCapabilities> caps = ReadTerminalCapabilities(true, 38400);
  const int colors = TerminalString("setaf") != nullptr ? TerminalNumber("colors") : 0;
  UnloadTerminalEntry();
  if (!caps) return std::nullopt;
  return Description{*caps, colors >= 8 ? colors : 0};
}

// What a cell shows on the emulator: its character, and its colours by the
// terminal's numbers (-1: the terminal's own).
struct Seen {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
  bool bold = false;

  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "'" << EncodeUtf8(seen.character) << "' fg " << seen.foreground << " bg "
             << seen.background << (seen.bold ? " bold" : "");
}

// The game's colours by their names, as a
// terminal's base colour (1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6
// cyan, 7 white) and whether bright. Black text would vanish on the black
// ground: it shows grey.
struct Named {
  int base;
  bool bright;
};
constexpr std::array<Named, 16> kNames = {{{0, true},    // black, shown grey
                                           {4, false},   // blue
                                           {2, false},   // green
                                           {6, false},   // cyan
                                           {1, false},   // red
                                           {5, false},   // magenta
                                           {3, false},   // brown
                                           {7, false},   // white
                                           {0, true},    // grey
                                           {4, true},    // light blue
                                           {2, true},    // light green
                                           {6, true},    // light cyan
                                           {1, true},    // light red
                                           {5, true},    // light magenta
                                           {3, true},    // yellow
                                           {7, true}}};  // bright white

// How a model cell must look: sixteen colours by number; eight with bold
// for bright, grey as white; none with bold for bright alone.
Seen Expected(const Cell& cell, int colors) {
  const Named named = kNames[cell.color & 15];
  const bool grey = named.base == 0;
  Seen seen{cell.character, -1, -1, false};
  if (colors >= 16) seen = {cell.character, named.base + (named.bright ? 8 : 0), 0, false};
  if (colors == 8) seen = {cell.character, grey ? 7 : named.base, 0, named.bright && !grey};
  if (colors == 0) seen.bold = named.bright && !grey;
  if (cell.character == U' ') seen.foreground = -1, seen.bold = false;  // only the ground shows
  return seen;
}

class Emulator {
 public:
  Emulator(int lines, int columns) : vt_(vterm_new(lines, columns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  void Feed(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  Seen At(int line, int column) const {  // from 1
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{line - 1, column - 1}, &cell);
    Seen seen;
    seen.character = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    seen.background = Number(cell.bg, false);
    if (seen.character != U' ') {
      seen.foreground = Number(cell.fg, true);
      seen.bold = cell.attrs.bold != 0;
    }
    return seen;
  }
  std::pair<int, int> Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return {pos.row + 1, pos.col + 1};
  }

 private:
  static int Number(const VTermColor& color, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
      return -1;
    return VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : 1000;
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
};

// One terminal, the encoder's bytes going to the emulator.
class Judged {
 public:
  Judged(const Description& description, TerminalLayout layout)
      : description_(description), layout_(layout), emulator_(layout.lines, layout.columns) {}

  void Flush(const Screen& screen, bool lineInput = false) {
    std::string out;
    TerminalEncoder(description_.caps, layout_, shows_, out).Flush(screen, lineInput);
    emulator_.Feed(out);
  }
  // Each cell of the board in view against the model, rows from top.
  ::testing::AssertionResult ShowsBoard(const Screen& screen, int top = 1) const {
    const int lines = std::min(Screen::kRows, layout_.lines - layout_.rowOffset);
    for (int line = 1; line <= lines; ++line)
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Seen want = Expected(screen.At(top + line - 1, column), description_.colors);
        const Seen seen = emulator_.At(layout_.rowOffset + line, layout_.columnOffset + column);
        if (seen != want)
          return ::testing::AssertionFailure()
                 << "model row " << top + line - 1 << ", column " << column << " shows " << seen
                 << ", expected " << want;
      }
    return ::testing::AssertionSuccess();
  }
  void Repaint() { shows_.Forget(); }
  Emulator& emulator() { return emulator_; }
  TerminalShows& shows() { return shows_; }
  const TerminalLayout& layout() const { return layout_; }
  const Description& description() const { return description_; }

 private:
  const Description& description_;
  TerminalLayout layout_;
  TerminalShows shows_;
  Emulator emulator_;
};

constexpr TerminalLayout kExact{Screen::kRows, Screen::kColumns, 0, 0};
constexpr TerminalLayout kLarger{30, 100, 2, 10};  // the board in the middle

class TerminalJudge : public ::testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override {
    description_ = Describe(GetParam());
    if (!description_)
      GTEST_SKIP() << "no terminal description " << GetParam()
                   << " (Debian packages ncurses-base, ncurses-term)";
  }
  std::optional<Description> description_;
};

// A seeded sequence of frames: cells of every colour, blanks, whole rows,
// texts that run past the last column, the bottom right cell, and now and
// then a cleared screen drawn anew.
class Frames {
 public:
  explicit Frames(unsigned seed) : random_(seed) {}

  void Next(Screen& screen) {
    if (Draw(12) == 0) screen.Clear();
    for (int steps = 1 + Draw(8); steps > 0; --steps) {
      screen.SetColor(Draw(16));
      const int row = 1 + Draw(Screen::kRows);
      switch (Draw(6)) {
        case 0:  // a whole row
          screen.Locate(row, 1);
          screen.Write(Text(Screen::kColumns));
          break;
        case 1:  // blanks to the row's end
          screen.Locate(row, 1 + Draw(Screen::kColumns));
          screen.Write(std::string(static_cast<std::size_t>(Screen::kColumns), ' '));
          break;
        case 2:  // the last columns, and on into the next row
          screen.Locate(row, Screen::kColumns - Draw(3));
          screen.Write(Text(1 + Draw(6)));
          break;
        case 3:  // the bottom right cell and its neighbour
          screen.Locate(Screen::kRows, Screen::kColumns - 1 + Draw(2));
          screen.Write(Text(1));
          break;
        default:  // a short text anywhere, in its colour
          screen.Locate(row, 1 + Draw(Screen::kColumns));
          screen.Write(Text(1 + Draw(12)));
      }
    }
  }

 private:
  int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Text(int length) {
    static constexpr std::string_view kPieces[] = {" ", " ", " ", "_", "@",  "/",
                                                   "#", "=", "a", "Z", "\"", "\xc3\xa9"};
    std::string text;
    for (int i = 0; i < length; ++i) text += kPieces[Draw(std::size(kPieces))];
    return text;
  }
  std::mt19937 random_;
};

TEST_P(TerminalJudge, SeededFramesShowAsTheModel) {
  for (const TerminalLayout& layout : {kExact, kLarger}) {
    Judged terminal(*description_, layout);
    Screen screen;
    Frames frames(2024);
    for (int frame = 1; frame <= 300; ++frame) {
      frames.Next(screen);
      terminal.Flush(screen);
      ASSERT_TRUE(terminal.ShowsBoard(screen))
          << GetParam() << " " << layout.columns << "x" << layout.lines << ", frame " << frame;
    }
  }
}

// The game's own screens, flushed as the terminal console does before every
// key read that finds the model changed.
class JudgedConsole final : public HeadlessConsole {
 public:
  explicit JudgedConsole(Judged& terminal) : terminal_(terminal) {}
  std::string ReadKey() override {
    if (screen().Revision() != flushed_ || screen().Clearings() != cleared_) {
      flushed_ = screen().Revision();
      cleared_ = screen().Clearings();
      terminal_.Flush(screen());
      ++flushes_;
      EXPECT_TRUE(terminal_.ShowsBoard(screen())) << "flush " << flushes_;
    }
    return HeadlessConsole::ReadKey();
  }
  int flushes() const { return flushes_; }

 private:
  Judged& terminal_;
  std::uint64_t flushed_ = ~std::uint64_t{0};
  std::uint64_t cleared_ = 0;
  int flushes_ = 0;
};

TEST_P(TerminalJudge, TheGamesScreensShowAsTheModel) {
  Judged terminal(*description_, kExact);
  JudgedConsole console(terminal);
  Game game(console);
  game.playerName = {"Rubo", "Pelko"};
  console.SetDefaultRandom(0.5);
  // Down and Up at the menu, the help screen and back, the options with a
  // value changed and back, a race ended in a draw, and the way out.
  console.Type({keys::kDown, keys::kDown, keys::kUp, "H", " ", "O", keys::kDown, keys::kRight, " ",
                "S", "d", " ", "Q"});
  try {
    RunMainMenu(game);
  } catch (const ProgramEnd&) {
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the game waited for more keys";
  }
  EXPECT_GT(console.flushes(), 8);
  // The last board, once the game's screen is left, on the terminal's own.
  Emulator own(Screen::kRows, Screen::kColumns);
  std::string out;
  TerminalShows shows;
  TerminalEncoder(description_->caps, kExact, shows, out)
      .WriteLastScreen(console.screen(), console.screen().CursorRow() - 1, Screen::kColumns);
  own.Feed(out);
  for (int row = 1; row < console.screen().CursorRow(); ++row)
    for (int column = 1; column <= Screen::kColumns; ++column)
      ASSERT_EQ(own.At(row, column),
                Expected(console.screen().At(row, column), description_->colors))
          << GetParam() << ": the last board's row " << row << ", column " << column;
}

TEST_P(TerminalJudge, LastBoardOfFullRowsStandsWhole) {
  Screen screen;
  Frames frames(7);
  for (int frame = 0; frame < 40; ++frame) frames.Next(screen);
  for (int row = 1; row <= 23; row += 3) {
    screen.SetColor(row % 16);
    screen.Locate(row, 1);
    screen.Write(std::string(Screen::kColumns, static_cast<char>('A' + row)));
  }
  for (const int width : {80, 100}) {
    Emulator own(Screen::kRows, width);
    std::string out;
    TerminalShows shows;
    TerminalEncoder(description_->caps, kExact, shows, out).WriteLastScreen(screen, 23, width);
    own.Feed(out);
    const int left = (width - Screen::kColumns) / 2;
    for (int row = 1; row <= 23; ++row)
      for (int column = 1; column <= Screen::kColumns; ++column)
        ASSERT_EQ(own.At(row, left + column),
                  Expected(screen.At(row, column), description_->colors))
            << GetParam() << " " << width << " wide: row " << row << ", column " << column;
    EXPECT_EQ(own.Cursor(), std::make_pair(24, 1)) << "the shell goes on below the board";
  }
}

// Text that another program writes over the board is gone once the game
// clears its screen and draws it again, or Ctrl-L repaints; the same where
// the board stands in the middle of a larger terminal.
TEST_P(TerminalJudge, AnotherProgramsTextIsGoneAfterTheNextWholeRedraw) {
  constexpr std::string_view kIntruder =
      "\x1b[12;5H\x1b[0m\r\nBroadcast message from root: the system is going down\r\n";
  for (const TerminalLayout& layout : {kExact, kLarger}) {
    Judged terminal(*description_, layout);
    Screen screen;
    Frames frames(99);
    for (int frame = 0; frame < 20; ++frame) frames.Next(screen);
    terminal.Flush(screen);
    for (const bool byClearing : {true, false}) {
      terminal.emulator().Feed(kIntruder);
      if (byClearing) {  // a menu's whole redraw: the same cells again
        const Screen before = screen;
        screen.Clear();
        for (int row = 1; row <= Screen::kRows; ++row)
          for (int column = 1; column <= Screen::kColumns; ++column) {
            screen.SetColor(before.At(row, column).color);
            screen.Locate(row, column);
            screen.WriteCharacter(before.At(row, column).character);
          }
      } else {
        terminal.Repaint();
      }
      terminal.Flush(screen);
      EXPECT_TRUE(terminal.ShowsBoard(screen))
          << GetParam() << (byClearing ? ", cleared" : ", Ctrl-L") << " " << layout.columns;
      for (int line = 1; line <= layout.lines; ++line)
        for (int column = 1; column <= layout.columns; ++column) {
          const bool onBoard =
              line > layout.rowOffset && line <= layout.rowOffset + Screen::kRows &&
              column > layout.columnOffset && column <= layout.columnOffset + Screen::kColumns;
          if (onBoard) continue;
          ASSERT_EQ(terminal.emulator().At(line, column).character, U' ')
              << GetParam() << ": line " << line << ", column " << column << " outside the board";
        }
    }
  }
}

// A terminal one row short shows rows 1 to 24, and while a line is typed on
// row 25 the view moves down with it, the cursor at the typing.
TEST_P(TerminalJudge, TwentyFourRowsFollowTheTyping) {
  Judged terminal(*description_, TerminalLayout{24, 80, 0, 0});
  Screen screen;
  Frames frames(5);
  for (int frame = 1; frame <= 30; ++frame) {
    frames.Next(screen);
    terminal.Flush(screen);
    ASSERT_TRUE(terminal.ShowsBoard(screen)) << GetParam() << ", frame " << frame;
  }
  screen.SetColor(15);
  screen.Locate(25, 1);
  screen.Write("New name: Ru");
  terminal.Flush(screen, true);
  EXPECT_TRUE(terminal.ShowsBoard(screen, 2)) << GetParam() << ", typing";
  EXPECT_EQ(terminal.emulator().Cursor(), std::make_pair(24, 13));
  terminal.Flush(screen, false);
  EXPECT_TRUE(terminal.ShowsBoard(screen, 1)) << GetParam() << ", after typing";
}

// Nothing changed, or a racer drawn again where it stood: nothing to send.
TEST_P(TerminalJudge, AnUnchangedModelSendsNothing) {
  Judged terminal(*description_, kExact);
  Screen screen;
  Frames frames(3);
  frames.Next(screen);
  screen.SetColor(14);
  screen.Locate(5, 10);
  screen.Write("_@/");
  terminal.Flush(screen);
  auto flush = [&] {
    std::string out;
    TerminalEncoder(description_->caps, kExact, terminal.shows(), out).Flush(screen, false);
    return out;
  };
  EXPECT_EQ(flush(), "");
  screen.Locate(5, 10);
  screen.Write("_ /");
  screen.Locate(5, 11);
  screen.Write("@");
  EXPECT_EQ(flush(), "");
}

INSTANTIATE_TEST_SUITE_P(Descriptions, TerminalJudge, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           std::string name(info.param);
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace snail
