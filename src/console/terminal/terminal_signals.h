// The signals the terminal console answers: their handlers only take notes,
// and the console acts on the notes between the game's steps, where it is
// safe to touch the terminal. The one exception is the last resort of
// OutputWindow below, for a write to the terminal that never finishes.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

namespace snail {

// The notes taken since the last look. Each Take... forgets what it returns.
int EndSignal();          // SIGINT, SIGTERM, SIGHUP or SIGQUIT that asked to end, or 0
bool TakeSuspendAsked();  // SIGTSTP (Ctrl-Z)
bool TakeResized();       // SIGWINCH
bool TakeContinued();     // SIGCONT: back from a stop, maybe not one of our own

// Installs the note-taking handlers and blocks their signals, so that they
// arrive only while the console waits or writes; puts everything back when
// destroyed.
class SignalGuard {
 public:
  SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard() { Restore(); }

  // The handlers and the mask as they were before; the second call does nothing.
  void Restore();

  // The signal mask to wait with: the handled signals let through.
  const sigset_t& WaitMask() const { return waitMask_; }

 private:
  static constexpr std::size_t kCount = 8;  // the signals handled

  struct sigaction old_[kCount] {};  // each signal's disposition before ours
  bool installed_[kCount] = {};      // false where whoever started us ignores it
  sigset_t original_{};              // the mask before ours
  sigset_t waitMask_{};
  bool restored_ = false;
};

// The terminal's modes to put back should writing to it be stuck when the
// run must end.
void KeepModesToRestore(int terminal, const termios& modes);

// While one lives, the handled signals come in at once, even in the middle
// of writing to the terminal or waiting for its output to drain. A signal to
// end then gives the writing half a second; if it is still stuck (output
// stopped with Ctrl-S, a terminal that reads no more), the terminal's modes
// are put back at once and the process dies of the signal.
class OutputWindow {
 public:
  OutputWindow();
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;
  ~OutputWindow();

 private:
  sigset_t outside_{};  // the mask before, put back at the end
};

// Lets in the handled signals that came while they were blocked, so that
// their notes are taken now.
void TakePendingSignals();

// Stops the process as Ctrl-Z would have without our handler, and returns
// once it is continued.
void StopLikeCtrlZ();

}  // namespace snail
