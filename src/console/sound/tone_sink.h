// Where the terminal console's tones go: the sound device, or nowhere.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace snail {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Queues one tone after those before it and returns without waiting.
  // A frequency at or above 20000 Hz is a rest of that length.
  virtual void Play(double frequency, double ticks) = 0;
  // Hands over queued sound that did not fit the device when it was played.
  // Cheap and never waits; the console calls it whenever it looks for keys,
  // so that a sequence longer than the device's buffer still plays whole.
  virtual void Pump() {}
  // For the end of the run, called again and again until it answers zero:
  // hands over queued sound as Pump does, and tells how long the sound
  // already queued still plays. Never waits.
  virtual std::chrono::microseconds Drain() { return {}; }
  // Whether queued sound still waits to go to the device: until it has gone,
  // the console calls Pump at least every few tens of milliseconds.
  virtual bool Pending() const { return false; }
};

// The system's sound device, or a silent sink where there is none; never null
// and never a message on the screen.
std::unique_ptr<ToneSink> OpenSoundDevice();
// The same with the sound library taken from another file name: a silent
// sink where that file cannot be loaded.
std::unique_ptr<ToneSink> OpenSoundDevice(const char* libraryName);
// A sink that opens the sound device at its first tone, so that a run that
// plays none neither loads the sound library nor waits for the device.
std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone();
std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone(const char* libraryName);
// The sink that calls open at its first tone and hands everything on to the
// sink it gave.
std::unique_ptr<ToneSink> OpenAtFirstTone(std::function<std::unique_ptr<ToneSink>()> open);

}  // namespace snail
