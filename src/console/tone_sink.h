// Where the terminal console's tones go: the sound device, or nowhere.
#pragma once

#include <memory>

namespace snail {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queues one tone after those before it and returns without waiting.
  // A frequency at or above 20000 Hz is a rest of that length.
  virtual void Play(double frequency, double ticks) = 0;
};

// The system's sound device, or a silent sink where there is none; never null
// and never a message on the screen.
std::unique_ptr<ToneSink> OpenSoundDevice();

}  // namespace snail
