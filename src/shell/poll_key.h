#pragma once

#include <chrono>
#include <string>

#include "console/console.h"

namespace snail {

// A key read without waiting, as the menus poll. When no key is pending it
// idles for about a millisecond first, so that a polling loop does not spin.
inline std::string PollKey(Console& console) {
  std::string key = console.ReadKey();
  if (key.empty()) console.WaitForInput(console.Now() + std::chrono::milliseconds(1));
  return key;
}

}  // namespace snail
