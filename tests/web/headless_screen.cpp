// Plays the game on the headless console with the keys given by their
// browser names (KeyboardEvent.key, as the page's tests press them) and
// prints the screen it leaves as JSON: {"rows": [25 texts], "colors": [25
// texts of one hex digit per cell], "cursor": {"row", "column"}}. The page's tests compare the
// browser's board with this, key for key.
//
//     snail_headless_screen [--tail COMMAND-LINE] KEY...
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless_console.h"
#include "shell/play_game.h"
#include "web/browser_keys.h"

namespace {

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintScreen(const snail::Screen& screen) {
  std::string rows;
  std::string colors;
  for (int row = 1; row <= snail::Screen::kRows; ++row) {
    std::string digits;
    for (int column = 1; column <= snail::Screen::kColumns; ++column)
      digits += "0123456789abcdef"[screen.At(row, column).color & 15];
    rows += (row > 1 ? "," : "") + JsonText(screen.Row(row));
    colors += (row > 1 ? "," : "") + JsonText(digits);
  }
  std::printf("{\"rows\": [%s], \"colors\": [%s], \"cursor\": {\"row\": %d, \"column\": %d}}\n",
              rows.c_str(), colors.c_str(), screen.CursorRow(), screen.CursorColumn());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string tail;
  if (args.size() >= 2 && args[0] == "--tail") {
    tail = std::string(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  const char* const commandLine[] = {"snail", tail.c_str()};
  snail::HeadlessConsole console(snail::MakeCommandTail(tail.empty() ? 1 : 2, commandLine));
  console.SetIdleLimit(std::chrono::seconds(10));
  for (const std::string_view name : args) {
    const std::optional<std::string> key = snail::KeyTextOfBrowserKey(name, snail::kNoModifier);
    if (!key) {
      std::fprintf(stderr, "snail_headless_screen: no key of the game: %.*s\n",
                   static_cast<int>(name.size()), name.data());
      return 2;
    }
    console.Type({*key});
  }
  try {
    snail::PlayGame(console);
  } catch (const snail::ProgramEnd&) {
  } catch (const snail::ScriptExhausted&) {
  }
  PrintScreen(console.screen());
  return 0;
}
