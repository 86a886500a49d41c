// The bytes that bring a terminal from what it is known to show to what the
// screen model holds: a function of the terminal's capabilities, where the
// board stands, the model and what the terminal shows, and nothing else.
// Its output never rests on how a terminal wraps at its margin: after the
// last column the cursor's place counts as unknown, and the bottom right
// cell is put in without writing there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"

namespace snail {

// Where the board stands on the terminal.
struct TerminalLayout {
  int lines = 24;  // the terminal's size
  int columns = Screen::kColumns;
  int rowOffset = 0;     // terminal lines above the board
  int columnOffset = 0;  // terminal columns left of the board
};

// What the terminal is known to show, carried from one flush to the next.
struct TerminalShows {
  static constexpr int kNoLook = 0xFF;  // the terminal's look is not known

  ShownScreen board{true};      // the board's cells; line 1 is the board's first line
  bool entered = false;         // the game's screen is on the terminal
  bool cleared = false;         // and cleared since; board says what it shows
  std::uint64_t clearings = 0;  // the model's clearings that the terminal has seen
  int viewTop = 1;              // the model's row on the board's first line
  int cursorLine = 0;           // where the cursor stands, from 1; 0 where not known
  int cursorColumn = 0;
  int cursorShown = -1;  // 1 shown, 0 hidden, -1 not known
  int look = kNoLook;    // the look that new characters get

  // The terminal may show anything now: it is cleared at the next flush.
  void Forget() { cleared = false; }
};

class TerminalEncoder {
 public:
  // Appends to out; shows follows what the bytes do.
  TerminalEncoder(const TerminalCapabilities& caps, const TerminalLayout& layout,
                  TerminalShows& shows, std::string& out)
      : caps_(caps), layout_(layout), shows_(shows), out_(out) {}

  // The cells where the terminal differs from the model, and the cursor
  // while lineInput. After the model was cleared, or where the terminal may
  // show anything, it clears the terminal first and draws the board whole;
  // the first time it takes the game's own screen.
  void Flush(const Screen& screen, bool lineInput);
  // The terminal cleared in its own colours and the text on it, wrapped at
  // its edge, instead of the board.
  void ShowMessage(std::string_view text);
  // Gives the terminal back: the cursor shown on its bottom line, its own
  // colours, its own screen.
  void Leave();
  // Once the game's screen is left: rows 1 to lastRow of the model, in their
  // colours, from the cursor down, each ended by a line end, as far across
  // as the board stood on a terminal `width` columns wide.
  void WriteLastScreen(const Screen& screen, int lastRow, int width);

 private:
  bool PutCell(const Screen& screen, int line, int column, const Cell& cell);
  bool EraseRest(const Screen& screen, int line, int column);
  void PutBottomRight(const Cell& left, const Cell& cell);
  bool Put(int line, int column, char32_t character, int look);
  void Write(char32_t character, int look);
  void MoveTo(int line, int column);
  bool RewriteUpTo(int column, std::size_t limit);
  void SetLook(int look);
  void SetCursorShown(bool shown);
  void Clear(bool blackBoard);
  void Append(std::string_view text, int affectedLines = 1);
  char32_t Showable(char32_t character) const;

  const TerminalCapabilities& caps_;
  const TerminalLayout& layout_;
  TerminalShows& shows_;
  std::string& out_;
  int paddingLeftMs_ = kLongestFlushPaddingMs;
};

// The bytes that give the terminal back from any state the game may have
// left it in: for a last resort, where nothing may be worked out any more.
std::string RestoreBytes(const TerminalCapabilities& caps, const TerminalLayout& layout);

}  // namespace snail
