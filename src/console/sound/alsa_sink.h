// Tones on the system's sound device through the ALSA library, which is
// loaded when the device is opened: the program builds without its headers
// and runs, silently, on a machine without it.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "console/sound/tone_sink.h"
#include "console/tone_synth.h"

namespace snail {

inline constexpr const char* kSoundLibrary = "libasound.so.2";
inline constexpr const char* kSoundDevice = "default";  // also reaches a sound server
inline constexpr int kSoundSampleRate = 48000;
// The device buffer asked for: room for a whole tone sequence, so that the
// game hands one over in a single go and never waits.
inline constexpr unsigned kSoundBufferMicroseconds = 1000000;

struct AlsaPcm;  // the library's PCM handle, only ever pointed to

// The library calls the sink makes on an open PCM, with the library's own
// signatures (frame counts are longs in its ABI).
struct AlsaPcmCalls {
  long (*avail)(AlsaPcm* pcm);
  long (*writei)(AlsaPcm* pcm, const void* samples, unsigned long frames);
  int (*prepare)(AlsaPcm* pcm);
  int (*resume)(AlsaPcm* pcm);
  int (*drop)(AlsaPcm* pcm);
  int (*close)(AlsaPcm* pcm);
};

// How long one hand-over of samples may take: a device that takes longer
// (a file plugin writing to a pipe nobody reads) is stuck, and silent from
// then on. Opening the device may take longer, as a sound server answers.
inline constexpr std::chrono::milliseconds kSoundHandOverBound{10};
inline constexpr std::chrono::milliseconds kSoundOpenBound{500};

// Feeds a non-blocking mono 16-bit PCM that starts with its first frame.
// Each tone is queued behind the ones before it and handed to the device at
// once as far as the device has room; the rest goes over on later calls of
// Play or Pump. Nothing here waits for the device: a call into it that
// blocks all the same is cut short at its bound, and what it would not take
// is dropped.
class AlsaSink final : public ToneSink {
 public:
  // bufferFrames is the device's buffer size; unload runs last, once the PCM
  // is closed.
  AlsaSink(const AlsaPcmCalls& calls, AlsaPcm* pcm, int sampleRate, long bufferFrames,
           std::function<void()> unload);
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;
  // Stops the sound at once and closes the device.
  ~AlsaSink() override;

  void Play(double frequency, double ticks) override;
  void Pump() override;
  std::chrono::microseconds Drain() override;
  bool Pending() const override;

 private:
  void DropLateSamples();
  void Feed();
  bool Recover(long error);

  AlsaPcmCalls calls_;
  AlsaPcm* pcm_;
  long bufferFrames_;
  int sampleRate_;
  ToneSynth synth_;
  std::array<std::int16_t, 4096> chunk_{};  // rendered samples on their way to the device
  std::size_t chunkSize_ = 0;               // how many of chunk_ are rendered
  std::size_t chunkTaken_ = 0;              // how many of those the device has taken
  bool broken_ = false;                     // the device failed for good: silence from now on
  bool stuck_ = false;  // a call into it never came back by itself: it is not touched again
  std::function<void()> unload_;
};

// Loads the library by file name and opens the named PCM for playback.
// Null, at once and without a word on stdout or stderr, where the library,
// the device or the permission to use it is missing.
std::unique_ptr<AlsaSink> OpenAlsaSink(const char* libraryName, const char* deviceName);

}  // namespace snail
