#include "console/sound/alsa_sink.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <span>
#include <utility>

#include "console/sound/call_bound.h"

namespace snail {
namespace {

// The device that got stuck, left open for the end of the process: held
// here, it is not lost memory but kept on purpose.
AlsaPcm* abandoned = nullptr;

}  // namespace

AlsaSink::AlsaSink(const AlsaPcmCalls& calls, AlsaPcm* pcm, int sampleRate, long bufferFrames,
                   std::function<void()> unload)
    : calls_(calls),
      pcm_(pcm),
      bufferFrames_(bufferFrames),
      sampleRate_(sampleRate),
      synth_(sampleRate),
      unload_(std::move(unload)) {}

AlsaSink::~AlsaSink() {
  // A stuck device may block in closing too (a pipe to a command that never
  // ends): it is left as it is, for the end of the process to close.
  if (stuck_) {
    abandoned = pcm_;
    return;
  }
  calls_.drop(pcm_);  // no tone outlives the program
  calls_.close(pcm_);
  if (unload_) unload_();
}

void AlsaSink::Play(double frequency, double ticks) {
  if (broken_) return;
  DropLateSamples();
  synth_.Queue(frequency, ticks);
  Feed();
}

void AlsaSink::Pump() {
  if (!Pending()) return;
  DropLateSamples();
  Feed();
}

std::chrono::microseconds AlsaSink::Drain() {
  Pump();
  if (broken_) return {};
  std::int64_t frames =
      synth_.PendingSamples() + static_cast<std::int64_t>(chunkSize_ - chunkTaken_);
  // Taken by the device and not yet played; a device that ran dry (an
  // error) holds nothing.
  const long room = calls_.avail(pcm_);
  if (room >= 0 && room < bufferFrames_) frames += bufferFrames_ - room;
  return std::chrono::microseconds((frames * 1'000'000 + sampleRate_ - 1) / sampleRate_);
}

bool AlsaSink::Pending() const {
  return !broken_ && (synth_.PendingSamples() > 0 || chunkTaken_ < chunkSize_);
}

// Samples still waiting when the device has already run dry belong to tones
// whose moment has passed (nobody pumped them over in time); played now they
// would sound in front of the new ones, so they go.
void AlsaSink::DropLateSamples() {
  if (synth_.PendingSamples() == 0 && chunkTaken_ == chunkSize_) return;
  long room = calls_.avail(pcm_);
  if (room == -EPIPE || room == -ESTRPIPE || room >= bufferFrames_) {
    synth_.Clear();
    chunkSize_ = chunkTaken_ = 0;
  }
}

void AlsaSink::Feed() {
  int recoveries = 0;
  while (!broken_) {
    if (chunkTaken_ == chunkSize_) {
      chunkSize_ = synth_.Render(chunk_);
      chunkTaken_ = 0;
      if (chunkSize_ == 0) return;
    }
    long taken = 0;
    {
      CallBound bound(kSoundHandOverBound);
      taken = calls_.writei(pcm_, chunk_.data() + chunkTaken_, chunkSize_ - chunkTaken_);
      if (bound.Expired()) {
        stuck_ = broken_ = true;
        synth_.Clear();
        return;
      }
    }
    if (taken == -EAGAIN || taken == 0) return;  // full: the rest goes over later
    if (taken == -EINTR) return;                 // a signal: the rest goes over later
    if (taken < 0) {
      if (++recoveries > 3 || !Recover(taken)) return;
      continue;
    }
    chunkTaken_ += static_cast<std::size_t>(taken);
  }
}

// Brings the device back after it ran dry between sequences or the machine
// was suspended. False when writing must wait for a later call.
bool AlsaSink::Recover(long error) {
  if (error == -ESTRPIPE) {
    int resumed = calls_.resume(pcm_);
    if (resumed == -EAGAIN) return false;
    if (resumed >= 0) return true;
  }
  // An underrun (-EPIPE) leaves the device stopped: prepare starts it afresh
  // with the next write. Where even that fails the device is gone.
  if (calls_.prepare(pcm_) >= 0) return true;
  broken_ = true;
  return false;
}

namespace {

// Values fixed by the library's ABI.
constexpr int kStreamPlayback = 0;
constexpr int kOpenNonblock = 1;
constexpr int kFormatS16 = std::endian::native == std::endian::big ? 3 : 2;  // S16_BE : S16_LE
constexpr int kAccessRwInterleaved = 3;

struct AlsaSwParams;
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);

struct AlsaLibrary {
  int (*setErrorHandler)(ErrorHandler handler);
  int (*open)(AlsaPcm** pcm, const char* name, int stream, int mode);
  int (*setParams)(AlsaPcm* pcm, int format, int access, unsigned channels, unsigned rate,
                   int softResample, unsigned latencyMicroseconds);
  int (*getParams)(AlsaPcm* pcm, unsigned long* bufferFrames, unsigned long* periodFrames);
  int (*swParamsMalloc)(AlsaSwParams** params);
  int (*swParamsCurrent)(AlsaPcm* pcm, AlsaSwParams* params);
  int (*swParamsSetStartThreshold)(AlsaPcm* pcm, AlsaSwParams* params, unsigned long frames);
  int (*swParams)(AlsaPcm* pcm, AlsaSwParams* params);
  void (*swParamsFree)(AlsaSwParams* params);
  int (*freeConfig)();  // optional: lets go of the parsed configuration
  AlsaPcmCalls pcm;
};

void IgnoreError(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool FindAll(void* library, AlsaLibrary& alsa) {
  Find(library, "snd_config_update_free_global", alsa.freeConfig);
  return Find(library, "snd_lib_error_set_handler", alsa.setErrorHandler) &&
         Find(library, "snd_pcm_open", alsa.open) &&
         Find(library, "snd_pcm_set_params", alsa.setParams) &&
         Find(library, "snd_pcm_get_params", alsa.getParams) &&
         Find(library, "snd_pcm_sw_params_malloc", alsa.swParamsMalloc) &&
         Find(library, "snd_pcm_sw_params_current", alsa.swParamsCurrent) &&
         Find(library, "snd_pcm_sw_params_set_start_threshold", alsa.swParamsSetStartThreshold) &&
         Find(library, "snd_pcm_sw_params", alsa.swParams) &&
         Find(library, "snd_pcm_sw_params_free", alsa.swParamsFree) &&
         Find(library, "snd_pcm_avail", alsa.pcm.avail) &&
         Find(library, "snd_pcm_writei", alsa.pcm.writei) &&
         Find(library, "snd_pcm_prepare", alsa.pcm.prepare) &&
         Find(library, "snd_pcm_resume", alsa.pcm.resume) &&
         Find(library, "snd_pcm_drop", alsa.pcm.drop) &&
         Find(library, "snd_pcm_close", alsa.pcm.close);
}

// Sends stderr to /dev/null while it lives. The library's own messages go to
// the no-op handler, but the sound-server clients it loads as plugins write
// to stderr directly, and on the game's screen that would be garbage.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0) return;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) Restore();
    if (null >= 0) close(null);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  ~QuietStderr() { Restore(); }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  int saved_ = -1;
};

// Mono 16-bit at our rate, about a second of buffer, started by the first
// frame written rather than once the buffer fills.
bool Configure(const AlsaLibrary& alsa, AlsaPcm* pcm, unsigned long& bufferFrames) {
  if (alsa.setParams(pcm, kFormatS16, kAccessRwInterleaved, 1, kSoundSampleRate, 1,
                     kSoundBufferMicroseconds) < 0)
    return false;
  unsigned long periodFrames = 0;
  if (alsa.getParams(pcm, &bufferFrames, &periodFrames) < 0 || bufferFrames == 0) return false;
  AlsaSwParams* params = nullptr;
  if (alsa.swParamsMalloc(&params) < 0 || params == nullptr) return false;
  bool done = alsa.swParamsCurrent(pcm, params) >= 0 &&
              alsa.swParamsSetStartThreshold(pcm, params, 1) >= 0 &&
              alsa.swParams(pcm, params) >= 0;
  alsa.swParamsFree(params);
  return done;
}

}  // namespace

std::unique_ptr<AlsaSink> OpenAlsaSink(const char* libraryName, const char* deviceName) {
  QuietStderr quiet;
  void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  AlsaLibrary alsa{};
  bool found = FindAll(library, alsa);
  auto unload = [library, freeConfig = alsa.freeConfig] {
    if (freeConfig) freeConfig();
    dlclose(library);
  };
  if (!found) {
    dlclose(library);
    return nullptr;
  }
  alsa.setErrorHandler(&IgnoreError);  // before anything can go wrong
  AlsaPcm* pcm = nullptr;
  unsigned long bufferFrames = 0;
  bool opened = false;
  {
    CallBound bound(kSoundOpenBound);
    opened = alsa.open(&pcm, deviceName, kStreamPlayback, kOpenNonblock) >= 0 && pcm != nullptr;
    opened = opened && Configure(alsa, pcm, bufferFrames);
    // A device that opened but came too late, configured or not, is left as
    // it is: closing it might block as well.
    if (bound.Expired() && pcm != nullptr) {
      abandoned = pcm;
      return nullptr;
    }
  }
  if (!opened) {
    if (pcm != nullptr) alsa.pcm.close(pcm);
    unload();
    return nullptr;
  }
  return std::make_unique<AlsaSink>(alsa.pcm, pcm, kSoundSampleRate,
                                    static_cast<long>(bufferFrames), std::move(unload));
}

}  // namespace snail
