#pragma once

#include <chrono>
#include <string>

#include "console/console.h"

namespace snail {

// A key read without waiting, as the menus poll. When no key is pending it
// idles first, so that a polling loop does not spin. A key ends the idling at
// once, so its length only sets how often an idle loop wakes: every 10 ms
// costs next to nothing, where every millisecond costs a percent or two of a
// core in the system's wake-ups alone.
inline std::string PollKey(Console& console) {
  std::string key = console.ReadKey();
  if (key.empty()) console.WaitForInput(console.Now() + std::chrono::milliseconds(10));
  return key;
}

}  // namespace snail
