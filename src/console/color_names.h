// The game's colours by name, as a terminal numbers them. The game counts in
// text-mode order (1 blue, 4 red, 6 brown); a terminal's eight base colours
// put red at 1, yellow at 3, blue at 4 and cyan at 6, and reach the other
// eight as the bright forms of those.
#pragma once

#include <array>

namespace snail {

// A terminal's base colours, in its own order.
enum TerminalBase : short {
  kTerminalBlack = 0,
  kTerminalRed = 1,
  kTerminalGreen = 2,
  kTerminalYellow = 3,
  kTerminalBlue = 4,
  kTerminalMagenta = 5,
  kTerminalCyan = 6,
  kTerminalWhite = 7,
};

struct NamedColor {
  TerminalBase base;
  bool bright;
};

// Indexed by the game's colour number, 0 to 15.
inline constexpr std::array<NamedColor, 16> kColorsByName = {{
    {kTerminalBlack, true},     // 0 black: black text on the black background would vanish; grey
    {kTerminalBlue, false},     // 1 blue
    {kTerminalGreen, false},    // 2 green
    {kTerminalCyan, false},     // 3 cyan
    {kTerminalRed, false},      // 4 red
    {kTerminalMagenta, false},  // 5 magenta
    {kTerminalYellow, false},   // 6 brown
    {kTerminalWhite, false},    // 7 white
    {kTerminalBlack, true},     // 8 grey
    {kTerminalBlue, true},      // 9 light blue
    {kTerminalGreen, true},     // 10 light green
    {kTerminalCyan, true},      // 11 light cyan
    {kTerminalRed, true},       // 12 light red
    {kTerminalMagenta, true},   // 13 light magenta
    {kTerminalYellow, true},    // 14 yellow
    {kTerminalWhite, true},     // 15 bright white
}};

}  // namespace snail
