#include "console/sound/tone_sink.h"

#include <utility>

#include "console/sound/alsa_sink.h"

namespace snail {
namespace {

class SilentSink final : public ToneSink {
 public:
  void Play(double, double) override {}
};

// Opening the device loads the sound library and its configuration, and may
// reach a sound server: time and memory that a run without tones never needs.
class SinkOpenedAtFirstTone final : public ToneSink {
 public:
  explicit SinkOpenedAtFirstTone(std::function<std::unique_ptr<ToneSink>()> open)
      : open_(std::move(open)) {}

  void Play(double frequency, double ticks) override {
    if (!device_) device_ = open_();  // once, even if there is none
    device_->Play(frequency, ticks);
  }
  void Pump() override {
    if (device_) device_->Pump();
  }
  std::chrono::microseconds Drain() override {
    return device_ ? device_->Drain() : std::chrono::microseconds{};
  }
  bool Pending() const override { return device_ && device_->Pending(); }

 private:
  std::function<std::unique_ptr<ToneSink>()> open_;
  std::unique_ptr<ToneSink> device_;  // from the first tone on
};

}  // namespace

std::unique_ptr<ToneSink> OpenSoundDevice(const char* libraryName) {
  if (auto device = OpenAlsaSink(libraryName, kSoundDevice)) return device;
  return std::make_unique<SilentSink>();
}

std::unique_ptr<ToneSink> OpenSoundDevice() { return OpenSoundDevice(kSoundLibrary); }

std::unique_ptr<ToneSink> OpenAtFirstTone(std::function<std::unique_ptr<ToneSink>()> open) {
  return std::make_unique<SinkOpenedAtFirstTone>(std::move(open));
}

std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone(const char* libraryName) {
  return OpenAtFirstTone([libraryName] { return OpenSoundDevice(libraryName); });
}

std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone() {
  return OpenSoundDeviceAtFirstTone(kSoundLibrary);
}

}  // namespace snail
