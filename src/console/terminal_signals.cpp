/*
 * Turns signals into flags that ordinary code polls, so that the handler does nothing but assign.
 * While a SignalGuard is in force the handled signals are blocked, and they get through where a
 * wait uses its mask or StopLikeCtrlZ unblocks SIGTSTP. The flags are shared by the whole process,
 * so one guard at a time can be in use.
 */
#include "console/terminal_signals.h"

#include <pthread.h>

#include <iterator>

namespace snail {
namespace {

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

void NoteSignal(int signal) {
  switch (signal) {
    case SIGTSTP:
      suspendAsked = 1;
      break;
    case SIGWINCH:
      resized = 1;
      break;
    case SIGCONT:
      continued = 1;
      break;
    default:
      // The first ending signal stays: SIGINT followed by SIGTERM still reads as SIGINT.
      if (endSignal == 0) endSignal = signal;
  }
}

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};

// Signals that came several times before the call count as one.
bool Take(volatile std::sig_atomic_t& note) {
  if (note == 0) return false;
  note = 0;
  return true;
}

}  // namespace

int EndSignal() { return endSignal; }
bool TakeSuspendAsked() { return Take(suspendAsked); }
bool TakeResized() { return Take(resized); }
bool TakeContinued() { return Take(continued); }

SignalGuard::SignalGuard() {
  static_assert(std::size(kHandledSignals) == kCount);
  endSignal = 0;
  suspendAsked = 0;
  resized = 0;
  continued = 0;
  sigset_t handled;
  sigemptyset(&handled);
  for (std::size_t i = 0; i < kCount; ++i) {
    const int signal = kHandledSignals[i];
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // A signal that whoever started us ignores (nohup, a background job)
    // stays ignored.
    const bool mayIgnore = signal != SIGWINCH && signal != SIGCONT;
    // Skipped signals keep installed_ false, so Restore leaves them alone.
    if (mayIgnore && old.sa_handler == SIG_IGN) continue;
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    sigaction(signal, &note, &old_[i]);
    installed_[i] = true;
    sigaddset(&handled, signal);
  }
  pthread_sigmask(SIG_BLOCK, &handled, &original_);
  waitMask_ = original_;
  // Removed even if the mask we inherited blocked them, or a wait would never see them.
  for (const int signal : kHandledSignals) sigdelset(&waitMask_, signal);
}

void SignalGuard::Restore() {
  if (restored_) return;
  restored_ = true;
  for (std::size_t i = 0; i < kCount; ++i)
    if (installed_[i]) sigaction(kHandledSignals[i], &old_[i], nullptr);
  // Last, so that a signal still pending meets the old handling, not NoteSignal.
  pthread_sigmask(SIG_SETMASK, &original_, nullptr);
}

void StopLikeCtrlZ() {
  struct sigaction note {};
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGTSTP, &plain, &note);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  // While blocked, the raised signal would only stay pending and the process would run on.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &note, nullptr);
}

}  // namespace snail
