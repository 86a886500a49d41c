// Paces the race's passes in clock time. The rules of a pass count passes
// only; this is the one place where the race meets the clock.
#pragma once

#include <chrono>

#include "console/console.h"

namespace snail {

// At this rate a player tapping steadily about five times a second edges out
// the computer at its default strength, while full strength is beyond anyone.
inline constexpr int kPassesPerSecond = 6000;

class Pacer {
 public:
  explicit Pacer(Console& console);

  // Called before every pass: once a batch of passes has run, waits for the
  // next batch to be due, or for a key.
  void BeforePass();

 private:
  static constexpr int kPassesPerBatch = 12;  // one batch every 2 ms
  static constexpr auto kBatchPeriod =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(double{kPassesPerBatch} / kPassesPerSecond));

  Console& console_;
  MonotonicTime nextBatch_;
  int passesLeft_ = kPassesPerBatch;
};

}  // namespace snail
