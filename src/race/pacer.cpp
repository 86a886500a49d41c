#include "race/pacer.h"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace snail {
namespace {

// The pass rate in lowest terms: kPasses passes every kNanoseconds, so that
// the products below stay within 64 bits for a century of racing.
constexpr std::int64_t kPerSecond = 1'000'000'000;
constexpr std::int64_t kCommon = std::gcd(std::int64_t{kPassesPerSecond}, kPerSecond);
constexpr std::int64_t kPasses = kPassesPerSecond / kCommon;
constexpr std::int64_t kNanoseconds = kPerSecond / kCommon;

}  // namespace

Pacer::Pacer(Console& console, std::uint64_t movePeriod)
    : console_(console),
      movePeriod_(std::max<std::uint64_t>(movePeriod, 1)),
      origin_(console.Now()) {
  showing_ = ShowingPassFrom(1);  // pass 0 is a move step: pass 1 shows it
}

// Called once the passes due at the last look have run: sleeps until the
// next pass whose result can show, or until a key comes, and then reads the
// clock, once a wake. A wait whose deadline has passed returns at once.
void Pacer::LookAtTheClock() {
  if (pass_ > showing_) showing_ = NextShowingPass();
  console_.WaitForInput(DueTime(showing_));
  const MonotonicTime now = console_.Now();
  // Woken by a key before the next pass was due: that pass reads it at once.
  due_ = std::max(DueBy(now), pass_ + 1);
  if (due_ > showing_ + 1 + kLatePasses) {  // stopped or starved: no burst of catch-up passes
    origin_ = now;
    base_ = pass_;
    due_ = pass_ + 1;
  }
}

// The showing pass after showing_: the first that is a frame on. Showing
// passes lie whole move periods apart, so the move step that comes first
// after a frame runs at most kFramePasses passes after it was due, and the
// pass after each move step, whose end test can close the race, no later.
std::uint64_t Pacer::NextShowingPass() const {
  const std::uint64_t periods = (kFramePasses + movePeriod_ - 1) / movePeriod_;
  return ShowingPassFrom(std::max(pass_, showing_ + periods * movePeriod_));
}

// The first pass from this one on that comes just after a move step.
std::uint64_t Pacer::ShowingPassFrom(std::uint64_t pass) const {
  const std::uint64_t wanted = 1 % movePeriod_;
  return pass + (movePeriod_ + wanted - pass % movePeriod_) % movePeriod_;
}

// The passes due by that time: all those before the one returned.
std::uint64_t Pacer::DueBy(MonotonicTime time) const {
  if (time < origin_) return base_;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(time - origin_).count();
  return base_ + static_cast<std::uint64_t>(elapsed * kPasses / kNanoseconds) + 1;
}

// The first moment at which the pass is due, to the nanosecond rounded up.
MonotonicTime Pacer::DueTime(std::uint64_t pass) const {
  const auto passes = static_cast<std::int64_t>(pass - base_);
  return origin_ + std::chrono::nanoseconds((passes * kNanoseconds + kPasses - 1) / kPasses);
}

}  // namespace snail
