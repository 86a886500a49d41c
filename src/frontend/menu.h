// What the main menu and the options menu share: the shape of an item line,
// its drawing, the pointer and the hotkey lookup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/game.h"

namespace snail {

// Every item line starts here, and the pointer racer stands here on the
// line's leading blanks.
inline constexpr int kMenuColumn = 32;

// The blanks that lead every item line: the pointer's place, which the next
// drawing of the line writes back over the pointer.
inline constexpr std::string_view kPointerPlace = "    ";

// An item line as it reads after the pointer's place, the hotkey letter in
// cyan among the rest in yellow: before, hotkey, after, then the value.
struct MenuLine {
  int row;
  std::string_view before;                // yellow; empty when the line starts with its hotkey
  char hotkey;                            // cyan; the key, upper-cased, that picks the item
  std::string_view after;                 // yellow
  std::string (*value)(Game&) = nullptr;  // the current setting shown after the label, if any
};

// One line from the menu column. The pointer's place takes the colour of the
// first piece, and only the last piece ends the line, so the cursor stands at
// column 1 of the next row afterwards. A line that does not apply is written
// whole in grey, value and all.
void DrawMenuLine(Game& game, const MenuLine& line, bool applies = true);

// The pointer: a racer facing right on the pointer's place of that row.
void DrawMenuPointer(Game& game, int row);

// The index of the item whose hotkey the key is, -1 when none is. Items are
// a menu's table, each with its MenuLine as `line`.
//
// Only a one-character key can be a hotkey. The check matters: a poll that
// found no key gives the empty text, and looked up as a text among the
// hotkey letters the empty text is found at once ("SPOHQ".find("") is 0), so
// an idle main menu would start a race.
template <typename Item, std::size_t kCount>
constexpr int FindHotkey(const Item (&items)[kCount], std::string_view key) {
  if (key.size() != 1) return -1;
  for (std::size_t i = 0; i < kCount; ++i)
    if (items[i].line.hotkey == key.front()) return static_cast<int>(i);
  return -1;
}

}  // namespace snail
