// What the page reads off the screen: for its text alternative and for the
// taps on the board's rows (screen_reading.h). Each text stays valid until
// the next call of the same function.
#include <emscripten.h>

#include <string>

#include "web/screen_on_page.h"
#include "web/screen_reading.h"

namespace {

snail::ScreenNarrator theNarrator;

const char* Kept(std::string& kept, std::string text) {
  kept = std::move(text);
  return kept.c_str();
}

}  // namespace

extern "C" {

// A ScreenKind.
EMSCRIPTEN_KEEPALIVE int snail_screen_kind(void) {
  const snail::Screen* screen = snail::ScreenOnPage();
  return static_cast<int>(screen != nullptr ? snail::KindOfScreen(*screen)
                                            : snail::ScreenKind::kOther);
}

// The lines new on the screen since the last call, each ended by "\n".
EMSCRIPTEN_KEEPALIVE const char* snail_screen_news(void) {
  static std::string kept;
  const snail::Screen* screen = snail::ScreenOnPage();
  return Kept(kept, screen != nullptr ? theNarrator.News(*screen) : std::string());
}

// The screen as lines of text.
EMSCRIPTEN_KEEPALIVE const char* snail_screen_text(void) {
  static std::string kept;
  const snail::Screen* screen = snail::ScreenOnPage();
  return Kept(kept, screen != nullptr ? snail::ReadableText(*screen) : std::string());
}

// The words of one row, from 1.
EMSCRIPTEN_KEEPALIVE const char* snail_screen_row(int row) {
  static std::string kept;
  const snail::Screen* screen = snail::ScreenOnPage();
  return Kept(kept, screen != nullptr && row >= 1 && row <= snail::Screen::kRows
                        ? snail::ReadableRow(*screen, row)
                        : std::string());
}

// The key name of a tap on a row, from 1; empty when the row means nothing.
EMSCRIPTEN_KEEPALIVE const char* snail_tap_key(int row) {
  static std::string kept;
  const snail::Screen* screen = snail::ScreenOnPage();
  return Kept(kept, screen != nullptr ? snail::TapKeyOfRow(*screen, row) : std::string());
}
}
