// The signals the terminal console answers: their handlers only take notes,
// and the console acts on the notes between the game's steps, where it is
// safe to touch the terminal. The exceptions are the last resorts: a write to
// the terminal that never finishes once the run must end (OutputWindow
// below), and the signals that end the process at once (faults, SIGPIPE,
// SIGUSR1 and the like), whose handlers put the terminal back first.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace snail {

// The notes taken since the last look. Each Take... forgets what it returns.
int EndSignal();          // SIGINT, SIGTERM, SIGHUP or SIGQUIT that asked to end, or 0
bool TakeSuspendAsked();  // SIGTSTP (Ctrl-Z)
bool TakeResized();       // SIGWINCH
bool TakeContinued();     // SIGCONT: back from a stop, maybe not one of our own
// Whether any note waits to be acted on: a wait must not block then.
bool NotesWaiting();

// Installs the note-taking handlers and blocks their signals, so that they
// arrive only while the console waits or writes, and the handlers of the
// signals that end the process at once; puts everything back when
// destroyed. Until Install the signals keep whatever effect they had.
class SignalGuard {
 public:
  SignalGuard() = default;
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard() { Restore(); }

  void Install();
  // The handlers and the mask as they were before; the second call does nothing.
  void Restore();

  // The signal mask to wait with: the handled signals let through.
  const sigset_t& WaitMask() const { return waitMask_; }

 private:
  static constexpr std::size_t kNoted = 7;   // the signals whose handlers take notes
  static constexpr std::size_t kFatal = 14;  // the signals that end the process at once
  static constexpr std::size_t kCount = kNoted + kFatal + 1;  // and the grace timer's

  struct sigaction old_[kCount] {};  // each signal's disposition before ours
  bool installed_[kCount] = {};      // false where ours would change what was chosen
  sigset_t original_{};              // the mask before ours
  sigset_t waitMask_{};
  bool active_ = false;  // between Install and Restore
};

// Dies of the signal as if it had never been caught, so that the shell sees
// it; never returns, whatever the mask or the signal's action was.
[[noreturn]] void DieOf(int signal);

// The terminal's modes to put back should writing to it be stuck when the
// run must end, or the process be ending at once.
void KeepModesToRestore(int terminal, const termios& modes);
// The bytes that give the terminal its own screen, cursor and colours back,
// for the same moments; they are sent, without waiting, only while the
// game's screen is on the terminal.
void KeepBytesToRestore(std::string_view bytes);
void SetScreenTaken(bool taken);

// While one lives, the handled signals come in at once, even in the middle
// of writing to the terminal, waiting for its output to drain or handing
// tones to the sound device. A signal to end then gives the writing 0.4
// seconds; if it is still stuck (output stopped with Ctrl-S, a terminal that
// reads no more), the terminal is put back at once and the process dies of
// the signal.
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
