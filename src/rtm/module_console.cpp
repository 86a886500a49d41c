#include "rtm/module_console.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/run_end.h"
#include "shell/play_game.h"

namespace snail::rtm {
namespace {

constexpr auto kNanosecond = std::chrono::nanoseconds(1);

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
  double Random() override { return Get<double>(table_.random); }
  void Reseed(double seed) override { Check(table_.reseed(console_, seed)); }
  double SecondsSinceMidnight() override { return Get<double>(table_.secondsSinceMidnight); }
  std::string CommandTail() override { return Take(table_.commandTail); }
  std::string NumberText(double x) override { return Take(table_.numberText, x); }
  MonotonicTime Now() override {
    const auto since = Get<std::int64_t>(table_.now) * kNanosecond;
    return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(since));
  }
  void WaitForInput(MonotonicTime deadline) override {
    Check(table_.waitForInput(console_, deadline.time_since_epoch() / kNanosecond));
  }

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
};

struct Run {
  const SnailRtmTable& table;
  std::string failure;  // what stopped the game, when an error did
};

// The game on the module's console. Nothing thrown here goes back into
// the module.
int Play(SnailRtmConsole* console, void* userData) {
  Run& run = *static_cast<Run*>(userData);
  RunEnd end = CatchRunEnd([&] {
                 ModuleConsole moduleConsole(run.table, console);
                 PlayGame(moduleConsole);
               }).value_or(RunEnd{});
  run.failure = std::move(end.failure);
  return end.status;
}

}  // namespace

int PlayOnModule(const SnailRtmTable& table, int argc, const char* const* argv) {
  Run run{table, {}};
  const int status = table.runOnTerminal(argc, argv, Play, &run);
  if (!run.failure.empty()) std::fprintf(stderr, "snail: %s\n", run.failure.c_str());
  return status;
}

}  // namespace snail::rtm
