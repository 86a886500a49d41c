// Finds, checks and loads the run-time module of snail-rtm.
#pragma once

#include <string>

#include "rtm/boundary.h"

namespace snail::rtm {

struct LoadResult {
  const SnailRtmTable* table = nullptr;  // set when the module loaded and fits this program
  std::string error;                     // otherwise one line: where, and the one reason
};

// Looks for the module only by absolute paths from the program's own
// location (from /proc/self/exe): beside the program, as in the build tree,
// then in the module folder of an install. Never the current folder, never a
// library search path. The file is checked before it is loaded, so that
// nothing of a module that does not fit ever runs; the module then stays
// loaded for the rest of the run.
LoadResult LoadModule();

}  // namespace snail::rtm
