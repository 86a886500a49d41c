// The screen model as the user's terminal shows it, through ncursesw: the
// game's colours, the cells that changed, the cursor while a line is typed,
// the board in the middle of a larger terminal, the view of a terminal one
// row short, and the message that stands while the terminal is too small for
// the game.
#pragma once

#include <string>

#include "console/screen.h"

namespace snail {

class TerminalView {
 public:
  // Sets up the terminal that newterm has just made current: colours, the
  // cursor hidden, the size. The board's cells are drawn black; around the
  // board the terminal keeps its own colours.
  void Open(bool utf8);

  // Sends the cells that changed since the last flush, and the cursor while
  // lineInput; nothing while the terminal is too small.
  void Flush(Screen& screen, bool lineInput);
  // Takes the terminal's size afresh and repaints it whole on the next flush,
  // or shows the size message.
  void Resize(Screen& screen);
  bool TooSmall() const { return tooSmall_; }
  // The terminal may have lost the cursor's state (a stop): send it again.
  void ForgetCursor() { cursorShown_ = !cursorShown_; }

  // Once the game's screen is left: the bytes that write rows 1 to lastRow
  // of the model, in their colours, on the terminal's own screen from the
  // cursor down, each row ended by a line end, as far across as the board
  // stood.
  std::string LastScreen(const Screen& screen, int lastRow) const;

 private:
  // How one game colour is drawn: a colour pair (foreground on black) and
  // curses attributes.
  struct Look {
    short pair = 0;
    unsigned long attributes = 0;
  };

  void SetUpColors();
  void PutCell(int row, int column, const Cell& cell);
  void ShowSizeMessage();
  char32_t Shown(char32_t character) const;

  Look looks_[16];
  bool utf8_ = true;          // the locale can show any character
  bool cursorShown_ = false;  // as last sent to the terminal
  int cursorRow_ = 0;         // where it was last put, while shown
  int cursorColumn_ = 0;
  int viewTop_ = 1;        // the model's row on the board's first line
  int rowOffset_ = 0;      // terminal lines above the board
  int columnOffset_ = 0;   // terminal columns left of the board
  bool tooSmall_ = false;  // the size message stands instead of the game
};

}  // namespace snail
