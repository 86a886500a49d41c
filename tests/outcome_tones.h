// The tones that end a race, as (hertz, ticks; 30000 Hz is a rest): what the
// outcome tests expect, and a real sequence for the tests of the sound path.
#pragma once

#include <vector>

#include "console/headless_console.h"

namespace snail {

inline const std::vector<ToneRecord> kWinnerTones{
    {800, 2}, {30000, 2}, {800, 2}, {30000, 1}, {1600, 4}};
inline const std::vector<ToneRecord> kDrawTones{{208, 4}, {30000, 1}, {208, 4}};

}  // namespace snail
