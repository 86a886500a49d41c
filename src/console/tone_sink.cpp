#include "console/tone_sink.h"

namespace snail {
namespace {

class SilentSink final : public ToneSink {
 public:
  void Play(double, double) override {}
};

}  // namespace

std::unique_ptr<ToneSink> OpenSoundDevice() { return std::make_unique<SilentSink>(); }

}  // namespace snail
