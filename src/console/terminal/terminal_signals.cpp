#include "console/terminal/terminal_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <ctime>
#include <iterator>

namespace snail {
namespace {

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

// For a write that is stuck when the run must end. Set before the handlers
// can run, read by them.
volatile std::sig_atomic_t windowsOpen = 0;  // OutputWindows alive
sigset_t letIn;                              // the mask with the handled signals let in
timer_t graceTimer{};                        // fires SIGALRM when the grace is over
bool haveGraceTimer = false;
volatile std::sig_atomic_t graceStarted = 0;  // the timer runs
termios modesToRestore{};
int terminalToRestore = -1;

// Half a second for a write to finish once the run must end.
constexpr long kGraceNanoseconds = 500'000'000;

void StartGrace() {
  if (!haveGraceTimer) return;
  itimerspec once{};
  once.it_value.tv_nsec = kGraceNanoseconds;
  graceStarted = 1;
  timer_settime(graceTimer, 0, &once, nullptr);
}

void StopGrace() {
  if (graceStarted == 0) return;
  graceStarted = 0;
  const itimerspec never{};
  timer_settime(graceTimer, 0, &never, nullptr);
}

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
      if (endSignal != 0) break;
      endSignal = signal;
      if (windowsOpen > 0) StartGrace();
  }
}

// The grace is over and the writing still stuck: the terminal's modes back
// without waiting for its output, and die of the signal that asked to end.
// Only what is safe in a signal handler.
void GiveUpWriting(int) {
  const int signal = endSignal;
  if (windowsOpen == 0 || signal == 0) return;  // late: the writing did finish
  if (terminalToRestore >= 0) tcsetattr(terminalToRestore, TCSANOW, &modesToRestore);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

constexpr int kHandledSignals[] = {SIGINT,  SIGTERM,  SIGHUP,  SIGQUIT,
                                   SIGTSTP, SIGWINCH, SIGCONT, SIGALRM};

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
  windowsOpen = 0;
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  haveGraceTimer = timer_create(CLOCK_MONOTONIC, &expiry, &graceTimer) == 0;
  sigset_t handled;
  sigemptyset(&handled);
  for (std::size_t i = 0; i < kCount; ++i) {
    const int signal = kHandledSignals[i];
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // A signal that whoever started us ignores (nohup, a background job)
    // stays ignored.
    const bool mayIgnore = signal != SIGWINCH && signal != SIGCONT && signal != SIGALRM;
    if (mayIgnore && old.sa_handler == SIG_IGN) continue;
    struct sigaction note {};
    note.sa_handler = signal == SIGALRM ? GiveUpWriting : NoteSignal;
    sigemptyset(&note.sa_mask);
    sigaction(signal, &note, &old_[i]);
    installed_[i] = true;
    sigaddset(&handled, signal);
  }
  pthread_sigmask(SIG_BLOCK, &handled, &original_);
  waitMask_ = original_;
  for (const int signal : kHandledSignals) sigdelset(&waitMask_, signal);
  letIn = waitMask_;
}

void SignalGuard::Restore() {
  if (restored_) return;
  restored_ = true;
  if (haveGraceTimer) timer_delete(graceTimer);
  haveGraceTimer = false;
  for (std::size_t i = 0; i < kCount; ++i)
    if (installed_[i]) sigaction(kHandledSignals[i], &old_[i], nullptr);
  pthread_sigmask(SIG_SETMASK, &original_, nullptr);
}

void KeepModesToRestore(int terminal, const termios& modes) {
  terminalToRestore = -1;
  modesToRestore = modes;
  terminalToRestore = terminal;
}

OutputWindow::OutputWindow() {
  windowsOpen = windowsOpen + 1;
  if (windowsOpen == 1 && endSignal != 0) StartGrace();
  pthread_sigmask(SIG_SETMASK, &letIn, &outside_);
}

OutputWindow::~OutputWindow() {
  pthread_sigmask(SIG_SETMASK, &outside_, nullptr);
  windowsOpen = windowsOpen - 1;
  if (windowsOpen == 0) StopGrace();
}

void TakePendingSignals() {
  sigset_t outside;
  pthread_sigmask(SIG_SETMASK, &letIn, &outside);
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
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
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &note, nullptr);
}

}  // namespace snail
