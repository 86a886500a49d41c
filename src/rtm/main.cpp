// snail-rtm: the game, with its console and run-time support loaded from the
// run-time module at start.
#include <cstdio>

#include "rtm/loader.h"
#include "shell/play_game.h"

int main(int argc, char** argv) {
  const snail::rtm::LoadResult loaded =
      snail::rtm::LoadRuntime(snail::rtm::ModuleCandidates(snail::rtm::ProgramFolder()));
  if (loaded.runtime == nullptr) {
    std::fprintf(stderr, "snail-rtm: %s\n", loaded.error.c_str());
    return 127;
  }
  return loaded.runtime->runOnTerminal(argc, argv, snail::PlayGame);
}
