#include "frontend/help_screen.h"

namespace snail {

void ShowHelp(Game&) {}

}  // namespace snail
