#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <iterator>

namespace snail {
namespace {

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t suspendAsked = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

// For a write that is stuck when the run must end, and for the signals that
// end the process at once. Set before the handlers can run, read by them.
volatile std::sig_atomic_t windowsOpen = 0;  // OutputWindows alive
sigset_t letIn;                              // the mask with the handled signals let in
int graceSignal = 0;                         // the grace timer's own real-time signal
timer_t graceTimer{};                        // fires graceSignal when the grace is over
bool haveGraceTimer = false;
volatile std::sig_atomic_t graceStarted = 0;  // the timer runs
termios modesToRestore{};
volatile std::sig_atomic_t terminalToRestore = -1;
// The bytes that give the terminal back, and a descriptor of its own to send
// them through that never waits: the terminal's output may be stopped.
char bytesToRestore[512];
volatile std::sig_atomic_t bytesToRestoreLength = 0;
volatile std::sig_atomic_t restoreOutput = -1;
volatile std::sig_atomic_t screenTaken = 0;  // the game's screen is on the terminal
volatile std::sig_atomic_t restoring = 0;    // a handler has begun to put it back

// How long a write may still take once the run must end: the run ends
// within half a second of the signal either way.
constexpr long kGraceNanoseconds = 400'000'000;

constexpr int kNotedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};
// Without a handler each of these ends the process where it stands, with the
// terminal in the game's modes and on the game's screen.
constexpr int kFatalSignals[] = {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                 SIGXFSZ, SIGBUS,  SIGSEGV, SIGILL,  SIGFPE,    SIGABRT, SIGSYS};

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
  const int savedErrno = errno;  // the code it interrupts may be about to read it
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
  errno = savedErrno;
}

// The terminal back as the user had it, without waiting for its output.
// Only what is safe in a signal handler, and only once.
void RestoreTerminal() {
  if (restoring != 0) return;
  restoring = 1;
  if (screenTaken != 0 && restoreOutput >= 0) {
    [[maybe_unused]] const ssize_t sent =
        write(restoreOutput, bytesToRestore, static_cast<std::size_t>(bytesToRestoreLength));
  }
  if (terminalToRestore >= 0) tcsetattr(terminalToRestore, TCSANOW, &modesToRestore);
}

// The grace is over and the writing still stuck: the terminal back without
// waiting for its output, and die of the signal that asked to end.
void GiveUpWriting(int) {
  const int signal = endSignal;
  if (windowsOpen == 0 || signal == 0) return;  // late: the writing did finish
  RestoreTerminal();
  DieOf(signal);
}

// A signal that ends the process at once: the terminal back first, then the
// same death, so that the shell reports it as usual.
void EndAtOnce(int signal) {
  RestoreTerminal();
  DieOf(signal);
}

bool Take(volatile std::sig_atomic_t& note) {
  if (note == 0) return false;
  note = 0;
  return true;
}

void CloseRestoreOutput() {
  const int output = restoreOutput;
  restoreOutput = -1;
  if (output >= 0) close(output);
}

}  // namespace

void DieOf(int signal) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

int EndSignal() { return endSignal; }
bool TakeSuspendAsked() { return Take(suspendAsked); }
bool TakeResized() { return Take(resized); }
bool TakeContinued() { return Take(continued); }
bool NotesWaiting() {
  return endSignal != 0 || suspendAsked != 0 || resized != 0 || continued != 0;
}

void SignalGuard::Install() {
  static_assert(std::size(kNotedSignals) == kNoted && std::size(kFatalSignals) == kFatal);
  if (active_) return;
  active_ = true;
  endSignal = 0;
  suspendAsked = 0;
  resized = 0;
  continued = 0;
  windowsOpen = 0;
  restoring = 0;
  graceSignal = SIGRTMIN;
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = graceSignal;
  haveGraceTimer = timer_create(CLOCK_MONOTONIC, &expiry, &graceTimer) == 0;
  sigset_t handled;
  sigemptyset(&handled);
  // Noted, then fatal, then the grace timer's, in the order of old_.
  for (std::size_t i = 0; i < kCount; ++i) {
    const bool noted = i < kNoted;
    const bool fatal = !noted && i < kNoted + kFatal;
    const int signal = noted ? kNotedSignals[i] : fatal ? kFatalSignals[i - kNoted] : graceSignal;
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // A signal that whoever started us ignores (nohup, a background job)
    // stays ignored; a fatal one that already has a handler (a sanitizer's)
    // keeps it.
    const bool mayIgnore = noted && signal != SIGWINCH && signal != SIGCONT;
    if (mayIgnore && old.sa_handler == SIG_IGN) continue;
    if (fatal && old.sa_handler != SIG_DFL) continue;
    struct sigaction ours {};
    ours.sa_handler = noted ? NoteSignal : fatal ? EndAtOnce : GiveUpWriting;
    sigemptyset(&ours.sa_mask);
    if (fatal) sigfillset(&ours.sa_mask);  // nothing else runs while it puts the terminal back
    sigaction(signal, &ours, &old_[i]);
    installed_[i] = true;
    if (!fatal) sigaddset(&handled, signal);
  }
  pthread_sigmask(SIG_BLOCK, &handled, &original_);
  waitMask_ = original_;
  for (const int signal : kNotedSignals) sigdelset(&waitMask_, signal);
  sigdelset(&waitMask_, graceSignal);
  letIn = waitMask_;
}

void SignalGuard::Restore() {
  if (!active_) return;
  active_ = false;
  if (haveGraceTimer) timer_delete(graceTimer);
  haveGraceTimer = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    const int signal = i < kNoted            ? kNotedSignals[i]
                       : i < kNoted + kFatal ? kFatalSignals[i - kNoted]
                                             : graceSignal;
    if (installed_[i]) sigaction(signal, &old_[i], nullptr);
    installed_[i] = false;
  }
  pthread_sigmask(SIG_SETMASK, &original_, nullptr);
  screenTaken = 0;
  terminalToRestore = -1;
  CloseRestoreOutput();
}

void KeepModesToRestore(int terminal, const termios& modes) {
  terminalToRestore = -1;
  modesToRestore = modes;
  terminalToRestore = terminal;
}

void KeepBytesToRestore(std::string_view bytes) {
  // A handler that comes while the bytes change writes none of them.
  bytesToRestoreLength = 0;
  if (bytes.size() > sizeof bytesToRestore) return;  // none so long is known
  std::memcpy(bytesToRestore, bytes.data(), bytes.size());
  bytesToRestoreLength = static_cast<std::sig_atomic_t>(bytes.size());
  if (restoreOutput >= 0) return;
  // The terminal opened afresh, so that not waiting on it changes nothing
  // for the descriptors the game and the shell share.
  char name[PATH_MAX];
  if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return;
  restoreOutput = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

void SetScreenTaken(bool taken) { screenTaken = taken ? 1 : 0; }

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
