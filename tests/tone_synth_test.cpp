/*
 * Checks the samples that ToneSynth makes from queued tones, each a frequency and a length in
 * ticks of 1/18.2 second. The helpers queue tones, size a buffer by PendingSamples and take the
 * samples out with Render; the tests then measure length, pitch, peak and the step from sample to
 * sample. Several tests keep one synth for many tones, because what it carries from one to the
 * next is part of what they check.
 */
#include "console/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "outcome_tones.h"

namespace snail {
namespace {

constexpr int kRate = 48000;
constexpr double kFullScale = 32767;

using Tone = ToneRecord;

// The winner's tones, then the draw's, as the game plays them.
const std::vector<Tone> kOutcomeTones = [] {
  std::vector<Tone> tones = kWinnerTones;
  tones.insert(tones.end(), kDrawTones.begin(), kDrawTones.end());
  return tones;
}();

// Empties the queue, so the next RenderTone on the same synth gets its own tone alone. The second
// resize trims the buffer to what Render really wrote.
std::vector<std::int16_t> RenderAll(ToneSynth& synth) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(synth.PendingSamples()));
  samples.resize(synth.Render(samples));
  return samples;
}

std::vector<std::int16_t> RenderTone(ToneSynth& synth, const Tone& tone) {
  synth.Queue(tone.frequency, tone.ticks);
  return RenderAll(synth);
}

// Frequency from the upward zero crossings, placed between samples by
// linear interpolation.
double MeasureFrequency(const std::vector<std::int16_t>& samples) {
  std::vector<double> crossings;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    double a = samples[n - 1], b = samples[n];
    // With a = -100 at sample 4 and b = 300 at sample 5, the crossing is at 4 + 100 / 400 = 4.25.
    // As a is below zero and b is not, the divisor is never zero.
    if (a < 0 && b >= 0) crossings.push_back(static_cast<double>(n - 1) + a / (a - b));
  }
  if (crossings.size() < 2) return 0;
  // Crossings enclose one period fewer than their number: 11 of them spread over 1000 samples are
  // 10 periods, so 10 * 48000 / 1000 = 480 Hz.
  return static_cast<double>(crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
}

// No samples at all give 0, so an empty tone counts as silent.
int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

TEST(ToneSynth, EachOutcomeToneHasItsLengthFrequencyAndAModestLevel) {
  ToneSynth synth(kRate);
  for (const Tone& tone : kOutcomeTones) {
    SCOPED_TRACE(testing::Message() << tone.frequency << " Hz, " << tone.ticks << " ticks");
    std::vector<std::int16_t> samples = RenderTone(synth, tone);
    // One tick is about 2637 samples; the tolerance is 48 samples, a millisecond.
    EXPECT_NEAR(static_cast<double>(samples.size()), tone.ticks / 18.2 * kRate, kRate / 1000.0);
    if (tone.frequency >= 20000) {
      EXPECT_EQ(Peak(samples), 0) << "a rest is silent";
    } else {
      EXPECT_NEAR(MeasureFrequency(samples), tone.frequency, tone.frequency * 0.02);
      EXPECT_GE(Peak(samples), kFullScale / 8);
      EXPECT_LE(Peak(samples), kFullScale / 2);
    }
  }
}

TEST(ToneSynth, TonesJoinWithoutClicks) {
  ToneSynth synth(kRate);
  std::vector<std::int16_t> sequence;
  std::vector<double> frequencyAt;  // of the tone each sample belongs to, 0 in a rest
  for (const Tone& tone : kOutcomeTones) {
    std::vector<std::int16_t> samples = RenderTone(synth, tone);
    ASSERT_FALSE(samples.empty());
    // Every tone starts and ends at silence, so whatever comes next joins it cleanly.
    EXPECT_LE(std::abs(samples.front()), 1) << tone.frequency << " Hz";
    EXPECT_LE(std::abs(samples.back()), 1) << tone.frequency << " Hz";
    sequence.insert(sequence.end(), samples.begin(), samples.end());
    frequencyAt.insert(frequencyAt.end(), samples.size(),
                       tone.frequency >= 20000 ? 0 : tone.frequency);
  }
  // Nowhere, joins included, may the wave move faster than a clean sine of
  // its frequency at full level allows.
  for (std::size_t n = 0; n + 1 < sequence.size(); ++n) {
    // A step across a join belongs to both tones, so the faster one sets the limit.
    double fastest = std::max(frequencyAt[n], frequencyAt[n + 1]);
    // A sine of amplitude A changes by at most A * 2 * pi * f / rate per sample, about 0.058 * A
    // at 440 Hz. The extra 1 allows for rounding both samples to whole numbers.
    double limit = ToneSynth::kAmplitude * 2 * std::numbers::pi * fastest / kRate + 1;
    ASSERT_LE(std::abs(sequence[n + 1] - sequence[n]), limit) << "at sample " << n;
  }
}

TEST(ToneSynth, LengthsAddUpWithoutDrift) {
  ToneSynth synth(kRate);
  std::size_t total = 0;
  // A tick is 2637.36 samples. Dropping the fraction each time would lose some 360 samples over
  // 1000 tones, so the synth has to carry it on, through rests as well.
  for (int i = 0; i < 1000; ++i) total += RenderTone(synth, {i % 2 ? 30000.0 : 440.0, 1}).size();
  EXPECT_NEAR(static_cast<double>(total), 1000 / 18.2 * kRate, 1);
}

TEST(ToneSynth, RestsAndEmptyTones) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // A frequency that cannot be played still takes up its time as silence, whereas a length that is
  // zero, negative or not a number gives no samples.
  struct Case {
    Tone tone;
    bool silent;
    bool empty;
  } cases[] = {
      {{20000, 1}, true, false},  {{30000, 1}, true, false}, {{kInfinity, 1}, true, false},
      {{0, 1}, true, false},      {{-440, 1}, true, false},  {{kNaN, 1}, true, false},
      {{19000, 1}, false, false}, {{440, 0}, true, true},    {{440, -3}, true, true},
      {{440, kNaN}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tone.frequency << " Hz, " << c.tone.ticks << " ticks");
    ToneSynth synth(kRate);
    std::vector<std::int16_t> samples = RenderTone(synth, c.tone);
    EXPECT_EQ(samples.empty(), c.empty);
    EXPECT_EQ(Peak(samples) == 0, c.silent);
  }
}

TEST(ToneSynth, RenderingInPiecesGivesTheSameSamples) {
  ToneSynth whole(kRate);
  for (const Tone& tone : kOutcomeTones) whole.Queue(tone.frequency, tone.ticks);
  std::vector<std::int16_t> expected = RenderAll(whole);
  // Pieces of 1 and 7 samples break off inside a tone, so its state must last between calls; 4096
  // is more than a whole tick, so a piece can run across a join.
  for (std::size_t piece : {1u, 7u, 4096u}) {
    ToneSynth synth(kRate);
    for (const Tone& tone : kOutcomeTones) synth.Queue(tone.frequency, tone.ticks);
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> buffer(piece);
    // Render gives 0 once the queue is empty, which ends the loop. The last piece may be short, so
    // only its first n samples are taken.
    while (std::size_t n = synth.Render(buffer))
      samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    EXPECT_EQ(samples, expected) << "in pieces of " << piece;
  }
}

}  // namespace
}  // namespace snail
