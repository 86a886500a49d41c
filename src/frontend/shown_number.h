#pragma once

#include <string>

#include "console/console.h"

namespace snail {

// A number as the menus and the renaming prompt show it: NumberText without
// the blank it puts before a number that is not negative.
inline std::string ShownNumber(Console& console, double x) {
  std::string text = console.NumberText(x);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace snail
