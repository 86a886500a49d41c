#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"

namespace snail {

// The most characters the renaming prompt takes, quotes included: short
// enough that every remark, outcome and label holding a name keeps its row.
inline constexpr std::size_t kNameLimit = 24;

// The value of a typed line: leading blanks and tabs skipped; inside double
// quotes blanks and commas belong to it, otherwise it ends at a comma and
// loses its trailing blanks. No value (nullopt) when anything but blanks is
// left after it; an empty value means the line gave none.
std::optional<std::string> ParseNameLine(std::string_view line);

// Asks for a new name for player 1 (player == 1) or player 2 (any other
// value) at row 21; an empty answer keeps the old name.
void RenamePlayer(Game& game, int player);

}  // namespace snail
