#include "web/browser_keys.h"

#include "console/keys.h"
#include "console/text.h"

namespace snail {
namespace {

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  std::string_view text;  // empty: the browser keeps the key
  bool sameWithShift;     // a terminal sends the same bytes with Shift held
};

// F5 reloads the page, F11 makes it full screen, F12 opens the developer
// tools: a player expects those of the browser, and the game binds none.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", keys::kUp, false},
    {"ArrowDown", keys::kDown, false},
    {"ArrowLeft", keys::kLeft, false},
    {"ArrowRight", keys::kRight, false},
    {"Enter", keys::kEnter, true},
    {"Escape", keys::kEscape, true},
    {"Backspace", keys::kBackspace, true},
    {"Tab", kTabKey, false},
    {"F1", keys::kF1, false},
    {"F2", keys::kF2, false},
    {"F3", keys::kF3, false},
    {"F4", keys::kF4, false},
    {"F5", {}, false},
    {"F6", keys::kF6, false},
    {"F7", keys::kF7, false},
    {"F8", keys::kF8, false},
    {"F9", keys::kF9, false},
    {"F10", keys::kF10, false},
    {"F11", {}, false},
    {"F12", {}, false},
    {"Home", keys::kHome, false},
    {"End", keys::kEnd, false},
    {"PageUp", keys::kPageUp, false},
    {"PageDown", keys::kPageDown, false},
    {"Insert", keys::kInsert, false},
    {"Delete", keys::kDelete, false},
};

// A typed character: one character that is no control code. Named keys
// ("Shift", "Dead", "Unidentified") are words, so never one character.
std::optional<std::string> TypedCharacter(std::string_view name) {
  const std::u32string characters = DecodeUtf8(name);
  if (characters.size() != 1) return std::nullopt;
  const char32_t c = characters.front();
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::optional<std::string> KeyTextOfBrowserKey(std::string_view name, unsigned modifiers) {
  if ((modifiers & kShortcutHeld) != 0) return std::nullopt;
  for (const NamedKey& key : kNamedKeys) {
    if (key.name != name) continue;
    if (key.text.empty() || ((modifiers & kShiftHeld) != 0 && !key.sameWithShift))
      return std::nullopt;
    return std::string(key.text);
  }
  return TypedCharacter(name);
}

}  // namespace snail
