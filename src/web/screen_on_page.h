// The screen of the game that runs on the page, for the page to read.
#pragma once

#include "console/screen.h"

namespace snail {

// Nothing before the run starts and after it is over.
const Screen* ScreenOnPage();

}  // namespace snail
