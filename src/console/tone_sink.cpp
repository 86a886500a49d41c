#include "console/tone_sink.h"

#include "console/alsa_sink.h"

namespace snail {
namespace {

class SilentSink final : public ToneSink {
 public:
  void Play(double, double) override {}
};

}  // namespace

std::unique_ptr<ToneSink> OpenSoundDevice(const char* libraryName) {
  if (auto device = OpenAlsaSink(libraryName, kSoundDevice)) return device;
  return std::make_unique<SilentSink>();
}

std::unique_ptr<ToneSink> OpenSoundDevice() { return OpenSoundDevice(kSoundLibrary); }

}  // namespace snail
