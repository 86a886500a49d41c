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
// library search path, never a file that anyone but root, the user and the
// program's owner could have changed, or a folder above it that others
// could. The file is copied where nobody can change it, and the copy is
// checked (its ELF headers, the note with the module's head, its entry: the
// table, its head and the relocations that fill its slots) and then loaded,
// so that what runs is what was checked, and no code of a module that does
// not fit ever runs. The loaded table is checked once more in memory. The
// module then stays loaded for the rest of the run.
LoadResult LoadModule();

}  // namespace snail::rtm
