// A seeded random walk of keys as a terminal sends them: the bytes of
// printable, control, cursor and function keys, keys with modifiers, mouse
// reports, UTF-8 characters and bytes that are no UTF-8, alone or in bursts.
// The same seed gives the same walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "places.h"

namespace snail {

class KeyWalk {
 public:
  explicit KeyWalk(std::uint64_t seed) : random_(seed) {}

  // The bytes of one read from the terminal: one key, or a burst of several,
  // typed on that screen.
  std::string Burst(std::optional<Place> place);
  // What is typed at the name prompt before its Enter.
  std::string Line();
  // Whether the terminal then stays quiet for the escape delay.
  bool QuietAfter() { return Chance(0.5); }
  // Whether a key comes during a short wait (between a race's passes, in a
  // menu's poll); an idle screen always gets one.
  bool KeyDuringShortWait() { return Chance(0.3); }
  // The command line of the next game: now and then the secret switch.
  std::string CommandTail();
  double SecondsSinceMidnight() { return static_cast<double>(Below(86400)); }

 private:
  // The walk moves through moods, so that it reaches every screen: working
  // the menus, racing (to the finish, tapping), or typing anything at all.
  enum class Mood { kMenus, kRacing, kNoise };

  std::string Key(std::optional<Place> place);
  std::string MenuKey();
  std::string RacingKey(std::optional<Place> place);
  std::string AnyKey();
  std::string Character();
  std::string NoCharacter();
  std::string MouseReport();
  std::string Paste();
  void ChangeMood();

  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  template <typename Table>
  std::string Pick(const Table& table) {
    return std::string(table[Below(std::size(table))]);
  }

  std::mt19937_64 random_;
  Mood mood_ = Mood::kMenus;
  int moodLeft_ = 0;  // keys before the mood changes
};

}  // namespace snail
