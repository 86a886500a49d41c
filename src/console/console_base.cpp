#include "console/console_base.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "console/keys.h"
#include "console/text.h"

namespace snail {
namespace {

constexpr std::string_view kTab = "\t";

}  // namespace

std::string MakeCommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  tail.erase(0, tail.find_first_not_of(' '));
  return AsciiUpper(tail);
}

std::string FormatNumber(double x) {
  char text[64];
  if (std::nearbyint(x) == x && std::fabs(x) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", x);
  } else {
    std::snprintf(text, sizeof text, "%.7g", x);
  }
  std::string result = text;
  if (result == "-0") result = "0";
  return result.front() == '-' ? result : " " + result;
}

std::string ConsoleBase::ReadKey() {
  Poll();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string ConsoleBase::WaitForKey() {
  for (;;) {
    std::string key = ReadKey();
    if (!key.empty()) return key;
    WaitForInput(MonotonicTime::max());
  }
}

std::string ConsoleBase::ReadLine(std::size_t maxLength) {
  SetLineInput(true);
  std::u32string line;
  for (;;) {
    std::string key = WaitForKey();
    if (key == keys::kEnter) break;
    if (key == kTab) key = keys::kSpace;  // one blank: no control character enters a line
    if (key == keys::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        screen_.Backspace();
      }
      continue;
    }
    const std::u32string typed = DecodeUtf8(key);
    if (typed.size() != 1 || !IsSingleCell(typed.front()) || line.size() >= maxLength) continue;
    line.push_back(typed.front());
    screen_.WriteCharacter(typed.front());
  }
  screen_.WriteLine("");
  SetLineInput(false);
  return EncodeUtf8(line);
}

void ConsoleBase::Pause(double seconds) {
  const auto deadline = Now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds));
  Poll();
  while (!KeyPending() && Now() < deadline) {
    WaitForInput(deadline);
    Poll();
  }
}

double ConsoleBase::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

double ConsoleBase::Random() {
  // 53 random bits: every double in [0, 1) that a uniform draw can give.
  return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

void ConsoleBase::Reseed(double seed) {
  const auto bits = std::bit_cast<std::uint64_t>(seed);
  std::seed_seq sequence{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  generator_.seed(sequence);
}

}  // namespace snail
