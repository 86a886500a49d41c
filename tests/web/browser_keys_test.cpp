/*
 * Checks how a browser's key name and modifier flags become the text the game reads, and which
 * page colour stands for each of the sixteen text-mode colours. The key half is a table:
 * googletest turns each row into a test of its own, which calls KeyTextOfBrowserKey once and
 * compares the answer. A row with no text states that the page must leave that key to the browser.
 * The palette half is one plain loop over PageColor.
 */
#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "console/keys.h"
#include "web/palette.h"

namespace snail {
namespace {

struct KeyCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* label;
  const char* name;  // KeyboardEvent.key
  unsigned modifiers;
  std::optional<std::string> text;  // nothing: the browser keeps the key
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.label; }

// The std::string constructor that takes a string_view is explicit, so the table's braces could
// not turn a key constant into the optional text without this.
std::string Text(std::string_view key) { return std::string(key); }

// Texts that begin with a zero byte need the explicit length 2: built from the bare literal, "\0;"
// would stop at its first byte and give an empty string. Shift counts differently per key: Enter
// stays "\r" with it, while Tab goes from "\t" to nothing.
const KeyCase kKeyCases[] = {
    {"Up", "ArrowUp", kNoModifier, Text(keys::kUp)},
    {"Down", "ArrowDown", kNoModifier, Text(keys::kDown)},
    {"Left", "ArrowLeft", kNoModifier, Text(keys::kLeft)},
    {"Right", "ArrowRight", kNoModifier, Text(keys::kRight)},
    {"Enter", "Enter", kNoModifier, "\r"},
    {"ShiftEnter", "Enter", kShiftHeld, "\r"},
    {"Escape", "Escape", kNoModifier, "\x1b"},
    {"Backspace", "Backspace", kNoModifier, "\b"},
    {"Space", " ", kNoModifier, " "},
    {"Tab", "Tab", kNoModifier, "\t"},
    {"ShiftTab", "Tab", kShiftHeld, std::nullopt},
    {"LowerQ", "q", kNoModifier, "q"},
    {"UpperQ", "Q", kShiftHeld, "Q"},
    {"Digit", "7", kNoModifier, "7"},
    {"Umlaut", "\xc3\xab", kNoModifier, "\xc3\xab"},  // e with diaeresis
    {"Euro", "\xe2\x82\xac", kNoModifier, "\xe2\x82\xac"},
    {"F1", "F1", kNoModifier, std::string("\0;", 2)},
    {"F4", "F4", kNoModifier, std::string("\0>", 2)},
    {"F10", "F10", kNoModifier, std::string("\0D", 2)},
    {"Home", "Home", kNoModifier, std::string("\0G", 2)},
    {"PageUp", "PageUp", kNoModifier, std::string("\0I", 2)},
    {"End", "End", kNoModifier, std::string("\0O", 2)},
    {"PageDown", "PageDown", kNoModifier, std::string("\0Q", 2)},
    {"Insert", "Insert", kNoModifier, std::string("\0R", 2)},
    {"Delete", "Delete", kNoModifier, std::string("\0S", 2)},
    // What stays with the browser.
    {"Reload", "F5", kNoModifier, std::nullopt},
    {"FullScreen", "F11", kNoModifier, std::nullopt},
    {"DeveloperTools", "F12", kNoModifier, std::nullopt},
    {"CtrlR", "r", kShortcutHeld, std::nullopt},
    {"CtrlShiftI", "I", kShortcutHeld | kShiftHeld, std::nullopt},
    {"AltLeft", "ArrowLeft", kShortcutHeld, std::nullopt},
    {"ShiftUp", "ArrowUp", kShiftHeld, std::nullopt},
    {"ShiftAlone", "Shift", kShiftHeld, std::nullopt},
    {"DeadKey", "Dead", kNoModifier, std::nullopt},
    {"Unidentified", "Unidentified", kNoModifier, std::nullopt},
    {"Empty", "", kNoModifier, std::nullopt},
    {"ControlCharacter", "\x01", kNoModifier, std::nullopt},
    {"C1Control", "\xc2\x85", kNoModifier, std::nullopt},
    {"Delete0x7F", "\x7f", kNoModifier, std::nullopt},
    {"TwoCharacters", "ab", kNoModifier, std::nullopt},
    {"BrokenUtf8", "\xc3", kNoModifier, std::nullopt},
};

class BrowserKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, GivesTheGamesKeyText) {
  const KeyCase& c = GetParam();
  // Both sides are optionals, so a missing text matches only a missing text; an empty string in
  // its place would fail.
  EXPECT_EQ(KeyTextOfBrowserKey(c.name, c.modifiers), c.text);
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The game's colour numbers on the page, by name in text-mode order; black
// text shows as grey, as on the terminal, so that it never vanishes.
TEST(PagePalette, ShowsTheGamesColoursByName) {
  constexpr std::uint32_t kExpected[16] = {
      0x555555,                                                              // 0 black, shown grey
      0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // 1 blue .. 7 white
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // 8 .. 15
  };
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(PageColor(color), kExpected[color]) << "colour " << color;
  }
}

}  // namespace
}  // namespace snail
