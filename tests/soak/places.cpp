/*
 * Tells which of the game's screens is showing by probing a few fixed cells of the text screen,
 * and gives each place its name for reports.
 */
#include "places.h"

#include <string>

namespace snail {
namespace {

// In the order of Place, whose values index it.
constexpr std::string_view kPlaceNames[kPlaces] = {
    "main menu", "options", "rename prompt", "help", "race", "outcome", "farewell",
};

bool Shows(const Screen& screen, int row, int column, std::u32string_view text) {
  for (const char32_t c : text)
    if (screen.At(row, column++).character != c) return false;
  return true;
}

}  // namespace

std::string_view PlaceName(Place place) { return kPlaceNames[static_cast<std::size_t>(place)]; }

std::optional<Place> Classify(const Screen& screen) {
  if (Shows(screen, 21, 36, U"QUIT")) return Place::kMenu;
  if (Shows(screen, 4, 36, U"OPTIONS")) return Place::kOptions;
  if (Shows(screen, 4, 38, U"HELP")) return Place::kHelp;
  // A race and its outcome both have these two marks on row 6, so the text of row 10 parts them.
  if (Shows(screen, 6, 10, U"^") && Shows(screen, 6, 20, U"#")) {
    const std::string row10 = screen.Row(10);
    const bool over = row10.find("Wins!") != row10.npos || row10.find("Draw!") != row10.npos;
    return over ? Place::kOutcome : Place::kRace;
  }
  return std::nullopt;
}

}  // namespace snail
