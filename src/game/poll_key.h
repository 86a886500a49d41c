#pragma once

#include <string>

#include "console/console.h"

namespace snail {

// The menus' key read: a pending key at once. When none is pending it waits
// for one first, with no timeout, so that a polling loop does not spin: an
// idle screen sleeps until a key, a signal or a resize wakes it. It then
// returns the empty text all the same, and the loop polls again.
inline std::string PollKey(Console& console) {
  std::string key = console.ReadKey();
  if (key.empty()) console.WaitForInput(MonotonicTime::max());
  return key;
}

}  // namespace snail
