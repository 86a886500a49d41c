#include "console/tone_sink.h"

#include "console/alsa_sink.h"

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
  explicit SinkOpenedAtFirstTone(const char* libraryName) : libraryName_(libraryName) {}

  void Play(double frequency, double ticks) override {
    if (!device_) device_ = OpenSoundDevice(libraryName_);  // once, even if there is none
    device_->Play(frequency, ticks);
  }
  void Pump() override {
    if (device_) device_->Pump();
  }
  bool Pending() const override { return device_ && device_->Pending(); }

 private:
  const char* libraryName_;
  std::unique_ptr<ToneSink> device_;  // from the first tone on
};

}  // namespace

std::unique_ptr<ToneSink> OpenSoundDevice(const char* libraryName) {
  if (auto device = OpenAlsaSink(libraryName, kSoundDevice)) return device;
  return std::make_unique<SilentSink>();
}

std::unique_ptr<ToneSink> OpenSoundDevice() { return OpenSoundDevice(kSoundLibrary); }

std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone(const char* libraryName) {
  return std::make_unique<SinkOpenedAtFirstTone>(libraryName);
}

std::unique_ptr<ToneSink> OpenSoundDeviceAtFirstTone() {
  return OpenSoundDeviceAtFirstTone(kSoundLibrary);
}

}  // namespace snail
