#include "console/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace snail {

void ToneSynth::Queue(double frequency, double ticks) {
  if (!(ticks > 0)) return;  // also refuses NaN
  ticks = std::min(ticks, kLongestToneTicks);
  bool audible =
      frequency > 0 && frequency < kLowestInaudibleFrequency && frequency < sampleRate_ / 2.0;
  queuedTicks_ += ticks;
  std::int64_t end = std::llround(queuedTicks_ * sampleRate_ / kTicksPerSecond);
  if (end == queuedEnd_) return;
  notes_.push_back({audible ? frequency : 0.0, queuedEnd_, end});
  queuedEnd_ = end;
}

std::size_t ToneSynth::Render(std::span<std::int16_t> out) {
  std::size_t written = 0;
  while (written < out.size() && !notes_.empty()) {
    const Note& note = notes_.front();
    while (written < out.size() && next_ < note.end) out[written++] = Sample(note, next_++);
    if (next_ == note.end) notes_.pop_front();
  }
  return written;
}

void ToneSynth::Clear() {
  notes_.clear();
  next_ = queuedEnd_;
}

std::int16_t ToneSynth::Sample(const Note& note, std::int64_t index) const {
  if (note.frequency == 0) return 0;
  std::int64_t k = index - note.first;
  std::int64_t length = note.end - note.first;
  // A raised-cosine fade over the first and last few milliseconds; the first
  // and last samples are exactly zero, so a tone starts from silence and ends
  // in it whatever its phase, and two tones meet at zero.
  std::int64_t fade = std::min<std::int64_t>(std::llround(kFadeSeconds * sampleRate_), length / 2);
  std::int64_t fromEdge = std::min(k, length - 1 - k);
  double gain = fromEdge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * fromEdge / fade);
  double phase = 2 * std::numbers::pi * note.frequency * static_cast<double>(k) / sampleRate_;
  return static_cast<std::int16_t>(std::lround(kAmplitude * gain * std::sin(phase)));
}

}  // namespace snail
