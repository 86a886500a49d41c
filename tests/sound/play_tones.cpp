// Opens the sound device as the terminal console does, plays the winner's and
// the draw's tones, lets them sound and exits. With an argument, the sound
// library is loaded from that file name instead.
#include <chrono>
#include <thread>

#include "console/tone_sink.h"

int main(int argc, char** argv) {
  auto sink =
      argc > 1 ? snail::OpenSoundDeviceAtFirstTone(argv[1]) : snail::OpenSoundDeviceAtFirstTone();
  constexpr struct {
    double frequency;
    double ticks;
  } kTones[] = {{800, 2}, {30000, 2}, {800, 2}, {30000, 1}, {1600, 4},  // winner
                {208, 4}, {30000, 1}, {208, 4}};                        // draw
  for (const auto& tone : kTones) sink->Play(tone.frequency, tone.ticks);
  // 20 ticks of tones; pump the way the console does while it waits for keys.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
  while (std::chrono::steady_clock::now() < end) {
    sink->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}
