// Opens the sound device as the terminal console does, plays the winner's and
// the draw's tones, lets them sound to their end as the console does when the
// game ends, and exits. With an argument, the sound library is loaded from
// that file name instead.
#include <algorithm>
#include <chrono>
#include <thread>

#include "console/sound/tone_sink.h"

int main(int argc, char** argv) {
  auto sink =
      argc > 1 ? snail::OpenSoundDeviceAtFirstTone(argv[1]) : snail::OpenSoundDeviceAtFirstTone();
  constexpr struct {
    double frequency;
    double ticks;
  } kTones[] = {{800, 2}, {30000, 2}, {800, 2}, {30000, 1}, {1600, 4},  // winner
                {208, 4}, {30000, 1}, {208, 4}};                        // draw
  for (const auto& tone : kTones) sink->Play(tone.frequency, tone.ticks);
  // 20 ticks of tones: handed over while they last, the way the console does
  // at the end of the run.
  for (auto left = sink->Drain(); left.count() > 0; left = sink->Drain())
    std::this_thread::sleep_for(
        std::min<std::chrono::microseconds>(left, std::chrono::milliseconds(5)));
  return 0;
}
