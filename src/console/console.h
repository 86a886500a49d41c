// The one door between the game and the outside world: text screen, keyboard,
// speaker, clocks and random source. Game code reaches nothing else.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace snail {

// Clock used for pacing and waits; the headless console runs a virtual one.
using MonotonicTime = std::chrono::steady_clock::time_point;

// Colour numbers of the game, in text-mode order.
enum Color : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// Thrown by EndProgram; main catches it once the console has been put away,
// so that every destructor runs on the way out.
struct ProgramEnd {
  int status = 0;
};

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  // Screen: 25 rows by 80 columns, counted from 1. Texts are UTF-8, one cell
  // per character.
  virtual void SetTextMode() = 0;
  virtual void ClearScreen() = 0;
  virtual void SetColor(int color) = 0;
  virtual void Locate(int row, int column) = 0;
  // Writes, then moves to column 1 of the next row; a text that ends exactly
  // in column 80 moves the cursor one row only.
  virtual void Print(std::string_view text) = 0;
  virtual void PrintInline(std::string_view text) = 0;

  // Keyboard. A key text is empty when no key waits, one character for an
  // ordinary key, or NUL plus a scan-code letter for a cursor key (keys.h).
  virtual std::string ReadKey() = 0;
  // One line typed at the cursor, echoed, ended by Enter; at most maxLength
  // characters, without control characters. The cursor ends at column 1 of
  // the next row.
  virtual std::string ReadLine(std::size_t maxLength) = 0;

  // Speaker: a tick is 1/18.2 s. Tones play in order, one after the other;
  // the call may return while its tone sounds.
  virtual void Tone(double frequency, double ticks) = 0;
  // Waits up to that many seconds; a key ends it early and stays queued.
  virtual void Pause(double seconds) = 0;

  virtual double Random() = 0;  // uniform, 0 <= r < 1
  virtual void Reseed(double seed) = 0;
  virtual double SecondsSinceMidnight() = 0;
  // The command line after the program name: leading blanks removed, a..z
  // upper-cased, trailing blanks kept.
  virtual std::string CommandTail() = 0;
  // " 100", "-5", " 12.5": a blank before a number that is not negative.
  virtual std::string NumberText(double x) = 0;
  // Ends the run: the console puts the terminal back, then ProgramEnd
  // unwinds to main. The rows above the cursor are the game's last screen,
  // the row just above it the last one printed (the farewell): a console
  // whose screen goes away at the end keeps those in view.
  [[noreturn]] void EndProgram() {
    PrepareEnd();
    throw ProgramEnd{0};
  }

  // Pacing: the current time, and a wait until the deadline that ends early
  // when a key arrives (the key stays queued). MonotonicTime::max() waits
  // with no timeout.
  virtual MonotonicTime Now() = 0;
  virtual void WaitForInput(MonotonicTime deadline) = 0;

 protected:
  // The console's part of ending the run, before the unwinding starts.
  virtual void PrepareEnd() = 0;
};

}  // namespace snail
