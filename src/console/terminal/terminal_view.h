// The screen model as the user's terminal shows it, written with the
// terminal database's strings: the game's colours, the cells that changed,
// the cursor while a line is typed, the board in the middle of a larger
// terminal, the view of a terminal one row short, and the message that
// stands while the terminal is too small for the game. A flush goes out as
// one write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace snail {

class TerminalView {
 public:
  // Looks the terminal up in the terminal database and learns its colours;
  // false when it is unknown or cannot put the cursor anywhere, as the game
  // needs. The board's cells are drawn black; around the board the terminal
  // keeps its own colours.
  bool Open(bool utf8);
  // Forgets the terminal's entry.
  void Close();
  // Whether the game's screen is one of the terminal's own that goes away
  // when the game leaves it.
  bool HasOwnScreen() const { return enterScreen_ != nullptr; }

  // Sends the cells that changed since the last flush, and the cursor while
  // lineInput; nothing while the terminal is too small or nothing changed.
  // The first flush after Open or Leave takes the terminal's screen first.
  void Flush(Screen& screen, bool lineInput);
  // Takes the terminal's size afresh and repaints it whole on the next flush,
  // or shows the size message.
  void Resize(Screen& screen);
  // The terminal may show something else now: clear it and repaint it whole
  // on the next flush.
  void Repaint() { cleared_ = false; }
  bool TooSmall() const { return tooSmall_; }

  // Gives the terminal back: the cursor shown on its bottom line, its own
  // colours, its own screen.
  void Leave();
  // What Leave sends but the cursor's move, for a moment when nothing else
  // may be done: the terminal's own colours, its cursor, its own screen.
  std::string RestoreBytes() const;
  // Once the game's screen is left: writes rows 1 to lastRow of the model,
  // in their colours, on the terminal's own screen from the cursor down,
  // each row ended by a line end, as far across as the board stood.
  void WriteLastScreen(const Screen& screen, int lastRow);

 private:
  static constexpr int kPlain = 16;  // the look of the terminal's own colours
  static constexpr int kLooks = kPlain + 1;
  static constexpr int kNoLook = 0xFF;  // the terminal's look is not known

  // How a game colour is drawn: a terminal colour on black, or the
  // terminal's own colours; and attributes.
  struct Look {
    short foreground = -1;  // the terminal's colour numbers; -1 for its own colours
    short background = -1;
    bool bold = false;
    bool dim = false;

    bool operator==(const Look&) const = default;
  };
  // What the terminal shows in one of the board's cells.
  struct ShownCell {
    char32_t character = U'\0';
    std::uint8_t look = kNoLook;  // kNoLook: not known
  };

  void SetUpLooks();
  Look GameLook(int color, bool colors, bool sixteen) const;
  void PutCell(const Screen& screen, int row, int column, const Cell& cell);
  bool EraseRest(const Screen& screen, int row, int column);
  bool Put(int line, int column, char32_t character, int look);
  void MoveTo(int line, int column);
  bool RewriteUpTo(int column, std::size_t limit);
  void SetLook(int look);
  void SetCursorShown(bool shown);
  void ClearScreen();
  void ShowSizeMessage();
  void Send();
  char32_t Shown(char32_t character) const;

  // The terminal's strings, from its entry; null where it has none.
  const char* moveCursor_ = nullptr;   // to a line and column, from 0
  const char* enterScreen_ = nullptr;  // the game's own screen
  const char* leaveScreen_ = nullptr;
  const char* hideCursor_ = nullptr;
  const char* showCursor_ = nullptr;
  const char* clearScreen_ = nullptr;  // and the cursor to the top left
  const char* clearLine_ = nullptr;    // from the cursor to the line's end
  bool scrollsAtLastCell_ = false;     // writing the bottom right cell scrolls the screen
  bool movesInLook_ = true;            // the cursor may move while attributes are on
  bool erasesInLook_ = false;          // erasing paints the current background

  Look looks_[kLooks];
  // The strings that make the looks, with their padding: attributes on,
  // each look's foreground, the board's background; every attribute off,
  // and then the terminal's own colours too.
  std::string bold_;
  std::string dim_;
  std::string foregroundOf_[kLooks];
  std::string black_;
  std::string reset_;
  std::string plain_;
  bool utf8_ = true;  // the locale can show any character

  int lines_ = 24;  // the terminal's size
  int columns_ = Screen::kColumns;
  int viewTop_ = 1;        // the model's row on the board's first line
  int rowOffset_ = 0;      // terminal lines above the board
  int columnOffset_ = 0;   // terminal columns left of the board
  bool tooSmall_ = false;  // the size message stands instead of the game

  // What the terminal has been sent.
  bool entered_ = false;  // the game's screen is on the terminal
  bool cleared_ = false;  // and shown_ says what it shows
  std::array<ShownCell, Screen::kRows * Screen::kColumns> shown_{};  // the board's cells
  int cursorLine_ = 0;  // where the cursor stands, from 1; 0 where that is not known
  int cursorColumn_ = 0;
  int cursorShown_ = -1;  // 1 shown, 0 hidden, -1 not known
  int look_ = kNoLook;    // the look that new characters get
  std::string out_;       // the bytes of the flush being made
};

}  // namespace snail
