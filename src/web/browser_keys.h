// The browser's keys as the game's key texts: the page hands over a key
// event's name (KeyboardEvent.key) and which modifiers were held, and this
// table decides, as the key decoder does for a terminal's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snail {

// Modifiers held with a key, as bits.
enum BrowserModifier : unsigned {
  kNoModifier = 0,
  kShiftHeld = 1,
  // Ctrl, Alt or Meta (but not AltGr, which only types characters): the
  // browser's and the system's shortcuts, never keys of the game.
  kShortcutHeld = 2,
};

// Tab, which terminals send as this control character.
inline constexpr std::string_view kTabKey = "\t";

// The key text of a key, or nothing for a key that is not the game's and
// stays with the browser: shortcuts, modifier keys alone, dead keys, the
// cursor, function and navigation keys with Shift (a terminal sends no key
// of the game for those either), reload, full screen and developer tools.
std::optional<std::string> KeyTextOfBrowserKey(std::string_view name, unsigned modifiers);

}  // namespace snail
