// The run-time module's side of the boundary: the terminal console behind a
// table of C functions, exported as the module's one symbol.
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console/run_end.h"
#include "console/terminal/terminal_console.h"
#include "rtm/boundary.h"
#include "rtm/boundary_fingerprint.h"

// The console as the program holds it: the module's console, the latest text
// handed back, and how the run ended once it has.
struct SnailRtmConsole {
  explicit SnailRtmConsole(snail::Console& terminal) : console(terminal) {}

  snail::Console& console;
  std::string text;                // handed back; valid until the next call
  int status = SNAIL_RTM_RUNNING;  // the status the run ended with
  std::string failure;             // what stopped the module, when an error did
};

namespace {

using snail::Console;

// Runs one operation; nothing thrown inside the module leaves it.
template <typename Operation>
int Guarded(SnailRtmConsole* self, Operation&& operation) noexcept {
  if (self->status != SNAIL_RTM_RUNNING) return self->status;
  if (std::optional<snail::RunEnd> end = snail::CatchRunEnd([&] { operation(self->console); })) {
    self->status = end->status;
    self->failure = std::move(end->failure);
  }
  return self->status;
}

// Keeps the text and hands it back.
void HandBack(SnailRtmConsole* self, std::string text, SnailRtmText* out) {
  self->text = std::move(text);
  *out = {self->text.data(), self->text.size()};
}

std::string_view View(SnailRtmText text) { return {text.bytes, text.length}; }

constexpr auto kNanosecond = std::chrono::nanoseconds(1);

int RunGame(int argc, const char* const* argv, SnailRtmPlay play, void* userData) noexcept {
  try {
    return snail::RunOnTerminal(argc, argv, [play, userData](Console& console) {
      SnailRtmConsole self{console};
      const int status = play(&self, userData);
      // Ends the run on this side as the terminal console expects: a
      // failure is reported once the terminal is back.
      if (!self.failure.empty()) throw std::runtime_error(self.failure);
      throw snail::ProgramEnd{status};
    });
  } catch (...) {
    return 1;
  }
}

// The console's operations, one C function each, as the table lists them.
int SetTextMode(SnailRtmConsole* self) {
  return Guarded(self, [](Console& c) { c.SetTextMode(); });
}
int ClearScreen(SnailRtmConsole* self) {
  return Guarded(self, [](Console& c) { c.ClearScreen(); });
}
int SetColor(SnailRtmConsole* self, int color) {
  return Guarded(self, [=](Console& c) { c.SetColor(color); });
}
int Locate(SnailRtmConsole* self, int row, int column) {
  return Guarded(self, [=](Console& c) { c.Locate(row, column); });
}
int Print(SnailRtmConsole* self, SnailRtmText text) {
  return Guarded(self, [=](Console& c) { c.Print(View(text)); });
}
int PrintInline(SnailRtmConsole* self, SnailRtmText text) {
  return Guarded(self, [=](Console& c) { c.PrintInline(View(text)); });
}
int ReadKey(SnailRtmConsole* self, SnailRtmText* key) {
  return Guarded(self, [=](Console& c) { HandBack(self, c.ReadKey(), key); });
}
int ReadLine(SnailRtmConsole* self, size_t maxLength, SnailRtmText* line) {
  return Guarded(self, [=](Console& c) { HandBack(self, c.ReadLine(maxLength), line); });
}
int Tone(SnailRtmConsole* self, double frequency, double ticks) {
  return Guarded(self, [=](Console& c) { c.Tone(frequency, ticks); });
}
int Pause(SnailRtmConsole* self, double seconds) {
  return Guarded(self, [=](Console& c) { c.Pause(seconds); });
}
int Random(SnailRtmConsole* self, double* values, size_t count) {
  return Guarded(self,
                 [=](Console& c) { std::generate_n(values, count, [&] { return c.Random(); }); });
}
int Reseed(SnailRtmConsole* self, double seed) {
  return Guarded(self, [=](Console& c) { c.Reseed(seed); });
}
int SecondsSinceMidnight(SnailRtmConsole* self, double* seconds) {
  return Guarded(self, [=](Console& c) { *seconds = c.SecondsSinceMidnight(); });
}
int CommandTail(SnailRtmConsole* self, SnailRtmText* tail) {
  return Guarded(self, [=](Console& c) { HandBack(self, c.CommandTail(), tail); });
}
int NumberText(SnailRtmConsole* self, double x, SnailRtmText* text) {
  return Guarded(self, [=](Console& c) { HandBack(self, c.NumberText(x), text); });
}
// The console puts the terminal back (Console::EndProgram), and the
// ProgramEnd it throws becomes the status.
int EndProgram(SnailRtmConsole* self) {
  return Guarded(self, [](Console& c) { c.EndProgram(); });
}
int Now(SnailRtmConsole* self, int64_t* nanoseconds) {
  return Guarded(self,
                 [=](Console& c) { *nanoseconds = c.Now().time_since_epoch() / kNanosecond; });
}
int WaitForInput(SnailRtmConsole* self, int64_t deadline) {
  const auto since =
      std::chrono::duration_cast<snail::MonotonicTime::duration>(deadline * kNanosecond);
  return Guarded(self, [=](Console& c) { c.WaitForInput(snail::MonotonicTime(since)); });
}

}  // namespace

// The head of the table again, where the program reads it from the file.
SNAIL_RTM_NOTE(SNAIL_RTM_VERSION, sizeof(SnailRtmTable), SNAIL_RTM_FINGERPRINT);

// The entry, the table itself. Every member named, in the header's order:
// the compiler warns of one left out, and the loader refuses a table with
// an empty slot.
const SnailRtmTable SNAIL_RTM_ENTRY_SYMBOL{
    .version = SNAIL_RTM_VERSION,
    .size = sizeof(SnailRtmTable),
    .fingerprint = SNAIL_RTM_FINGERPRINT,
    .runOnTerminal = RunGame,
    .setTextMode = SetTextMode,
    .clearScreen = ClearScreen,
    .setColor = SetColor,
    .locate = Locate,
    .print = Print,
    .printInline = PrintInline,
    .readKey = ReadKey,
    .readLine = ReadLine,
    .tone = Tone,
    .pause = Pause,
    .random = Random,
    .reseed = Reseed,
    .secondsSinceMidnight = SecondsSinceMidnight,
    .commandTail = CommandTail,
    .numberText = NumberText,
    .endProgram = EndProgram,
    .now = Now,
    .waitForInput = WaitForInput,
};
