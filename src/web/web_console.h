// The browser as the game's console: the screen model drawn on the page's
// canvas, keys from the page's keyboard events, tones through Web Audio, and
// waits that hand control back to the browser until their deadline or a key.
#pragma once

#include "console/console.h"

namespace snail {

// Runs play on the page, the command tail taken from the arguments (the
// page's query string); the board stays as the game left it. Returns the
// program's exit status.
int RunInBrowser(int argc, const char* const* argv, void (*play)(Console&));

}  // namespace snail
