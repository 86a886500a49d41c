/*
 * Feeds the game keys and random numbers queued beforehand, on a clock that moves only when a wait
 * or Stall advances it. Poll hands due keys to the base class's queue: one list is released by the
 * count of reads, the other by the clock. WaitForInput jumps straight to the next event and throws
 * once nothing more can come.
 */
#include "console/headless_console.h"

#include <algorithm>
#include <iterator>

#include "console/text.h"

namespace snail {

HeadlessConsole::HeadlessConsole(std::string commandTail) : ConsoleBase(std::move(commandTail)) {}

void HeadlessConsole::Type(std::initializer_list<std::string_view> keyTexts, std::size_t atRead) {
  for (std::string_view key : keyTexts) script_.push_back({std::string(key), atRead});
}

void HeadlessConsole::TypeLine(std::string_view line, std::size_t atRead) {
  for (char32_t c : DecodeUtf8(line)) script_.push_back({EncodeUtf8(c), atRead});
  script_.push_back({"\r", atRead});
}

void HeadlessConsole::TypeAt(std::chrono::nanoseconds at,
                             std::initializer_list<std::string_view> keyTexts) {
  const MonotonicTime moment = MonotonicTime{} + at;
  // Searching past equal moments keeps keys of the same moment in the order they were added.
  auto place = std::upper_bound(timed_.begin(), timed_.end(), moment,
                                [](MonotonicTime t, const Timed& key) { return t < key.at; });
  for (std::string_view key : keyTexts)
    place = std::next(timed_.insert(place, {std::string(key), moment}));
}

void HeadlessConsole::ScriptRandom(std::initializer_list<double> numbers) {
  randoms_.insert(randoms_.end(), numbers.begin(), numbers.end());
}

void HeadlessConsole::Poll() {
  // Only the front is tested, so a key with a later atRead holds back those behind it.
  while (!script_.empty() && script_.front().atRead <= keyReads_) {
    Enqueue(std::move(script_.front().key));
    script_.pop_front();
    lastInput_ = now_;
  }
  while (!timed_.empty() && timed_.front().at <= now_) {
    Enqueue(std::move(timed_.front().key));
    timed_.pop_front();
    lastInput_ = now_;
  }
}

std::string HeadlessConsole::ReadKey() {
  // Counted before the base class polls, so a key with atRead 1 reaches the first read.
  ++keyReads_;
  return ConsoleBase::ReadKey();
}

void HeadlessConsole::WaitForInput(MonotonicTime deadline) {
  ++waits_;
  Poll();
  if (KeyPending()) return;
  if (!timed_.empty()) deadline = std::min(deadline, timed_.front().at);
  if (deadline == MonotonicTime::max()) {
    // Keys scripted for later reads come with the reads after this wait.
    if (!script_.empty()) return;
    now_ = std::max(now_, lastInput_ + idleLimit_);
    throw ScriptExhausted{};  // nothing would ever end this wait
  }
  now_ = std::max(now_, deadline);
  Poll();
  // The comparison is strict: with a limit of 120 s, a wait ending exactly 120 s after the last
  // input still returns.
  if (!KeyPending() && script_.empty() && timed_.empty() && now_ - lastInput_ > idleLimit_)
    throw ScriptExhausted{};
}

void HeadlessConsole::Pause(double seconds) {
  pauses_.push_back(seconds);
  ConsoleBase::Pause(seconds);
}

double HeadlessConsole::Random() {
  ++randomDraws_;
  if (randoms_.empty()) return defaultRandom_ ? *defaultRandom_ : ConsoleBase::Random();
  const double r = randoms_.front();
  randoms_.pop_front();
  return r;
}

}  // namespace snail
