// The program's side of the boundary: the module's C table as the game's
// Console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "rtm/boundary.h"

namespace snail::rtm {

// Every operation goes to the module; a status that ends the run becomes
// ProgramEnd here, on the program's side, where it is caught.
class ModuleConsole final : public Console {
 public:
  ModuleConsole(const SnailRtmTable& table, SnailRtmConsole* console)
      : table_(table), console_(console) {}

  void SetTextMode() override { Check(table_.setTextMode(console_)); }
  void ClearScreen() override { Check(table_.clearScreen(console_)); }
  void SetColor(int color) override { Check(table_.setColor(console_, color)); }
  void Locate(int row, int column) override { Check(table_.locate(console_, row, column)); }
  void Print(std::string_view text) override { Check(table_.print(console_, Text(text))); }
  void PrintInline(std::string_view text) override {
    Check(table_.printInline(console_, Text(text)));
  }
  std::string ReadKey() override { return Take(table_.readKey); }
  std::string ReadLine(std::size_t maxLength) override { return Take(table_.readLine, maxLength); }
  void Tone(double frequency, double ticks) override {
    Check(table_.tone(console_, frequency, ticks));
  }
  void Pause(double seconds) override { Check(table_.pause(console_, seconds)); }
  double Random() override;
  void Reseed(double seed) override;
  double SecondsSinceMidnight() override { return Get<double>(table_.secondsSinceMidnight); }
  std::string CommandTail() override { return Take(table_.commandTail); }
  std::string NumberText(double x) override { return Take(table_.numberText, x); }
  MonotonicTime Now() override;
  void WaitForInput(MonotonicTime deadline) override;

 protected:
  // The module puts the terminal back; Console::EndProgram then throws.
  void PrepareEnd() override { Check(table_.endProgram(console_)); }

 private:
  static void Check(int status) {
    if (status != SNAIL_RTM_RUNNING) throw ProgramEnd{status};
  }
  static SnailRtmText Text(std::string_view text) { return {text.data(), text.size()}; }

  // An operation that hands back a text, copied before the next call.
  template <typename Operation, typename... Arguments>
  std::string Take(Operation operation, Arguments... arguments) {
    SnailRtmText text{nullptr, 0};
    Check(operation(console_, arguments..., &text));
    return text.length == 0 ? std::string() : std::string(text.bytes, text.length);
  }

  // An operation that hands back a number.
  template <typename Value, typename Operation>
  Value Get(Operation operation) {
    Value value{};
    Check(operation(console_, &value));
    return value;
  }

  const SnailRtmTable& table_;
  SnailRtmConsole* console_;  // the module's, for the length of the run
  // The module's random numbers, fetched a block at a time (a race draws
  // hundreds between two waits) and handed out in their order.
  std::array<double, 128> draws_{};
  std::size_t nextDraw_ = draws_.size();
};

// Runs the whole game on the module's terminal console and returns the exit
// status; a failure of the game is reported on stderr once the terminal is
// back. When a signal ends the run, the process dies of it inside the module.
int PlayOnModule(const SnailRtmTable& table, int argc, const char* const* argv);

}  // namespace snail::rtm
