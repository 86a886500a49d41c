// Paces the race's passes in clock time. The rules of a pass count passes
// only; this is the one place where the race meets the clock.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace snail {

// At this rate a player tapping steadily about five times a second edges out
// the computer at its default strength, while full strength is beyond anyone.
inline constexpr int kPassesPerSecond = 6000;

// Pass p is due p / kPassesPerSecond seconds after the race began. Between
// the passes whose result can show, the pacer sleeps; on waking it lets
// every pass that is due by then run, one after the other.
class Pacer {
 public:
  // movePeriod: the passes from one move step to the next, passes 0,
  // movePeriod, 2 * movePeriod and so on.
  Pacer(Console& console, std::uint64_t movePeriod);

  // Called before every pass, in order; returns once the pass may run.
  // True when the pass may read a key: of the passes due by a look at the
  // clock, only the last one came after the keys that have arrived.
  // Inline: it runs on every pass, and mostly only counts.
  bool BeforePass() {
    if (pass_ >= due_) LookAtTheClock();
    const bool mayRead = pass_ + 1 == due_;
    ++pass_;
    return mayRead;
  }

 private:
  // A pass's result can show in the pass after a move step: the move is drawn
  // and the end test has seen it. The pacer wakes for one at most every
  // kFramePasses passes (20 ms, 50 frames a second); a move then shows at
  // most 20 ms after its pass was due.
  static constexpr std::uint64_t kFramePasses = kPassesPerSecond / 50;
  // A wake this late past the pass slept for means the process was stopped or
  // starved: the schedule starts afresh rather than catch up (50 ms).
  static constexpr std::uint64_t kLatePasses = kPassesPerSecond / 20;

  void LookAtTheClock();
  std::uint64_t NextShowingPass() const;
  std::uint64_t ShowingPassFrom(std::uint64_t pass) const;
  std::uint64_t DueBy(MonotonicTime time) const;
  MonotonicTime DueTime(std::uint64_t pass) const;

  Console& console_;
  std::uint64_t movePeriod_;
  MonotonicTime origin_;       // when pass base_ was due
  std::uint64_t base_ = 0;     // the pass the schedule counts from
  std::uint64_t pass_ = 0;     // the pass about to run
  std::uint64_t due_ = 1;      // the passes before this one are due: pass 0 at once
  std::uint64_t showing_ = 0;  // the next pass to wake for
};

}  // namespace snail
