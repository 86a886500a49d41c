// The sink's dealings with the device, on a pretend PCM that plays when the
// test says so: what reaches the device, in what order, and that nothing
// ever waits.
#include "console/sound/alsa_sink.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "outcome_tones.h"

namespace snail {

struct AlsaPcm {
  enum State { kPrepared, kRunning, kRanDry, kGone, kStuck } state = kPrepared;
  long bufferFrames = 0;
  long queued = 0;                    // frames written and not yet played
  std::vector<std::int16_t> written;  // every frame the device took, in order
  std::vector<std::string> calls;     // prepare, drop, close, unload
  int writes = 0;
  bool cutShort = false;  // a write blocked until a signal interrupted it

  // The device plays that many frames; once it has nothing left it stops.
  void PlayFrames(long frames) {
    queued -= std::min(frames, queued);
    if (queued == 0 && state == kRunning) state = kRanDry;
  }
};

namespace {

long Avail(AlsaPcm* pcm) {
  if (pcm->state == AlsaPcm::kRanDry) return -EPIPE;
  if (pcm->state == AlsaPcm::kGone) return -ENODEV;
  return pcm->bufferFrames - pcm->queued;
}

long Writei(AlsaPcm* pcm, const void* samples, unsigned long frames) {
  ++pcm->writes;
  if (pcm->state == AlsaPcm::kRanDry) return -EPIPE;
  if (pcm->state == AlsaPcm::kGone) return -ENODEV;
  if (pcm->state == AlsaPcm::kStuck) {
    // As a pipe that nobody reads: the write waits until a signal comes.
    pcm->cutShort = poll(nullptr, 0, 10'000) < 0 && errno == EINTR;
    return -EINTR;
  }
  long taken = std::min(static_cast<long>(frames), pcm->bufferFrames - pcm->queued);
  if (taken == 0) return -EAGAIN;
  const auto* first = static_cast<const std::int16_t*>(samples);
  pcm->written.insert(pcm->written.end(), first, first + taken);
  pcm->queued += taken;
  pcm->state = AlsaPcm::kRunning;
  return taken;
}

int Prepare(AlsaPcm* pcm) {
  pcm->calls.push_back("prepare");
  if (pcm->state == AlsaPcm::kGone) return -ENODEV;
  pcm->state = AlsaPcm::kPrepared;
  pcm->queued = 0;
  return 0;
}

int Resume(AlsaPcm*) { return -ENOSYS; }

int Drop(AlsaPcm* pcm) {
  pcm->calls.push_back("drop");
  pcm->queued = 0;
  return 0;
}

int Close(AlsaPcm* pcm) {
  pcm->calls.push_back("close");
  return 0;
}

constexpr AlsaPcmCalls kCalls{Avail, Writei, Prepare, Resume, Drop, Close};
constexpr int kRate = 48000;

using Tone = ToneRecord;

AlsaSink MakeSink(AlsaPcm& pcm, long bufferFrames) {
  pcm.bufferFrames = bufferFrames;
  return AlsaSink(kCalls, &pcm, kRate, bufferFrames, [&pcm] { pcm.calls.push_back("unload"); });
}

void Play(ToneSink& sink, std::span<const Tone> tones) {
  for (const Tone& tone : tones) sink.Play(tone.frequency, tone.ticks);
}

// What the tones sound like, back to back: the samples a device should get.
// The reference goes on from where its earlier tones ended.
std::vector<std::int16_t> Expected(ToneSynth& reference, std::span<const Tone> tones) {
  for (const Tone& tone : tones) reference.Queue(tone.frequency, tone.ticks);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(reference.PendingSamples()));
  samples.resize(reference.Render(samples));
  return samples;
}

std::vector<std::int16_t> Joined(std::vector<std::int16_t> a, std::span<const std::int16_t> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AlsaSink, ASequenceGoesToTheDeviceWholeAndBackToBackAsItIsPlayed) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, kRate);  // a second of buffer
  ToneSynth reference(kRate);
  Play(sink, kWinnerTones);
  EXPECT_EQ(pcm.written, Expected(reference, kWinnerTones));
  EXPECT_TRUE(pcm.calls.empty());
}

TEST(AlsaSink, WhatDoesNotFitIsPumpedOverInOrderAsTheDevicePlays) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, 8192);  // about a sixth of a second
  ToneSynth reference(kRate);
  std::vector<std::int16_t> winner = Expected(reference, kWinnerTones);
  Play(sink, kWinnerTones);
  EXPECT_EQ(pcm.written.size(), 8192u) << "the device takes what it has room for";
  EXPECT_TRUE(sink.Pending()) << "the rest waits to be pumped over";
  for (int millisecond = 0; millisecond < 1000; ++millisecond) {
    pcm.PlayFrames(kRate / 1000);
    int writesBefore = pcm.writes;
    sink.Pump();
    EXPECT_LE(pcm.writes - writesBefore, 4) << "a pump never spins on a full device";
  }
  EXPECT_EQ(pcm.written, winner);
  EXPECT_FALSE(sink.Pending()) << "all of it has gone over";
  EXPECT_TRUE(pcm.calls.empty()) << "pumped in time, the device never ran dry";
}

TEST(AlsaSink, AfterTheDeviceRanDryTheNextTonesPlayFromTheirStart) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, kRate);
  ToneSynth reference(kRate);
  std::vector<std::int16_t> winner = Expected(reference, kWinnerTones);
  std::vector<std::int16_t> draw = Expected(reference, kDrawTones);
  Play(sink, kWinnerTones);
  pcm.PlayFrames(kRate);  // the menu stays up for a while
  ASSERT_EQ(pcm.state, AlsaPcm::kRanDry);
  Play(sink, kDrawTones);
  EXPECT_EQ(pcm.written, Joined(winner, draw));
  EXPECT_EQ(pcm.calls, std::vector<std::string>{"prepare"});
  EXPECT_EQ(pcm.state, AlsaPcm::kRunning);
}

TEST(AlsaSink, SoundLeftWaitingWhenTheDeviceRanDryIsDroppedNotPlayedLate) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, 8192);
  ToneSynth reference(kRate);
  std::vector<std::int16_t> winner = Expected(reference, kWinnerTones);
  reference.Clear();
  std::vector<std::int16_t> draw = Expected(reference, kDrawTones);
  Play(sink, kWinnerTones);  // nobody pumps
  pcm.PlayFrames(kRate);
  Play(sink, kDrawTones);
  std::span<const std::int16_t> drawStart(draw.data(), 8192);
  EXPECT_EQ(pcm.written, Joined({winner.begin(), winner.begin() + 8192}, drawStart))
      << "the draw's tones follow the winner's first 8192 samples";
}

TEST(AlsaSink, ClosingStopsTheSoundThenClosesTheDeviceThenLetsGoOfTheLibrary) {
  AlsaPcm pcm;
  {
    AlsaSink sink = MakeSink(pcm, kRate);
    Play(sink, kWinnerTones);
  }
  EXPECT_EQ(pcm.calls, (std::vector<std::string>{"drop", "close", "unload"}));
}

TEST(AlsaSink, AtTheEndQueuedTonesPlayToTheirEndBeforeTheDeviceCloses) {
  AlsaPcm pcm;
  ToneSynth reference(kRate);
  const std::vector<std::int16_t> winner = Expected(reference, kWinnerTones);
  const auto length = std::chrono::microseconds(11'000'000 * 10 / 182);  // 11 ticks of 1/18.2 s
  {
    AlsaSink sink = MakeSink(pcm, 8192);  // about a sixth of a second: most still to hand over
    Play(sink, kWinnerTones);
    auto left = sink.Drain();
    EXPECT_NEAR(left.count(), length.count(), 25) << "the whole sequence is still to sound";
    int milliseconds = 0;
    while (left.count() > 0 && milliseconds < 2000) {
      pcm.PlayFrames(kRate / 1000);
      ++milliseconds;
      const auto before = left;
      left = sink.Drain();
      EXPECT_LE(left, before);
    }
    EXPECT_EQ(milliseconds, (length.count() + 999) / 1000) << "done once the device played it all";
    EXPECT_EQ(pcm.written, winner);
    EXPECT_TRUE(pcm.calls.empty()) << "the device never ran dry meanwhile";
  }
  EXPECT_EQ(pcm.calls, (std::vector<std::string>{"drop", "close", "unload"}));
}

TEST(AlsaSink, NothingQueuedOrAGoneDeviceIsDoneAtOnce) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, kRate);
  EXPECT_EQ(sink.Drain().count(), 0);
  Play(sink, kWinnerTones);
  pcm.state = AlsaPcm::kGone;
  EXPECT_EQ(sink.Drain().count(), 0);
}

TEST(AlsaSink, AGoneDeviceMakesTheSinkSilentWithoutRetrying) {
  AlsaPcm pcm;
  AlsaSink sink = MakeSink(pcm, kRate);
  pcm.state = AlsaPcm::kGone;
  Play(sink, kWinnerTones);
  int writes = pcm.writes;
  EXPECT_LE(writes, 4);
  Play(sink, kDrawTones);
  sink.Pump();
  EXPECT_EQ(pcm.writes, writes) << "once gone, the device is left alone";
  EXPECT_TRUE(pcm.written.empty());
}

TEST(AlsaSink, AHandOverThatBlocksIsCutShortAndTheDeviceLeftAlone) {
  AlsaPcm pcm;
  {
    AlsaSink sink = MakeSink(pcm, kRate);
    pcm.state = AlsaPcm::kStuck;
    Play(sink, kWinnerTones);
    EXPECT_TRUE(pcm.cutShort) << "the write was not interrupted at its bound";
    EXPECT_EQ(pcm.writes, 1);
    EXPECT_FALSE(sink.Pending()) << "what the device would not take is dropped";
    EXPECT_EQ(sink.Drain().count(), 0);
    Play(sink, kDrawTones);
    sink.Pump();
    EXPECT_EQ(pcm.writes, 1) << "once stuck, the device is not touched again";
  }
  EXPECT_TRUE(pcm.calls.empty()) << "closing it might block as well";
}

// A sink that only counts what reaches it.
class CountingSink final : public ToneSink {
 public:
  explicit CountingSink(std::vector<std::string>& calls) : calls_(calls) {}
  void Play(double, double) override { calls_.push_back("play"); }
  void Pump() override { calls_.push_back("pump"); }
  std::chrono::microseconds Drain() override {
    calls_.push_back("drain");
    return std::chrono::microseconds(7);
  }
  bool Pending() const override { return true; }

 private:
  std::vector<std::string>& calls_;
};

TEST(SinkOpenedAtFirstTone, OpensNothingBeforeItsFirstToneThenHandsEverythingOn) {
  std::vector<std::string> calls;
  int opened = 0;
  auto sink = OpenAtFirstTone([&] {
    ++opened;
    return std::make_unique<CountingSink>(calls);
  });
  sink->Pump();
  EXPECT_FALSE(sink->Pending());
  EXPECT_EQ(sink->Drain().count(), 0);
  EXPECT_EQ(opened, 0) << "no tone, no device";
  Play(*sink, kWinnerTones);
  sink->Pump();
  EXPECT_TRUE(sink->Pending());
  EXPECT_EQ(sink->Drain().count(), 7) << "the end's play-out reaches the device";
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"play", "play", "play", "play", "play", "pump", "drain"}));
}

}  // namespace
}  // namespace snail
