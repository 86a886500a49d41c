/*
 * Bounds a blocking call with a one-shot timer whose signal handler sets a flag. The constructor
 * clears the flag and arms the timer; the destructor disarms it. Both are shared by the whole
 * process, so two bounds must not overlap: the second would re-arm the first's timer.
 */
#include "console/sound/call_bound.h"

#include <csignal>
#include <ctime>

namespace snail {
namespace {

volatile std::sig_atomic_t expired = 0;

void NoteExpiry(int) { expired = 1; }

// One timer for the whole run, made at the first bound; null where none
// can be made.
timer_t* Timer() {
  static timer_t timer{};
  static const bool made = [] {
    struct sigaction expiry {};
    expiry.sa_handler = NoteExpiry;
    sigemptyset(&expiry.sa_mask);
    const int signal = SIGRTMIN + 1;
    if (sigaction(signal, &expiry, nullptr) != 0) return false;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signal;
    return timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
  }();
  return made ? &timer : nullptr;
}

}  // namespace

CallBound::CallBound(std::chrono::milliseconds bound) {
  if (Timer() == nullptr) return;
  // Cleared before arming, or a quick expiry could be lost.
  expired = 0;
  itimerspec once{};
  once.it_value.tv_sec = static_cast<time_t>(bound.count() / 1000);
  // 1500 ms becomes 1 s and 500,000,000 ns; zero would leave the timer off.
  once.it_value.tv_nsec = static_cast<long>(bound.count() % 1000) * 1'000'000;
  armed_ = timer_settime(*Timer(), 0, &once, nullptr) == 0;
}

CallBound::~CallBound() {
  if (!armed_) return;
  const itimerspec never{};
  timer_settime(*Timer(), 0, &never, nullptr);
}

bool CallBound::Expired() const { return armed_ && expired != 0; }

}  // namespace snail
