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

}  // namespace

double ModuleConsole::Random() {
  if (nextDraw_ == draws_.size()) {
    Check(table_.random(console_, draws_.data(), draws_.size()));
    nextDraw_ = 0;
  }
  return draws_[nextDraw_++];
}

// The numbers fetched from the old sequence are dropped with it.
void ModuleConsole::Reseed(double seed) {
  nextDraw_ = draws_.size();
  Check(table_.reseed(console_, seed));
}

MonotonicTime ModuleConsole::Now() {
  const auto since = Get<std::int64_t>(table_.now) * kNanosecond;
  return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(since));
}

void ModuleConsole::WaitForInput(MonotonicTime deadline) {
  Check(table_.waitForInput(console_, deadline.time_since_epoch() / kNanosecond));
}

namespace {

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
