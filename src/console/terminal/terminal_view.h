// The screen model on the user's terminal: the writer that owns standard
// output, the terminal's size and what it shows, and hands the bytes that
// TerminalEncoder makes to the terminal, one write per flush. It keeps the
// board in the middle of a larger terminal, the view of a terminal one row
// short, and the message that stands while the terminal is too small.
#pragma once

#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_capabilities.h"
#include "console/terminal/terminal_encoder.h"

namespace snail {

class TerminalView {
 public:
  // Reads what it needs of the terminal from the terminal database, once;
  // false when the terminal is unknown or cannot put the cursor anywhere,
  // as the game needs. The board's cells are drawn black; around the board
  // the terminal keeps its own colours.
  bool Open(bool utf8);
  // Forgets the terminal.
  void Close() { open_ = false; }
  // Whether the game's screen is one of the terminal's own that goes away
  // when the game leaves it.
  bool HasOwnScreen() const { return !caps_.enterScreen.empty(); }

  // Sends the cells where the terminal differs from the model, and the
  // cursor while lineInput; nothing while the terminal is too small or
  // nothing changed. The first flush after Open or Leave takes the
  // terminal's screen first, and one after the model was cleared clears
  // the terminal too.
  void Flush(const Screen& screen, bool lineInput);
  // Takes the terminal's size afresh and repaints it whole on the next flush,
  // or shows the size message.
  void Resize();
  // The terminal may show something else now: clear it and repaint it whole
  // on the next flush.
  void Repaint() { shows_.Forget(); }
  bool TooSmall() const { return tooSmall_; }

  // Gives the terminal back: the cursor shown on its bottom line, its own
  // colours, its own screen.
  void Leave();
  // Once the game's screen is left: writes rows 1 to lastRow of the model,
  // in their colours, on the terminal's own screen from the cursor down,
  // each row ended by a line end, as far across as the board stood.
  void WriteLastScreen(const Screen& screen, int lastRow);
  // What Leave sends from any state, made in advance for a last resort that
  // may only write them: good since the last Resize.
  const std::string& RestoreBytes() const { return restore_; }

 private:
  void ShowSizeMessage();
  TerminalEncoder Encoder() { return TerminalEncoder(caps_, layout_, shows_, out_); }
  void Send();

  TerminalCapabilities caps_;
  TerminalLayout layout_;
  TerminalShows shows_;
  bool open_ = false;
  bool tooSmall_ = false;  // the size message stands instead of the game
  std::string restore_;
  std::string out_;  // the bytes of the flush being made
};

}  // namespace snail
