// Turns tones into samples: a sine at each frequency, rests as silence, every
// tone faded in and out so that one joins the next without a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace snail {

inline constexpr double kTicksPerSecond = 18.2;
// At and above this a tone is a rest: too high to hear, and too close to half
// the sample rate to make anything but aliasing noise.
inline constexpr double kLowestInaudibleFrequency = 20000.0;
// The longest tone taken, in ticks (about an hour); longer ones are cut.
inline constexpr double kLongestToneTicks = 65535.0;

class ToneSynth {
 public:
  // Peak of a tone, about a quarter of full scale: clearly heard, never loud.
  static constexpr double kAmplitude = 8192.0;
  // Length of the fade at each end of a tone.
  static constexpr double kFadeSeconds = 0.005;

  explicit ToneSynth(int sampleRate) : sampleRate_(sampleRate) {}

  // Adds a tone after those queued before. A frequency that is not a positive
  // audible number makes a rest; a length that is not a positive number adds
  // nothing.
  void Queue(double frequency, double ticks);
  // Samples queued and not yet rendered.
  std::int64_t PendingSamples() const { return queuedEnd_ - next_; }
  // Fills out with the next queued samples, mono, 16-bit; returns how many it
  // wrote, fewer than out.size() only when the queue runs out.
  std::size_t Render(std::span<std::int16_t> out);
  // Forgets every queued sample.
  void Clear();

 private:
  struct Note {
    double frequency;    // 0 for a rest
    std::int64_t first;  // index of its first sample, counted from the first tone
    std::int64_t end;    // index after its last sample
  };

  std::int16_t Sample(const Note& note, std::int64_t index) const;

  int sampleRate_;
  double queuedTicks_ = 0;      // all ticks queued so far: tone edges fall on its rounded
                                // multiples, so rounding never adds up along a sequence
  std::int64_t queuedEnd_ = 0;  // index after the last queued sample
  std::int64_t next_ = 0;       // index of the next sample to render
  std::deque<Note> notes_;      // queued tones, oldest first
};

}  // namespace snail
