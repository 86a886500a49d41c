// The entry point of the run-time module that `snail-rtm` loads at start: the
// console services and the rest of the run-time support live behind it.
#pragma once

#include <cstdint>

#include "console/console.h"

// Raised whenever the entry's layout or the Console interface changes, so
// that a program never uses a module built against another interface.
#define SNAIL_RUNTIME_VERSION 1u

// The exported symbol the program looks up.
#define SNAIL_RUNTIME_ENTRY "snail_runtime_entry"

extern "C" {

struct SnailRuntime {
  std::uint32_t version;  // SNAIL_RUNTIME_VERSION of the module; read before anything else
  std::uint32_t size;     // sizeof(SnailRuntime) as the module knows it
  // Checks for a terminal, sets it up, runs play on it and puts it back;
  // returns the exit status.
  int (*runOnTerminal)(int argc, const char* const* argv, void (*play)(snail::Console&));
};

using SnailRuntimeEntry = const SnailRuntime* (*)();

}  // extern "C"
