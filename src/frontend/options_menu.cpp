#include "frontend/options_menu.h"

namespace snail {

void RunOptionsMenu(Game&) {}

}  // namespace snail
