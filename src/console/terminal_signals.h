// The signals the terminal console answers: their handlers only take notes,
// and the console acts on the notes between the game's steps, where it is
// safe to touch the terminal.
#pragma once

#include <csignal>
#include <cstddef>

namespace snail {

// The notes taken since the last look. Each Take... forgets what it returns.
int EndSignal();          // SIGINT, SIGTERM, SIGHUP or SIGQUIT that asked to end, or 0
bool TakeSuspendAsked();  // SIGTSTP (Ctrl-Z)
bool TakeResized();       // SIGWINCH
bool TakeContinued();     // SIGCONT: back from a stop, maybe not one of our own

// Installs the note-taking handlers and blocks their signals, so that they
// arrive only while the console waits; puts everything back when destroyed.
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
  static constexpr std::size_t kCount = 7;  // the signals handled

  struct sigaction old_[kCount] {};  // each signal's disposition before ours
  bool installed_[kCount] = {};      // false where whoever started us ignores it
  sigset_t original_{};              // the mask before ours
  sigset_t waitMask_{};
  bool restored_ = false;
};

// Stops the process as Ctrl-Z would have without our handler, and returns
// once it is continued.
void StopLikeCtrlZ();

}  // namespace snail
