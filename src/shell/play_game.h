#pragma once

#include "console/console.h"

namespace snail {

// The whole game on a console, from start-up to the ProgramEnd that ends it.
void PlayGame(Console& console);

}  // namespace snail
