// The terminal console: the screen model shown on the user's terminal by
// TerminalView, keys read from standard input and decoded by KeyDecoder,
// signals noted by their handlers and acted on between the game's steps.
#include "console/terminal/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/console_base.h"
#include "console/run_end.h"
#include "console/sound/call_bound.h"
#include "console/sound/tone_sink.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminal_view.h"

namespace snail {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The exit status when the terminal goes away (end of input, a read error).
constexpr int kEndOfInputStatus = 1;
// How long ESC waits for the rest of a key's sequence, unless ESCDELAY says.
constexpr auto kDefaultEscapeDelay = 25ms;
// Every wait looks at the terminal as it ends; a key read between waits
// (several in a burst of race passes) asks it for input at most this often.
constexpr auto kIntakeInterval = 1ms;
// While a tone sequence has not all gone to the sound device, a wait wakes
// this often to hand it over as the device's buffer frees.
constexpr auto kPumpInterval = 50ms;
// How often a game in the background whose stops do not take looks whether
// it is in the foreground again.
constexpr timespec kBackgroundLook{0, 200'000'000};
// At the end, the tones still queued play out for at most this long.
constexpr auto kPlayOutLimit = 2s;
// Ctrl-L.
constexpr std::string_view kRepaintKey = "\x0c";
// How long reading the terminal's entry may take: a file that never answers
// (a FIFO nobody writes) is no entry.
constexpr auto kEntryBound = 2000ms;

std::chrono::milliseconds EscapeDelay() {
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && ms >= 0 && ms <= 10000) return std::chrono::milliseconds(ms);
  }
  return kDefaultEscapeDelay;
}

// The message for a terminal that cannot be used, its name made safe: a name
// from outside reaches no terminal as control codes.
std::string UnusableTerminal() {
  std::string name = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
  for (char& c : name)
    if (c < 0x20 || c > 0x7E) c = '?';
  return name.empty() ? std::string("snail: cannot use this terminal (TERM is not set)")
                      : "snail: cannot use this terminal (TERM=" + name + ")";
}

// Whether the game may touch the terminal: not while its job is in the
// background of the shell. Without job control (no terminal of its own
// session, a terminal gone) nothing stops it.
bool InForeground() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner <= 0 || owner == getpgrp();
}

// The modes the game plays in: each key as it comes (the console waits with
// ppoll), not echoed, Enter as the carriage return it is; Ctrl-C, Ctrl-Z and
// Ctrl-\ keep their meaning.
termios GameModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  modes.c_lflag |= ISIG;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Sets the terminal's modes once its output so far has gone out, through
// interruptions by signals.
void SetModes(const termios& modes) {
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

timespec ToTimespec(Clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(span, {})).count();
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

class TerminalConsole final : public ConsoleBase {
 public:
  TerminalConsole(std::string commandTail, SignalGuard& signals)
      : ConsoleBase(std::move(commandTail)), signals_(signals), waitMask_(signals.WaitMask()) {}
  ~TerminalConsole() override { Close(false); }

  // Sets the terminal and the signals up; false, with the reason, when the
  // terminal cannot be used.
  bool Open(std::string& error);
  // Puts the terminal back as it was. With the farewell, the game's last
  // screen down to the farewell is written on the terminal's own screen, so
  // that it outlives the game's, and then the tones already queued play out.
  // Does nothing the second time.
  void Close(bool farewell);
  // The signal that ended the run, or 0.
  int endedBySignal() const { return endedBySignal_; }

  void SetTextMode() override;
  void Tone(double frequency, double ticks) override;
  MonotonicTime Now() override { return Clock::now(); }
  void WaitForInput(MonotonicTime deadline) override;

 protected:
  void Poll() override;
  void SetLineInput(bool active) override { lineInput_ = active; }
  void PrepareEnd() override { Close(true); }

 private:
  void ActOnSignals();
  void Resize();
  void HoldWhileTooSmall();
  void PumpSound();
  void Flush();
  void WaitAndReadInput(MonotonicTime until, MonotonicTime now);
  void WaitAndReadInput(const timespec* timeout, MonotonicTime until = {});
  void ReadBytes();
  void TakeKeys();
  [[noreturn]] void EndRun(int status);
  [[noreturn]] void EndBySignal();
  void Suspend();
  void Resume();
  void WaitForForeground();
  void LeaveScreen();
  void PlayOut();

  SignalGuard& signals_;
  const sigset_t& waitMask_;        // the mask that lets the handled signals in
  std::unique_ptr<ToneSink> sink_;  // the sound device, or silence
  termios shellModes_{};            // the terminal's modes before we came
  bool haveShellModes_ = false;
  termios gameModes_{};  // the terminal's modes while the game is on it
  bool haveGameModes_ = false;
  TerminalView view_;
  KeyDecoder decoder_;
  std::vector<std::string> decoded_;  // keys from the latest bytes, reused
  std::chrono::milliseconds escapeDelay_ = kDefaultEscapeDelay;
  MonotonicTime lastIntake_{};  // when the terminal was last asked for input
  MonotonicTime lastByte_{};    // when the last byte came
  bool lineInput_ = false;      // ReadLine is reading: the cursor shows
  bool open_ = false;           // between Open and Close
  bool onScreen_ = false;       // the game's screen and modes are on the terminal
  int endedBySignal_ = 0;
  bool waitedSincePoll_ = false;  // a wait has asked the terminal for input since the last Poll
};

bool TerminalConsole::Open(std::string& error) {
  // The terminal's entry is read while a signal to end still ends the
  // program at once, and for no longer than its bound.
  bool known = false;
  {
    CallBound bound(kEntryBound);
    known = view_.Open(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
  }
  if (!known) {
    error = UnusableTerminal();
    return false;
  }
  signals_.Install();
  haveShellModes_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
  if (haveShellModes_) KeepModesToRestore(STDIN_FILENO, shellModes_);
  escapeDelay_ = EscapeDelay();
  sink_ = OpenSoundDeviceAtFirstTone();
  open_ = true;
  onScreen_ = true;
  SetScreenTaken(true);
  if (haveShellModes_) {
    gameModes_ = GameModes(shellModes_);
    haveGameModes_ = true;
    OutputWindow window;  // setting the modes waits for output that may be stopped
    SetModes(gameModes_);
  }
  Resize();
  return true;
}

void TerminalConsole::Close(bool farewell) {
  if (!open_) return;
  // After a stop the terminal is the user's already, and from the
  // background it is the shell's: the game leaves it alone.
  const bool touch = onScreen_ && InForeground();
  if (farewell && touch) Flush();  // the last screen whole, where it stays in view
  // Without an alternate screen the game's screen, farewell and all, stays
  // on the user's screen anyway.
  const bool ownScreen = view_.HasOwnScreen();
  open_ = false;
  if (touch) LeaveScreen();
  // The farewell is the last row printed, the one above the cursor.
  if (farewell && touch && ownScreen) view_.WriteLastScreen(screen(), screen().CursorRow() - 1);
  view_.Close();
  if (farewell) PlayOut();
  // Closing the device may wait on it as well (a pipe to a command that
  // never ends): signals to end still come in.
  OutputWindow window;
  sink_.reset();
}

// The tones already queued sound to their end, the user's terminal already
// back; no longer than kPlayOutLimit, and a signal to end cuts it short.
void TerminalConsole::PlayOut() {
  const MonotonicTime deadline = Clock::now() + kPlayOutLimit;
  for (;;) {
    Clock::duration left{};
    {
      OutputWindow window;  // the device may be stuck: signals to end still come in
      left = sink_->Drain();
    }
    const MonotonicTime now = Clock::now();
    if (EndSignal() != 0) endedBySignal_ = EndSignal();
    if (left <= Clock::duration::zero() || now >= deadline || endedBySignal_ != 0) return;
    const timespec span =
        ToTimespec(std::min({left, deadline - now, Clock::duration(kPumpInterval)}));
    ppoll(nullptr, 0, &span, &waitMask_);
  }
}

// Back to the user's own screen, modes, cursor and colours.
void TerminalConsole::LeaveScreen() {
  OutputWindow window;
  view_.Leave();
  if (haveShellModes_) SetModes(shellModes_);
  onScreen_ = false;
  SetScreenTaken(false);
}

void TerminalConsole::Tone(double frequency, double ticks) {
  if (!sink_) return;   // the run is over
  OutputWindow window;  // the device may be stuck: signals to end still come in
  sink_->Play(frequency, ticks);
}

// Tones that did not fit the device's buffer, as it frees.
void TerminalConsole::PumpSound() {
  if (!sink_ || !sink_->Pending()) return;
  OutputWindow window;
  sink_->Pump();
}

void TerminalConsole::SetTextMode() {
  // The terminal was put into its mode at the start; repaint it whole.
  view_.Repaint();
}

// The screen goes out when the game waits; keys read in between (a burst of
// race passes) neither draw nor ask the terminal again for a while.
void TerminalConsole::Poll() {
  ActOnSignals();
  HoldWhileTooSmall();
  // Just after a wait the terminal has been asked already.
  if (std::exchange(waitedSincePoll_, false)) return;
  if (Clock::now() - lastIntake_ < kIntakeInterval) return;
  Flush();
  PumpSound();
  const timespec now{0, 0};
  WaitAndReadInput(&now);
  ActOnSignals();
  HoldWhileTooSmall();
}

void TerminalConsole::WaitForInput(MonotonicTime deadline) {
  ActOnSignals();
  HoldWhileTooSmall();
  MonotonicTime now = Clock::now();
  for (;;) {
    // What a repaint or a resize asked for shows before the wait goes on; a
    // wait that ends leaves it to the next one, which flushes first anyway.
    Flush();
    if (KeyPending() || now >= deadline) return;
    PumpSound();
    MonotonicTime until = deadline;
    // A lone ESC becomes Escape once the rest of a sequence is late.
    if (decoder_.Pending()) until = std::min(until, lastByte_ + escapeDelay_);
    if (sink_ && sink_->Pending()) until = std::min(until, now + kPumpInterval);
    WaitAndReadInput(until, now);
    waitedSincePoll_ = true;
    ActOnSignals();
    HoldWhileTooSmall();
    now = lastIntake_;  // as the latest wait ended
    if (KeyPending() || now >= deadline) return;
  }
}

// Fits the view to the terminal's size, and keeps the bytes that give the
// terminal back, which name its bottom line, for a signal that ends the run
// at once.
void TerminalConsole::Resize() {
  view_.Resize();
  KeepBytesToRestore(view_.RestoreBytes());
}

// Acts on the signals noted since the last look: ends the run, stops, comes
// back from a stop, fits a new size.
void TerminalConsole::ActOnSignals() {
  if (EndSignal() != 0) EndBySignal();
  if (TakeSuspendAsked()) Suspend();
  if (TakeContinued()) Resume();
  if (TakeResized()) Resize();
}

// While the size message stands, the game waits here; keys typed meanwhile
// stay queued for it.
void TerminalConsole::HoldWhileTooSmall() {
  while (view_.TooSmall()) {
    WaitAndReadInput(nullptr);  // until a key or a signal
    ActOnSignals();
  }
}

void TerminalConsole::Flush() {
  if (open_) view_.Flush(screen(), lineInput_);
}

// The same until that moment, or with no timeout at MonotonicTime::max().
void TerminalConsole::WaitAndReadInput(MonotonicTime until, MonotonicTime now) {
  if (until == MonotonicTime::max()) {
    WaitAndReadInput(nullptr);
    return;
  }
  const timespec span = ToTimespec(until - now);
  WaitAndReadInput(&span, until);
}

// Waits until input comes, a signal arrives or the timeout passes (null:
// no timeout), and takes the input in. A wait that ran its timeout out
// ended at `until`, when given, near enough: the clock is not read again.
void TerminalConsole::WaitAndReadInput(const timespec* timeout, MonotonicTime until) {
  // A signal that came in while the screen or the tones went out has been
  // noted already and would not end this wait: it is acted on first, and
  // the wait then ends at once, not at `until`.
  const timespec none{0, 0};
  if (NotesWaiting()) {
    timeout = &none;
    until = {};
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ppoll(&input, 1, timeout, &waitMask_);
  lastIntake_ = ready == 0 && until != MonotonicTime{} ? until : Clock::now();
  if (ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) ReadBytes();
  if (decoder_.Pending() && lastIntake_ - lastByte_ >= escapeDelay_) {
    decoder_.Timeout(decoded_);
    TakeKeys();
  }
}

void TerminalConsole::ReadBytes() {
  char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    lastByte_ = Clock::now();
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), decoded_);
    TakeKeys();
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  EndRun(kEndOfInputStatus);  // end of input, or the terminal is gone
}

// The decoded keys into the queue, in the order typed. Ctrl-L repaints the
// terminal whole, as terminal programs do, and goes on to the game too.
void TerminalConsole::TakeKeys() {
  for (std::string& key : decoded_) {
    if (key == kRepaintKey) view_.Repaint();
    Enqueue(std::move(key));
  }
  decoded_.clear();
}

void TerminalConsole::EndRun(int status) {
  Close(false);
  throw ProgramEnd{status};
}

void TerminalConsole::EndBySignal() {
  endedBySignal_ = EndSignal();
  EndRun(128 + endedBySignal_);
}

// Ctrl-Z: the user's terminal back as it was, then stop until continued.
void TerminalConsole::Suspend() {
  LeaveScreen();
  StopLikeCtrlZ();
  TakeContinued();  // our own continue: Resume follows anyway
  Resume();
}

// Continued: once in the foreground, the game's modes again and the screen
// repainted whole (the shell wrote over it, and the size may have changed
// meanwhile).
void TerminalConsole::Resume() {
  WaitForForeground();
  TakeContinued();  // the continue that brought it there
  {
    OutputWindow window;
    if (haveGameModes_) SetModes(gameModes_);
  }
  onScreen_ = true;
  SetScreenTaken(true);
  Resize();
}

// A job continued in the background (bg, or kill %1, which continues it
// to let it die) must not touch the terminal. A signal to end that came
// with the continue ends the run here; otherwise the game stops again until
// fg. Where a stop does not take (its shell is gone), it looks again now
// and then.
void TerminalConsole::WaitForForeground() {
  for (;;) {
    TakePendingSignals();
    if (EndSignal() != 0) EndBySignal();
    if (InForeground()) return;
    StopLikeCtrlZ();
    if (!InForeground()) ppoll(nullptr, 0, &kBackgroundLook, &waitMask_);
  }
}

// Plays on the open console; returns the exit status. Whatever way the game
// ends, the terminal is put back before a message is written.
int Play(TerminalConsole& console, const std::function<void(Console&)>& play) {
  const RunEnd end = CatchRunEnd([&] { play(console); }).value_or(RunEnd{});
  if (!end.failure.empty()) {
    console.Close(false);
    std::fprintf(stderr, "snail: %s\n", end.failure.c_str());
  }
  return end.status;
}

}  // namespace

int RunOnTerminal(int argc, const char* const* argv, const std::function<void(Console&)>& play) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("snail: needs a terminal\n", stderr);
    return 1;
  }
  std::setlocale(LC_CTYPE, "");  // the characters the terminal takes; numbers stay in C style
  SignalGuard signals;
  int status = 0;
  int endedBySignal = 0;
  {
    TerminalConsole console(MakeCommandTail(argc, argv), signals);
    std::string error;
    if (!console.Open(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    status = Play(console, play);
    console.Close(false);
    endedBySignal = console.endedBySignal();
  }
  signals.Restore();
  if (endedBySignal != 0) DieOf(endedBySignal);
  return status;
}

}  // namespace snail
