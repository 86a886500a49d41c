// The run-time module's one exported symbol.
#include "console/terminal_console.h"
#include "rtm/runtime_module.h"

namespace {

constexpr SnailRuntime kRuntime{SNAIL_RUNTIME_VERSION, sizeof(SnailRuntime), snail::RunOnTerminal};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SnailRuntime* snail_runtime_entry() {
  return &kRuntime;
}
