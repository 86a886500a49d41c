#include "race/outcomes.h"

#include <span>
#include <string>

#include "console/text.h"
#include "game/rounding.h"
#include "race/racer.h"

namespace snail {
namespace {

struct Note {
  double frequency;  // hertz; 30000 is above hearing, a rest
  double ticks;      // 1/18.2 s each
};

constexpr Note kWinnerTones[] = {{800, 2}, {30000, 2}, {800, 2}, {30000, 1}, {1600, 4}};
constexpr Note kDrawTones[] = {{208, 4}, {30000, 1}, {208, 4}};

void PlayTones(Console& console, std::span<const Note> notes) {
  for (const Note& note : notes) console.Tone(note.frequency, note.ticks);
}

// One of the bright colours 9 to 14, drawn afresh for every character.
int RandomBrightColor(Console& console) { return kLightBlue + Floor(console.Random() * 6); }

// The message from column, one character at a time, each in its own colour.
void WriteGlittering(Console& console, int row, int column, std::string_view message) {
  const std::u32string characters = DecodeUtf8(message);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    console.Locate(row, column + static_cast<int>(i));
    console.SetColor(RandomBrightColor(console));
    console.PrintInline(EncodeUtf8(characters[i]));
  }
  console.Print("");
}

float LaneRowSum(const Game& game) {
  return game.race.racer[kPlayer1].laneRow + game.race.racer[kPlayer2].laneRow;
}

}  // namespace

void ShowWinner(Game& game, std::string_view name) {
  const int length = TextLength(name);
  const int column = Nearest((75 - length) / 2.0);
  const int row = Nearest(LaneRowSum(game) / 2.0);
  WriteGlittering(game.console, row, column, std::string(name) + " Wins!");
  PlayTones(game.console, kWinnerTones);
  // Two racers face the message, two blank columns from it on either side.
  DrawRacer(game, column - 5, row);
  DrawRacer(game, -(column + length + 8), row);
}

void ShowGaveUp(Game& game, std::string_view name) {
  Console& console = game.console;
  console.Locate(Floor(LaneRowSum(game) / 2.0) - 1, Nearest((71 - TextLength(name)) / 2.0));
  console.SetColor(kGrey);
  console.Print(std::string(name) + " Gave Up!");
  // With equal names player 2 is named the winner, whoever gave up.
  ShowWinner(game, name == game.playerName[kPlayer1] ? game.playerName[kPlayer2]
                                                     : game.playerName[kPlayer1]);
}

void ShowDraw(Game& game) {
  WriteGlittering(game.console, Floor(LaneRowSum(game) / 2.0), 38, "Draw!");
  PlayTones(game.console, kDrawTones);
}

}  // namespace snail
