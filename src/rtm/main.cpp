// snail-rtm: the game, with its console and run-time support loaded from the
// run-time module at start.
#include <cstdio>

#include "rtm/loader.h"
#include "rtm/module_console.h"

int main(int argc, char** argv) {
  const snail::rtm::LoadResult loaded = snail::rtm::LoadModule();
  if (loaded.table == nullptr) {
    std::fprintf(stderr, "snail-rtm: %s\n", loaded.error.c_str());
    return 127;
  }
  return snail::rtm::PlayOnModule(*loaded.table, argc, argv);
}
