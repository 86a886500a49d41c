// The terminal console: the screen model copied to the user's terminal with
// ncursesw, keys read from standard input and decoded by KeyDecoder, signals
// turned into flags that the console acts on between the game's steps.
#include "console/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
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
#include <vector>

#include "console/console_base.h"
#include "console/key_decoder.h"
#include "console/text.h"
#include "console/tone_sink.h"

// Last, so that its macros reach nothing above.
#define NCURSES_NOMACROS
#include <curses.h>

namespace snail {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// At 24 rows the game runs with its row 25 out of view; it writes little there.
constexpr int kNeededRows = 24;
constexpr int kNeededColumns = Screen::kColumns;
// The exit status when the terminal goes away (end of input, a read error).
constexpr int kEndOfInputStatus = 1;
// How long ESC waits for the rest of a key's sequence, unless ESCDELAY says.
constexpr auto kDefaultEscapeDelay = 25ms;
// ReadKey comes thousands of times a second during a race: the terminal is
// asked for input at most this often in between the waits.
constexpr auto kIntakeInterval = 1ms;
// A long wait (line input, a pause) still wakes this often to hand the sound
// device the rest of a tone sequence that did not fit its buffer.
constexpr auto kPumpInterval = 50ms;

// ---- Signals: the handler only notes them; the console acts on the notes.

volatile std::sig_atomic_t endSignal = 0;     // SIGINT, SIGTERM, SIGHUP or SIGQUIT
volatile std::sig_atomic_t suspendAsked = 0;  // SIGTSTP (Ctrl-Z)
volatile std::sig_atomic_t resized = 0;       // SIGWINCH
volatile std::sig_atomic_t continued = 0;     // SIGCONT: back from a stop, maybe not our own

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
      if (endSignal == 0) endSignal = signal;
  }
}

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};

// Installs the handlers and blocks their signals, so that they arrive only
// while the console waits in ppoll; puts everything back when destroyed.
class SignalGuard {
 public:
  SignalGuard() {
    endSignal = 0;
    suspendAsked = 0;
    resized = 0;
    continued = 0;
    sigemptyset(&handled_);
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      const int signal = kHandledSignals[i];
      struct sigaction old {};
      sigaction(signal, nullptr, &old);
      // A signal that whoever started us ignores (nohup, a background job)
      // stays ignored.
      const bool mayIgnore = signal != SIGWINCH && signal != SIGCONT;
      if (mayIgnore && old.sa_handler == SIG_IGN) continue;
      struct sigaction note {};
      note.sa_handler = NoteSignal;
      sigemptyset(&note.sa_mask);
      sigaction(signal, &note, &old_[i]);
      installed_[i] = true;
      sigaddset(&handled_, signal);
    }
    pthread_sigmask(SIG_BLOCK, &handled_, &original_);
    waitMask_ = original_;
    for (const int signal : kHandledSignals) sigdelset(&waitMask_, signal);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  ~SignalGuard() { Restore(); }

  void Restore() {
    if (restored_) return;
    restored_ = true;
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i)
      if (installed_[i]) sigaction(kHandledSignals[i], &old_[i], nullptr);
    pthread_sigmask(SIG_SETMASK, &original_, nullptr);
  }

  // The signal mask to wait with: the handled signals let through.
  const sigset_t& WaitMask() const { return waitMask_; }

 private:
  struct sigaction old_[std::size(kHandledSignals)]{};
  bool installed_[std::size(kHandledSignals)] = {};
  sigset_t handled_{};
  sigset_t original_{};
  sigset_t waitMask_{};
  bool restored_ = false;
};

// Stops the process as Ctrl-Z would have without our handler, and returns
// once it is continued.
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

// ---- Colours

// The game's colours by name, as the terminal's base colour and whether it is
// the bright one. The game counts in text-mode order, curses in its own.
struct TerminalColor {
  short base;
  bool bright;
};
constexpr TerminalColor kColorsByName[16] = {
    {COLOR_BLACK, true},     // 0 black: black text on the black background would vanish; grey
    {COLOR_BLUE, false},     // 1 blue
    {COLOR_GREEN, false},    // 2 green
    {COLOR_CYAN, false},     // 3 cyan
    {COLOR_RED, false},      // 4 red
    {COLOR_MAGENTA, false},  // 5 magenta
    {COLOR_YELLOW, false},   // 6 brown
    {COLOR_WHITE, false},    // 7 white
    {COLOR_BLACK, true},     // 8 grey
    {COLOR_BLUE, true},      // 9 light blue
    {COLOR_GREEN, true},     // 10 light green
    {COLOR_CYAN, true},      // 11 light cyan
    {COLOR_RED, true},       // 12 light red
    {COLOR_MAGENTA, true},   // 13 light magenta
    {COLOR_YELLOW, true},    // 14 yellow
    {COLOR_WHITE, true},     // 15 bright white
};

// How one game colour is drawn: a colour pair (foreground on black) and
// attributes.
struct Look {
  short pair = 0;
  attr_t attributes = A_NORMAL;
};

// ---- The console

std::chrono::milliseconds EscapeDelay() {
  if (const char* text = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && ms >= 0 && ms <= 10000) return std::chrono::milliseconds(ms);
  }
  return kDefaultEscapeDelay;
}

// Whether the current terminal can put the cursor anywhere, as the game needs.
bool CanPlaceCursor() {
  const char* move = tigetstr("cup");
  return move != nullptr && move != reinterpret_cast<char*>(-1);
}

// Whether the game's screen is one of its own that goes away at the end.
bool HasAlternateScreen() {
  const char* enter = tigetstr("smcup");
  return enter != nullptr && enter != reinterpret_cast<char*>(-1) && *enter != '\0';
}

timespec ToTimespec(Clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(span, {})).count();
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

class TerminalConsole final : public ConsoleBase {
 public:
  TerminalConsole(std::string commandTail, const sigset_t& waitMask)
      : ConsoleBase(std::move(commandTail)), waitMask_(waitMask) {}
  ~TerminalConsole() override { Close(false); }

  // Sets the terminal up; false, with the reason, when it cannot be used.
  bool Open(std::string& error);
  // Puts the terminal back as it was. With the farewell, the game's last
  // printed line is written again below the prompt, so that it outlives the
  // game's screen. Does nothing the second time.
  void Close(bool farewell);
  // The signal that ended the run, or 0.
  int endedBySignal() const { return endedBySignal_; }

  void SetTextMode() override;
  void Tone(double frequency, double ticks) override { sink_->Play(frequency, ticks); }
  double SecondsSinceMidnight() override;
  MonotonicTime Now() override { return Clock::now(); }
  void WaitForInput(MonotonicTime deadline) override;

 protected:
  void Poll() override;
  void LineInput(bool active) override { lineInput_ = active; }
  void PrepareEnd() override { Close(true); }

 private:
  void SetUpColors();
  void Attend();
  void Flush();
  void PutCell(int row, int column, const Cell& cell);
  void Intake(const timespec* timeout);
  void TakeBytes();
  [[noreturn]] void EndRun(int status);
  void Suspend();
  void Resume();
  void Resize();
  void ShowSizeMessage();
  void LeaveScreen();
  std::string Farewell() const;
  char32_t Shown(char32_t character) const;

  const sigset_t& waitMask_;
  std::unique_ptr<ToneSink> sink_;
  SCREEN* terminal_ = nullptr;
  termios shellModes_{};  // the terminal's modes before we came
  bool haveShellModes_ = false;
  KeyDecoder decoder_;
  std::vector<std::string> decoded_;  // keys from the latest bytes, reused
  std::chrono::milliseconds escapeDelay_ = kDefaultEscapeDelay;
  MonotonicTime lastIntake_{};  // when the terminal was last asked for input
  MonotonicTime lastByte_{};    // when the last byte came
  Look looks_[16];
  bool utf8_ = true;          // the locale can show any character
  bool lineInput_ = false;    // ReadLine is reading: the cursor shows
  bool cursorShown_ = false;  // as last sent to the terminal
  int cursorRow_ = 0;         // where it was last put, while shown
  int cursorColumn_ = 0;
  int viewTop_ = 1;        // the screen row on the terminal's first line
  bool tooSmall_ = false;  // the size message stands instead of the game
  bool open_ = false;
  int endedBySignal_ = 0;
};

bool TerminalConsole::Open(std::string& error) {
  haveShellModes_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
  escapeDelay_ = EscapeDelay();
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  sink_ = OpenSoundDevice();

  // The size comes from the terminal itself, never from stale LINES/COLUMNS.
  use_env(FALSE);
  use_tioctl(TRUE);
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ != nullptr && !CanPlaceCursor()) {  // a hard-copy or dumb terminal
    endwin();
    delscreen(terminal_);
    terminal_ = nullptr;
  }
  if (terminal_ == nullptr) {
    std::string name = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
    for (char& c : name)  // a name from outside reaches no terminal as control codes
      if (c < 0x20 || c > 0x7E) c = '?';
    error = name.empty() ? std::string("snail: cannot use this terminal (TERM is not set)")
                         : "snail: cannot use this terminal (TERM=" + name + ")";
    return false;
  }
  set_term(terminal_);
  open_ = true;
  // cbreak, not raw: Ctrl-C and Ctrl-Z keep their meaning.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // every update sent whole, even while keys are waiting
  SetUpColors();
  curs_set(0);
  leaveok(stdscr, TRUE);
  Resize();
  return true;
}

void TerminalConsole::SetUpColors() {
  const bool colors = has_colors() && start_color() == OK && COLOR_PAIRS > 16;
  const bool sixteen = colors && COLORS >= 16;
  for (int color = 0; color < 16; ++color) {
    const TerminalColor& named = kColorsByName[color];
    // With eight colours, the bright ones are the bold ones.
    const attr_t bold = named.bright && !sixteen ? A_BOLD : A_NORMAL;
    if (!colors) {
      looks_[color] = {0, bold};
      continue;
    }
    const auto pair = static_cast<short>(color + 1);
    const auto foreground = static_cast<short>(named.base + (named.bright && sixteen ? 8 : 0));
    init_pair(pair, foreground, COLOR_BLACK);
    looks_[color] = {pair, bold};
  }
  // Every cell of the terminal black, whatever its own background is.
  cchar_t blank;
  const wchar_t space[] = {L' ', L'\0'};
  setcchar(&blank, space, looks_[kWhite].attributes, looks_[kWhite].pair, nullptr);
  wbkgrndset(stdscr, &blank);
}

void TerminalConsole::Close(bool farewell) {
  if (!open_) return;
  if (farewell) Flush();  // the last screen whole, where it stays in view
  // Without an alternate screen the game's screen, farewell and all, stays
  // on the user's screen anyway.
  const bool ownScreen = HasAlternateScreen();
  open_ = false;
  LeaveScreen();
  if (farewell && ownScreen) {
    const std::string line = Farewell();
    if (!line.empty()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  delscreen(terminal_);
  terminal_ = nullptr;
}

// Back to the user's own screen, modes, cursor and colours.
void TerminalConsole::LeaveScreen() {
  curs_set(1);
  endwin();
  if (haveShellModes_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
  std::fflush(stdout);
}

std::string TerminalConsole::Farewell() const {
  std::string line;
  for (const char32_t c : DecodeUtf8(screen().Row(screen().LastLineRow())))
    line += EncodeUtf8(Shown(c));
  line.erase(line.find_last_not_of(' ') + 1);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

// A character as the terminal may be sent it: never a control code, and
// only what the locale can show.
char32_t TerminalConsole::Shown(char32_t character) const {
  if (!IsSingleCell(character) || (!utf8_ && character > 0x7E)) return U'?';
  return character;
}

void TerminalConsole::SetTextMode() {
  // The terminal was put into its mode at the start; repaint it whole.
  screen().MarkAllChanged();
  if (open_) clearok(curscr, TRUE);
}

double TerminalConsole::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void TerminalConsole::Poll() {
  Attend();
  Flush();
  if (Clock::now() - lastIntake_ < kIntakeInterval) return;
  sink_->Pump();  // tones that did not fit the device's buffer, as it frees
  const timespec now{0, 0};
  Intake(&now);
  Attend();
}

void TerminalConsole::WaitForInput(MonotonicTime deadline) {
  Attend();
  Flush();
  for (;;) {
    if (KeyPending()) return;
    const MonotonicTime now = Clock::now();
    if (now >= deadline) return;
    MonotonicTime until = deadline;
    if (decoder_.Pending()) until = std::min(until, lastByte_ + escapeDelay_);
    until = std::min(until, now + kPumpInterval);
    sink_->Pump();
    const timespec span = ToTimespec(until - now);
    Intake(&span);
    Attend();
    Flush();
  }
}

// Acts on the signals noted since the last time, and holds the game while
// the terminal is too small for it.
void TerminalConsole::Attend() {
  for (;;) {
    if (endSignal != 0) {
      endedBySignal_ = endSignal;
      EndRun(128 + endedBySignal_);
    }
    if (suspendAsked != 0) {
      suspendAsked = 0;
      Suspend();
    }
    if (continued != 0) {
      continued = 0;
      Resume();
    }
    if (resized != 0) {
      resized = 0;
      Resize();
    }
    if (!tooSmall_) return;
    Intake(nullptr);  // until a key or a signal; keys typed meanwhile stay queued
  }
}

// Sends the cells that changed, and the cursor during line input.
void TerminalConsole::Flush() {
  if (!open_ || tooSmall_) return;
  // A terminal of 24 rows shows rows 1 to 24; while a line is typed on row
  // 25, the view moves down with it so that the typing stays in sight.
  const int top = lineInput_ ? std::max(1, screen().CursorRow() - LINES + 1) : 1;
  if (top != viewTop_) {
    viewTop_ = top;
    werase(stdscr);
    screen().MarkAllChanged();
  }
  bool dirty = false;
  if (screen().HasChanges()) {
    screen().TakeChanges(
        [this](int row, int column, const Cell& cell) { PutCell(row, column, cell); });
    dirty = true;
  }
  const int row = screen().CursorRow() - viewTop_ + 1;
  const int column = screen().CursorColumn();
  const bool showCursor = lineInput_ && row <= LINES;
  if (showCursor != cursorShown_) {
    curs_set(showCursor ? 1 : 0);
    leaveok(stdscr, showCursor ? FALSE : TRUE);
    cursorShown_ = showCursor;
    dirty = true;
  }
  if (showCursor && (dirty || row != cursorRow_ || column != cursorColumn_)) {
    wmove(stdscr, row - 1, column - 1);
    cursorRow_ = row;
    cursorColumn_ = column;
    dirty = true;
  }
  if (dirty) {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalConsole::PutCell(int row, int column, const Cell& cell) {
  row -= viewTop_ - 1;
  if (row < 1 || row > LINES || column > COLS) return;  // out of view; a resize repaints all
  const wchar_t text[2] = {static_cast<wchar_t>(Shown(cell.character)), L'\0'};
  const Look& look = looks_[cell.color & 15];
  cchar_t glyph;
  setcchar(&glyph, text, look.attributes, look.pair, nullptr);
  mvwadd_wchnstr(stdscr, row - 1, column - 1, &glyph, 1);
}

// Waits until input comes, a signal arrives or the timeout passes (null:
// no timeout), and takes the input in.
void TerminalConsole::Intake(const timespec* timeout) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ppoll(&input, 1, timeout, &waitMask_);
  lastIntake_ = Clock::now();
  if (ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) TakeBytes();
  if (decoder_.Pending() && lastIntake_ - lastByte_ >= escapeDelay_) {
    decoder_.Timeout(decoded_);
    for (std::string& key : decoded_) Enqueue(std::move(key));
    decoded_.clear();
  }
}

void TerminalConsole::TakeBytes() {
  char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    lastByte_ = Clock::now();
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), decoded_);
    for (std::string& key : decoded_) Enqueue(std::move(key));
    decoded_.clear();
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  EndRun(kEndOfInputStatus);  // end of input, or the terminal is gone
}

void TerminalConsole::EndRun(int status) {
  Close(false);
  throw ProgramEnd{status};
}

// Ctrl-Z: the user's terminal back as it was, then stop until fg.
void TerminalConsole::Suspend() {
  LeaveScreen();
  StopLikeCtrlZ();
  continued = 0;
  Resume();
}

// Back in the foreground: the game's modes again and the screen repainted
// whole (the shell wrote over it, and the size may have changed meanwhile).
void TerminalConsole::Resume() {
  reset_prog_mode();
  cursorShown_ = !cursorShown_;  // sends the cursor's state again
  Resize();
}

void TerminalConsole::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  tooSmall_ = LINES < kNeededRows || COLS < kNeededColumns;
  werase(stdscr);
  clearok(curscr, TRUE);
  if (tooSmall_) {
    ShowSizeMessage();
  } else {
    screen().MarkAllChanged();
  }
}

void TerminalConsole::ShowSizeMessage() {
  char text[128];
  std::snprintf(text, sizeof text, "snail needs a terminal of at least %dx%d; this one is %dx%d",
                kNeededColumns, kNeededRows, COLS, LINES);
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursorShown_ = false;
  werase(stdscr);
  wattr_set(stdscr, looks_[kWhite].attributes, looks_[kWhite].pair, nullptr);
  mvwaddstr(stdscr, 0, 0, text);  // wraps at the terminal's edge
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace

int RunOnTerminal(int argc, const char* const* argv, void (*play)(Console&)) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("snail: needs a terminal\n", stderr);
    return 1;
  }
  std::setlocale(LC_ALL, "");
  SignalGuard signals;
  int status = 0;
  int endedBySignal = 0;
  {
    TerminalConsole console(MakeCommandTail(argc, argv), signals.WaitMask());
    std::string error;
    if (!console.Open(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    try {
      play(console);
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const std::exception& e) {
      console.Close(false);
      std::fprintf(stderr, "snail: %s\n", e.what());
      status = 1;
    } catch (...) {
      console.Close(false);
      std::fputs("snail: stopped by an unexpected error\n", stderr);
      status = 1;
    }
    console.Close(false);
    endedBySignal = console.endedBySignal();
  }
  signals.Restore();
  if (endedBySignal != 0) {
    // Die of the signal as if it had never been caught, so the shell sees it.
    std::signal(endedBySignal, SIG_DFL);
    std::raise(endedBySignal);
  }
  return status;
}

}  // namespace snail
