// The screens of the game, as the soak tells them apart and counts them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace snail {

enum class Place { kMenu, kOptions, kRenamePrompt, kHelp, kRace, kOutcome, kFarewell };
inline constexpr std::size_t kPlaces = 7;

std::string_view PlaceName(Place place);
// The screen on show, by texts that stand only there; the rename prompt and
// the farewell are told by the calls that show them instead.
std::optional<Place> Classify(const Screen& screen);

}  // namespace snail
