// Rounding of computed rows, columns and colours.
#pragma once

#include <cmath>

namespace snail {

// To the nearest whole number, ties to even: nearest(35.5) is 36, nearest(34.5) is 34.
inline int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

inline int Floor(double x) { return static_cast<int>(std::floor(x)); }

}  // namespace snail
