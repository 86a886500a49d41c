// What drawing needs to know of the user's terminal, read once from its
// entry in the terminal database into plain data: the strings it takes, what
// it does at the margin, how the game's colours look on it and how it is
// padded. A frame is then made from this alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace snail {

// How a game colour is drawn: a terminal colour on black, or the terminal's
// own colours; and attributes.
struct TerminalLook {
  short foreground = -1;  // the terminal's colour numbers; -1 for its own colours
  short background = -1;
  bool bold = false;
  bool dim = false;

  bool operator==(const TerminalLook&) const = default;
};

// The looks: one per game colour, 0 to 15, and the terminal's own colours.
inline constexpr int kPlainLook = 16;
inline constexpr int kLookCount = kPlainLook + 1;

// How the terminal takes the delays that its strings name ("$<5>", "$<5/>").
struct TerminalPadding {
  bool everyDelay = false;  // optional delays too, not only the mandatory ones
  bool takesPadBytes = true;
  char padByte = '\0';
  int baudRate = 38400;  // how many pad bytes make a delay
};

struct TerminalCapabilities {
  // The strings as the entry gives them, delays and all; empty where the
  // terminal has none.
  std::string moveCursor;   // to a line and column, from 0; takes numbers only
  std::string enterScreen;  // the game's own screen
  std::string leaveScreen;
  std::string hideCursor;
  std::string showCursor;
  std::string clearScreen;  // and the cursor to the top left
  std::string clearLine;    // from the cursor to the line's end
  std::string insertBlank;  // one blank at the cursor, the rest pushed right
  std::string enterInsert;  // or an insert mode for the characters written
  std::string leaveInsert;
  std::string cursorLeft;     // one column back
  bool autoWraps = true;      // writing the last column moves the cursor on
  bool delaysWrap = true;     // only with the next character, as most terminals do
  bool movesInLook = true;    // the cursor may move while attributes are on
  bool erasesInLook = false;  // erasing paints the current background
  bool anyCharacter = true;   // the locale can show any character, not only ASCII
  int lines = 24;             // the size the entry gives, until the terminal tells
  int columns = 80;
  TerminalPadding padding;

  // The looks, and the strings that make them: attributes on, each look's
  // foreground, the board's background; every attribute off, and then the
  // terminal's own colours too.
  std::array<TerminalLook, kLookCount> looks{};
  std::array<std::string, kLookCount> foregroundOf{};
  std::string bold;
  std::string dim;
  std::string black;
  std::string reset;
  std::string plain;

  bool CanInsert() const { return !insertBlank.empty() || !enterInsert.empty(); }
};

// The capabilities of the terminal database's current entry, or nothing
// where the game cannot draw on it: no way to put the cursor anywhere, or a
// way that asks for anything but numbers.
std::optional<TerminalCapabilities> ReadTerminalCapabilities(bool anyCharacter, int baudRate);

// Whether a string that takes parameters takes numbers only: no string
// parameter ("%s", "%l") that a number would be taken for.
bool TakesOnlyNumbers(std::string_view text);

// The bounds of padding: a delay is cut to the first, and the delays of one
// flush together to the second, so that no terminal entry can hold the game.
inline constexpr int kLongestDelayMs = 50;
inline constexpr int kLongestFlushPaddingMs = 200;

// Appends text to out as the terminal is to be sent it: each delay that it
// needs as pad bytes, a delay marked "*" once per affected line, within
// budgetMs, which shrinks by what was spent.
void AppendPadded(std::string& out, std::string_view text, const TerminalPadding& padding,
                  int& budgetMs, int affectedLines = 1);

}  // namespace snail
