// The screen as the page reads it for players who cannot see the board or
// cannot type on it: which kind of screen stands, what a tap on one of its
// rows means, its text for a screen reader, and what is new on it. All of it
// is read off the screen model, as a sighted player reads the board.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace snail {

enum class ScreenKind : int {
  kOther = 0,    // a menu, the help, a prompt: rows are tapped
  kRace = 1,     // the two lanes, while the race runs
  kOutcome = 2,  // the lanes with a message between them
};

ScreenKind KindOfScreen(const Screen& screen);

// The key name (as the page hands keys over) of a tap on that row: the
// row's one hotkey letter, " " on a row that asks for space; empty when the
// row means nothing.
std::string TapKeyOfRow(const Screen& screen, int row);

// A row's words as a reader takes them: blanks trimmed and collapsed, the
// letter-spaced title closed up; empty for a row of art or track marks.
std::string ReadableRow(const Screen& screen, int row);

// The whole screen as lines of text: the left block of a two-block screen
// before the right one, art and racers left out.
std::string ReadableText(const Screen& screen);

// What a sighted player reads on the screen: its title, the selected item,
// then its rows.
inline constexpr std::size_t kTitlePart = 0, kItemPart = 1, kFirstRowPart = 2;
using NewsParts = std::array<std::string, kFirstRowPart + Screen::kRows>;

// What a sighted player reads anew on each look at the screen.
class ScreenNarrator {
 public:
  // The lines new since the last look, each ended by "\n".
  std::string News(const Screen& screen);

 private:
  NewsParts said_;  // what the last look read
};

}  // namespace snail
