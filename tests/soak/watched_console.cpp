/*
 * Stands between the game and a headless console, typing random keys when the game waits and
 * checking the game's records after each key read. WaitForInput names the screen on show and has
 * Typist turn the walk's bytes into keys; the game's ReadKey then takes one from the inner
 * console, and CheckRecords looks at settings, racers, names and cursor. A broken rule or a spent
 * key budget leaves as an exception thrown through the game's own code to the soak's loop.
 */
#include "watched_console.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "console/text.h"
#include "frontend/rename_player.h"

namespace snail {
namespace {

// A wait longer than this is an idle screen's, which waits for a key.
constexpr auto kShortWait = std::chrono::milliseconds(100);
constexpr std::size_t kRecentKeys = 32;

// NaN fails the comparisons, and a fraction such as 10.5 differs from its floor, 10.
bool IsWholeIn(float value, float low, float high) {
  return value >= low && value <= high && std::floor(value) == value;
}

template <typename Value>
void Require(bool holds, std::string_view what, const Value& value) {
  if (holds) return;
  std::ostringstream text;
  text << what << " is " << value;
  throw InvariantBroken{text.str()};
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      // The high and low halves of the byte pick the digits: Escape, 27, gives 1 and b, so \x1b.
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return shown;
}

std::size_t Typist::TypeBurst(HeadlessConsole& console, std::optional<Place> place) {
  return Type(console, walk_.Burst(place), walk_.QuietAfter());
}

void Typist::TypeLine(HeadlessConsole& console) {
  // The escape delay passes before the Enter, which so always arrives.
  Type(console, walk_.Line(), true);
  Type(console, "\r", false);
}

std::size_t Typist::Type(HeadlessConsole& console, std::string_view bytes, bool quietAfter) {
  // The budget is checked only before a burst, so the last one may run past it: with 1 key left
  // and 3 decoded, all 3 are typed and counted, and the next call throws.
  if (keysLeft_ == 0) throw WalkDone{};
  KeyDecoder::Keys keys;
  decoder_.Feed(bytes, keys);
  // Without the timeout, bytes that make no whole key yet stay in the decoder and may join the
  // next burst.
  if (quietAfter) decoder_.Timeout(keys);
  for (const std::string& key : keys) {
    console.Type({key});
    recent_.push_back(key);
    if (recent_.size() > kRecentKeys) recent_.pop_front();
  }
  keysTyped_ += keys.size();
  keysLeft_ -= std::min<std::uint64_t>(keysLeft_, keys.size());
  return keys.size();
}

void WatchedConsole::Locate(int row, int column) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns) {
    throw InvariantBroken{"Locate(" + std::to_string(row) + ", " + std::to_string(column) +
                          ") is outside the 80x25 screen"};
  }
  inner_.Locate(row, column);
}

std::string WatchedConsole::ReadKey() {
  std::string key = inner_.ReadKey();
  CheckRecords();
  return key;
}

std::string WatchedConsole::ReadLine(std::size_t maxLength) {
  tally_.Visit(Place::kRenamePrompt);
  typist_.TypeLine(inner_);
  return inner_.ReadLine(maxLength);
}

void WatchedConsole::WaitForInput(MonotonicTime deadline) {
  const bool idle = deadline - inner_.Now() > kShortWait;
  if (idle || typist_.walk().KeyDuringShortWait()) {
    const std::optional<Place> place = Classify(inner_.screen());
    if (place) tally_.Visit(*place);
    // A burst may decode to no key at all. An idle screen gets bursts until one makes a key; a
    // short wait takes a single burst, even one without a key.
    while (typist_.TypeBurst(inner_, place) == 0 && idle) {
    }
  }
  inner_.WaitForInput(deadline);
}

void WatchedConsole::CheckRecords() {
  if (game_ == nullptr) return;
  const Settings& settings = game_->settings;
  Require(IsWholeIn(settings.gameSpeed, 1, 100), "gameSpeed", settings.gameSpeed);
  Require(IsWholeIn(settings.aiSmartness, 0, 100), "aiSmartness", settings.aiSmartness);
  Require(settings.playerCount == 1 || settings.playerCount == 2, "playerCount",
          settings.playerCount);
  for (const Racer& racer : game_->race.racer) {
    Require(racer.position == -1 || IsWholeIn(racer.position, 1, 78), "a racer's position",
            racer.position);
    Require(IsWholeIn(racer.pressure, 0, 100), "a racer's pressure", racer.pressure);
  }
  CheckName(kPlayer1);
  CheckName(kPlayer2);
  const Screen& screen = inner_.screen();
  Require(screen.CursorRow() >= 1 && screen.CursorRow() <= Screen::kRows, "the cursor's row",
          screen.CursorRow());
}

// A name takes one cell per character, and no more of them than the prompt takes.
void WatchedConsole::CheckName(std::size_t player) {
  const std::string& name = game_->playerName[player];
  // Only a changed name is decoded, since this runs after each key read.
  if (name == soundNames_[player]) return;
  const std::u32string characters = DecodeUtf8(name);
  bool singleCells = !characters.empty() && characters.size() <= kNameLimit;
  for (const char32_t c : characters) singleCells = singleCells && IsSingleCell(c);
  Require(singleCells, "player " + std::to_string(player + 1) + "'s name",
          "[" + Printable(name) + "]");
  soundNames_[player] = name;
}

}  // namespace snail
