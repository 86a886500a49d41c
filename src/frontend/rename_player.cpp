/*
 * Prompts for a player's name and parses the typed line, asking again while the parser returns no
 * value, so the stored name changes only once an accepted answer is not empty.
 */
#include "frontend/rename_player.h"

#include "frontend/shown_number.h"

namespace snail {

std::optional<std::string> ParseNameLine(std::string_view line) {
  // Every character looked at here is ASCII, so a multi-byte UTF-8 character
  // is never cut: its bytes are all 0x80 or above.
  std::size_t start = line.find_first_not_of(" \t");
  if (start == line.npos) return std::string();
  line.remove_prefix(start);

  std::string_view value;
  std::string_view rest;
  if (line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t close = line.find('"');
    value = line.substr(0, close);
    // Without a closing quote the value runs to the end of the line and rest stays empty.
    if (close != line.npos) rest = line.substr(close + 1);
  } else {
    const std::size_t comma = line.find(',');
    value = line.substr(0, comma);
    // The rest keeps its comma, so a comma outside quotes makes the whole line fail: Ann, Bob is
    // refused, and so is Ann with a bare comma after it.
    if (comma != line.npos) rest = line.substr(comma);
    value = value.substr(0, value.find_last_not_of(' ') + 1);
  }
  if (rest.find_first_not_of(' ') != rest.npos) return std::nullopt;
  return std::string(value);
}

void RenamePlayer(Game& game, int player) {
  Console& console = game.console;
  std::string& name = game.playerName[player == 1 ? kPlayer1 : kPlayer2];

  console.Locate(21, 20);
  console.SetColor(kBrightWhite);
  console.PrintInline("Rename player " + ShownNumber(console, player) + " (" + name + ")");
  console.PrintInline("? ");
  std::optional<std::string> value = ParseNameLine(console.ReadLine(kNameLimit));
  while (!value) {
    console.Print("Redo from start");
    console.PrintInline("? ");
    value = ParseNameLine(console.ReadLine(kNameLimit));
  }
  if (!value->empty()) name = *value;
}

}  // namespace snail
