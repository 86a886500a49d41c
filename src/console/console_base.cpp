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

// The random source is xoshiro256+: four words of state, a few additions,
// shifts and rotations a draw, and its top 53 bits pass the statistical tests
// that a game's draws could ever notice.
double ConsoleBase::Random() {
  RandomState& s = random_;
  const std::uint64_t result = s[0] + s[3];
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 45);
  // 53 random bits: every double in [0, 1) that a uniform draw can give.
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

// The state from the seed's bits, spread by splitmix64, which never gives
// four zero words in a row.
void ConsoleBase::Reseed(double seed) { random_ = SeededState(seed); }

ConsoleBase::RandomState ConsoleBase::SeededState(double seed) {
  RandomState state;
  std::uint64_t x = std::bit_cast<std::uint64_t>(seed);
  for (std::uint64_t& word : state) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    word = z ^ (z >> 31);
  }
  return state;
}

}  // namespace snail
