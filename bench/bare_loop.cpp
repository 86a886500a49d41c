// The floor under the whole-process benchmark: a program that does nothing
// but wake as often as it is told, the way a terminal game waits (ppoll on
// its input with the time to its next deadline), and read what is typed.
//
//   bare_loop [RATE]   writes one line, then wakes RATE times a second on a
//                      schedule of fixed deadlines; 0 or nothing: only for input
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  const double rate = argc > 1 ? std::atof(argv[1]) : 0;
  constexpr char kReady[] = "bare loop ready\r\n";
  if (write(STDOUT_FILENO, kReady, sizeof kReady - 1) < 0) return 1;
  const auto step = rate > 0 ? static_cast<std::int64_t>(kNanosecondsPerSecond / rate) : 0;
  std::int64_t deadline = Now();
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec left{};
    const timespec* timeout = nullptr;
    if (step > 0) {
      const std::int64_t now = Now();
      while (deadline <= now) deadline += step;
      left = {static_cast<time_t>((deadline - now) / kNanosecondsPerSecond),
              static_cast<long>((deadline - now) % kNanosecondsPerSecond)};
      timeout = &left;
    }
    if (ppoll(&input, 1, timeout, nullptr) > 0) {
      char bytes[256];
      if (read(STDIN_FILENO, bytes, sizeof bytes) <= 0) return 0;
    }
  }
}
