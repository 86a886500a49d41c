/*
 * Chooses a remark that suits the gap between the two racers and writes it over the previous one.
 * The signed gap in columns selects a close race, a lead or a runaway, and the matching helper
 * builds three candidate sentences, the last of which also depends on how near the finish is. One
 * random draw then picks among them. Race, settings and names are only read.
 */
#include "race/commentator.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/text.h"
#include "game/rounding.h"

namespace snail {
namespace {

struct Margins {
  float close;  // a lead up to this many columns is neck and neck
  float far;    // beyond this a lead is a runaway; nearer the finish than this is near
};

constexpr Margins kSnailMargins{2, 10};
constexpr Margins kCaterpillarMargins{4, 15};

using Candidates = std::array<std::string, 3>;

Candidates CloseRace(const Game& game, const Margins& margins, const std::string& creature) {
  const Race& race = game.race;
  // Player 1 can stand for both racers here, since they are at most margins.close columns apart.
  const bool nearFinish = race.finishColumn - race.racer[kPlayer1].position < margins.far;
  return {"It's neck-and-neck right now!",
          "These two " + creature + "s are almost perfectly matched!",
          nearFinish ? "I can't bear to watch; it's heading for a tie!" : "Too close for comfort!"};
}

Candidates OneAhead(const Game& game, const Margins& margins, const std::string& creature,
                    std::size_t leader, bool runaway) {
  const Race& race = game.race;
  const std::string& lead = game.playerName[leader];
  const std::string& trail = game.playerName[1 - leader];
  // With the finish at 78 and a far margin of 10, a leader at 69 is near it and one at 68 is not.
  const bool nearFinish = race.finishColumn - race.racer[leader].position < margins.far;
  if (runaway) {
    return {"Wow, that " + lead + " is one turbo-charged " + creature + "!",
            trail + " is in another timezone!",
            nearFinish ? "Man, " + lead + " has this race made!" : lead + " is roaring ahead!"};
  }
  return {trail + " is gonna have a hard time catching up from there!",
          "I don't think " + trail + " can catch " + lead + " now!",
          nearFinish ? "It looks like " + lead + " is gonna take the checkered flag!"
                     : lead + " is roaring ahead!"};
}

}  // namespace

void Commentate(Game& game) {
  const bool caterpillars = game.settings.secretMode != 0;
  const Margins& margins = caterpillars ? kCaterpillarMargins : kSnailMargins;
  const std::string creature = caterpillars ? "caterpillar" : "snail";
  const float lead = game.race.racer[kPlayer1].position - game.race.racer[kPlayer2].position;

  Candidates candidates;
  // Positive means player 1 leads. For snails at 20 and 18 the gap of 2 still counts as close; 21
  // and 18 is a lead, 29 and 18 a runaway.
  if (lead > margins.close) {
    candidates = OneAhead(game, margins, creature, kPlayer1, lead > margins.far);
  } else if (lead < -margins.close) {
    candidates = OneAhead(game, margins, creature, kPlayer2, lead < -margins.far);
  } else {
    candidates = CloseRace(game, margins, creature);
  }
  const int pick = Floor(game.console.Random() * 3);
  // The cap keeps the index inside the array should the product ever round up to 3.
  const std::string& remark = candidates[static_cast<std::size_t>(std::min(pick, 2))];

  Console& console = game.console;
  const int row = Nearest(CommentaryRow(game.race));
  console.Locate(row, 1);
  console.Print(std::string(79, ' '));  // column 80 is left alone; no remark reaches it
  // Dividing by 2.0 keeps the half column for Nearest: a remark of 29 characters gives 25.5 and
  // starts at column 26.
  console.Locate(row, Nearest((80 - TextLength(remark)) / 2.0));
  console.SetColor(kBrightWhite);
  console.Print(remark);
}

}  // namespace snail
