// Finds and loads the run-time module for `snail-rtm`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "rtm/runtime_module.h"

namespace snail::rtm {

inline constexpr const char* kModuleFileName = "libsnail-rtm.so";

// Where the module may stand, in the order tried: beside the program (the
// build tree), then ../lib/snail/ from the program's folder (an install).
// Never the current directory or a library search path.
std::vector<std::filesystem::path> ModuleCandidates(const std::filesystem::path& programFolder);

// The folder of the running program, from /proc/self/exe; empty if unknown.
std::filesystem::path ProgramFolder();

struct LoadResult {
  const SnailRuntime* runtime = nullptr;  // set when the module loaded and fits
  std::string error;                      // otherwise: the path tried and the reason
};

LoadResult LoadRuntime(const std::vector<std::filesystem::path>& candidates);

}  // namespace snail::rtm
