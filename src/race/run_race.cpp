#include "race/run_race.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/text.h"
#include "game/poll_key.h"
#include "game/rounding.h"
#include "race/commentator.h"
#include "race/outcomes.h"
#include "race/pacer.h"
#include "race/racer.h"
#include "shell/goodbye.h"

namespace snail {
namespace {

constexpr float kLaneRows[] = {5, 15};
constexpr float kMaxPressure = 100;
constexpr std::uint64_t kLeastDivisor = 10000;  // of the commentary divisor

// The track's mark for a column: "#" every 20, "^" every 10, else a double quote.
constexpr const char* TrackMark(int column) {
  if (column % 20 == 0) return "#";
  if (column % 10 == 0) return "^";
  return "\"";
}

void SetUpRace(Game& game) {
  Race& race = game.race;
  race.finishColumn = 78;
  for (std::size_t player : {kPlayer1, kPlayer2}) race.racer[player] = {kLaneRows[player], 1, 0};

  Console& console = game.console;
  const int row1 = Nearest(race.racer[kPlayer1].laneRow);
  const int row2 = Nearest(race.racer[kPlayer2].laneRow);
  console.ClearScreen();
  console.SetColor(kMagenta);
  for (int column = 1; column <= 80; ++column) {
    console.Locate(row1 + 1, column);
    console.PrintInline(TrackMark(column));
    console.Locate(row2 + 1, column);
    console.PrintInline(TrackMark(column));
  }
  console.SetColor(kYellow);
  console.Locate(row1 + 2, 3);
  console.Print(game.playerName[kPlayer1]);
  console.Locate(row2 + 2, 3);
  console.Print(game.playerName[kPlayer2]);
  console.SetColor(kBrightWhite);
  if (game.settings.commentatorOn == 1) {
    console.Locate(Nearest(CommentaryRow(race)), 32);
    console.Print("And they're off!");
  }
}

void Accelerate(Racer& racer) { racer.pressure = std::min(racer.pressure + 1, kMaxPressure); }

void GiveUp(Race& race, std::size_t player) {
  race.racer[player].position = -1;
  race.racer[1 - player].position = race.finishColumn;
}

// Acts on one race key; false when Escape abandons the race.
bool TakeKey(Game& game, const std::string& key) {
  Race& race = game.race;
  const bool twoPlayers = game.settings.playerCount == 2;
  if (key == "q") {
    Accelerate(race.racer[kPlayer1]);
  } else if (key == "w") {
    GiveUp(race, kPlayer1);
  } else if (key == "p" && twoPlayers) {
    Accelerate(race.racer[kPlayer2]);
  } else if (key == "o" && twoPlayers) {
    GiveUp(race, kPlayer2);
  } else if (key == "d") {
    race.racer[kPlayer1].position = race.finishColumn;
    race.racer[kPlayer2].position = race.finishColumn;
  } else if (key == keys::kEscape) {
    return false;
  }
  return true;
}

// Each racer moves one column with a chance of its pressure in hundredths.
void MoveStep(Game& game, std::array<RacerOnScreen, 2>& shown) {
  for (Racer& racer : game.race.racer) {
    if (game.console.Random() < racer.pressure / 100) {
      racer.position += 1;
      racer.pressure = 0;
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Racer& racer = game.race.racer[i];
    shown[i].Draw(game, racer.position, racer.laneRow);
  }
}

void ShowOutcome(Game& game) {
  const Race& race = game.race;
  const float p1 = race.racer[kPlayer1].position;
  const float p2 = race.racer[kPlayer2].position;
  const float finish = race.finishColumn;
  if (p1 == finish && p2 == finish) {
    ShowDraw(game);
  } else if (p1 == finish) {
    if (p2 > 0) {
      ShowWinner(game, game.playerName[kPlayer1]);
    } else {
      ShowGaveUp(game, game.playerName[kPlayer2]);
    }
  } else if (p1 > 0) {
    ShowWinner(game, game.playerName[kPlayer2]);
  } else {
    ShowGaveUp(game, game.playerName[kPlayer1]);
  }
}

// Whether the pass count is a multiple of the commentary divisor that the
// draw gives, a whole number from 10000 to 20000: never below pass 10000.
bool RemarkDue(std::uint64_t passCount, double r) {
  if (passCount < kLeastDivisor) return false;
  const auto divisor = static_cast<std::uint64_t>(Nearest(kLeastDivisor + kLeastDivisor * r));
  return passCount % divisor == 0;
}

bool Finished(const Race& race) {
  return race.racer[kPlayer1].position == race.finishColumn ||
         race.racer[kPlayer2].position == race.finishColumn;
}

}  // namespace

void RunRace(Game& game) {
  SetUpRace(game);
  Console& console = game.console;
  Race& race = game.race;
  const auto movePeriod = static_cast<std::uint64_t>(303 - 3 * game.settings.gameSpeed);
  const bool computerDrives = game.settings.playerCount == 1;
  Pacer pacer(console, movePeriod);
  std::array<RacerOnScreen, 2> shown;

  const bool commentatorOn = game.settings.commentatorOn == 1;
  for (std::uint64_t passCount = 0;;) {
    // Passes that the pacer runs to catch up came, in clock time, before the
    // keys that are waiting now: they take none.
    const bool readsKey = pacer.BeforePass();
    // The computer's tap: its chance is aiSmartness in 50000 per pass.
    if (console.Random() * 50000 < game.settings.aiSmartness && computerDrives) {
      Accelerate(race.racer[kPlayer2]);
    }
    if (readsKey && !TakeKey(game, AsciiLower(console.ReadKey()))) return;
    if (Finished(race)) break;
    if (passCount % movePeriod == 0) MoveStep(game, shown);
    ++passCount;
    const double r = console.Random();
    if (commentatorOn && RemarkDue(passCount, r)) Commentate(game);
  }

  ShowOutcome(game);
  std::string key;
  while (key.empty()) key = PollKey(console);
  if (key == keys::kEscape) SayGoodbye(game);
}

}  // namespace snail
