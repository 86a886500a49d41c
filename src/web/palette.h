// The colours a text-mode screen shows for a terminal's eight base colours
// and their bright forms; the page draws the game's colours by name with them.
#pragma once

#include <array>
#include <cstdint>

#include "console/color_names.h"

namespace snail {

struct BaseColor {
  std::uint32_t normal;  // 0xRRGGBB
  std::uint32_t bright;
};

// Indexed by TerminalBase. The base yellow is the dark one, brown.
inline constexpr std::array<BaseColor, 8> kBasePalette = {{
    {0x000000, 0x555555},  // black, grey
    {0xAA0000, 0xFF5555},  // red
    {0x00AA00, 0x55FF55},  // green
    {0xAA5500, 0xFFFF55},  // yellow: brown, yellow
    {0x0000AA, 0x5555FF},  // blue
    {0xAA00AA, 0xFF55FF},  // magenta
    {0x00AAAA, 0x55FFFF},  // cyan
    {0xAAAAAA, 0xFFFFFF},  // white, bright white
}};

// The game's colour number's look on the page.
constexpr std::uint32_t PageColor(int color) {
  const NamedColor& named = kColorsByName[static_cast<std::size_t>(color & 15)];
  const BaseColor& base = kBasePalette[static_cast<std::size_t>(named.base)];
  return named.bright ? base.bright : base.normal;
}

}  // namespace snail
