// The soak's eyes on the game: a console that forwards every operation to a
// headless console, types the walk's keys into it through the real key
// decoder, and checks after every key read what must always hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/headless_console.h"
#include "console/terminal/key_decoder.h"
#include "game/game.h"
#include "key_walk.h"
#include "places.h"

namespace snail {

// Something that must always hold did not.
struct InvariantBroken {
  std::string what;
};

// The walk has typed all the keys it was given.
struct WalkDone {};

// A key text or name as it can be printed: bytes beyond ASCII, controls and
// backslashes as \xNN.
std::string Printable(std::string_view text);

struct Tally {
  std::array<std::uint64_t, kPlaces> visits{};

  void Visit(Place place) { ++visits[static_cast<std::size_t>(place)]; }
};

// The keyboard of the whole soak, across games: the walk's bytes go through
// one key decoder, as a terminal's would.
class Typist {
 public:
  Typist(KeyWalk& walk, std::uint64_t keys) : walk_(walk), keysLeft_(keys) {}

  // Types one read's worth of bytes on that screen; returns how many keys they made.
  std::size_t TypeBurst(HeadlessConsole& console, std::optional<Place> place);
  // Types a line for the name prompt, ended by Enter.
  void TypeLine(HeadlessConsole& console);

  KeyWalk& walk() { return walk_; }
  std::uint64_t keysTyped() const { return keysTyped_; }
  const std::deque<std::string>& recentKeys() const { return recent_; }

 private:
  std::size_t Type(HeadlessConsole& console, std::string_view bytes, bool quietAfter);

  KeyWalk& walk_;
  KeyDecoder decoder_;
  std::uint64_t keysLeft_;
  std::uint64_t keysTyped_ = 0;
  std::deque<std::string> recent_;  // the last keys typed, for a failure's report
};

class WatchedConsole final : public Console {
 public:
  WatchedConsole(HeadlessConsole& inner, Typist& typist, Tally& tally)
      : inner_(inner), typist_(typist), tally_(tally) {}

  // The records to check; the game is made with this console, so comes after.
  void Watch(const Game& game) { game_ = &game; }

  void SetTextMode() override { inner_.SetTextMode(); }
  void ClearScreen() override { inner_.ClearScreen(); }
  void SetColor(int color) override { inner_.SetColor(color); }
  void Locate(int row, int column) override;
  void Print(std::string_view text) override { inner_.Print(text); }
  void PrintInline(std::string_view text) override { inner_.PrintInline(text); }
  std::string ReadKey() override;
  std::string ReadLine(std::size_t maxLength) override;
  void Tone(double frequency, double ticks) override { inner_.Tone(frequency, ticks); }
  void Pause(double seconds) override { inner_.Pause(seconds); }
  double Random() override { return inner_.Random(); }
  void Reseed(double seed) override { inner_.Reseed(seed); }
  double SecondsSinceMidnight() override { return inner_.SecondsSinceMidnight(); }
  std::string CommandTail() override { return inner_.CommandTail(); }
  std::string NumberText(double x) override { return inner_.NumberText(x); }
  MonotonicTime Now() override { return inner_.Now(); }
  void WaitForInput(MonotonicTime deadline) override;

 protected:
  [[noreturn]] void PrepareEnd() override { inner_.EndProgram(); }

 private:
  void CheckRecords();
  void CheckName(std::size_t player);

  HeadlessConsole& inner_;
  Typist& typist_;
  Tally& tally_;
  const Game* game_ = nullptr;
  std::array<std::string, 2> soundNames_;  // the names as last found sound
};

}  // namespace snail
