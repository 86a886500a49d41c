// A run-time module built against another version of the entry point.
#include "rtm/runtime_module.h"

namespace {

int Run(int, const char* const*, void (*)(snail::Console&)) { return 0; }

constexpr SnailRuntime kRuntime{SNAIL_RUNTIME_VERSION + 1, sizeof(SnailRuntime), Run};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SnailRuntime* snail_runtime_entry() {
  return &kRuntime;
}
