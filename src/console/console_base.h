// What the terminal and headless consoles share: the screen model, the queue
// of typed keys, line input, pauses, the random source and number texts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen.h"

namespace snail {

// The command line as the game sees it: the arguments joined by blanks,
// leading blanks removed, a..z upper-cased.
std::string MakeCommandTail(int argc, const char* const* argv);

// Decimal text of a real: " 100", "-5", " 12.5".
std::string FormatNumber(double x);

class ConsoleBase : public Console {
 public:
  explicit ConsoleBase(std::string commandTail) : commandTail_(std::move(commandTail)) {}

  void ClearScreen() override { screen_.Clear(); }
  void SetColor(int color) override { screen_.SetColor(color); }
  void Locate(int row, int column) override { screen_.Locate(row, column); }
  void Print(std::string_view text) override { screen_.WriteLine(text); }
  void PrintInline(std::string_view text) override { screen_.Write(text); }

  std::string ReadKey() override;
  std::string ReadLine(std::size_t maxLength) override;
  void Pause(double seconds) override;

  double Random() override;
  void Reseed(double seed) override;
  // The local time of day, from the system's clock.
  double SecondsSinceMidnight() override;
  std::string CommandTail() override { return commandTail_; }
  std::string NumberText(double x) override { return FormatNumber(x); }

  const Screen& screen() const { return screen_; }
  Screen& screen() { return screen_; }

 protected:
  void Enqueue(std::string key) { keys_.push_back(std::move(key)); }
  bool KeyPending() const { return !keys_.empty(); }

  // Takes in the keys that have arrived, without waiting.
  virtual void Poll() = 0;
  // Line input begins or ends (the terminal shows its cursor meanwhile).
  virtual void SetLineInput(bool /*active*/) {}

 private:
  std::string WaitForKey();

  Screen screen_;
  std::deque<std::string> keys_;  // typed keys, oldest first; nothing clears it
  using RandomState = std::array<std::uint64_t, 4>;
  static RandomState SeededState(double seed);

  RandomState random_ = SeededState(0);  // the random source's state, never all zero
  std::string commandTail_;
};

}  // namespace snail
