// A game on the headless console, with the helpers the behaviour tests share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/headless_console.h"
#include "console/keys.h"
#include "console/text.h"
#include "game/game.h"
#include "race/pacer.h"

namespace snail {

// A screen row built from texts placed at their columns, later texts over
// earlier ones, as the program writes them.
class ExpectedRow {
 public:
  ExpectedRow() : cells_(80, U' ') {}
  ExpectedRow& Put(int column, std::string_view text) {
    const std::u32string characters = DecodeUtf8(text);
    for (std::size_t i = 0; i < characters.size(); ++i)
      cells_.at(static_cast<std::size_t>(column - 1) + i) = characters[i];
    return *this;
  }
  operator std::string() const { return EncodeUtf8(cells_); }

 private:
  std::u32string cells_;
};

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    game.playerName = {"Rubo", "Pelko"};
    // Unless a test scripts its numbers: no computer taps, no moves below
    // full pressure, and the first remark no earlier than pass 19990.
    console.SetDefaultRandom(0.999);
  }

  // The characters of columns first to last of a row.
  std::string Cells(int row, int first, int last) const {
    const std::u32string text = DecodeUtf8(console.screen().Row(row));
    return EncodeUtf8(text.substr(static_cast<std::size_t>(first - 1),
                                  static_cast<std::size_t>(last - first + 1)));
  }
  const Screen& screen() const { return console.screen(); }
  int ColorAt(int row, int column) const { return screen().At(row, column).color; }
  std::string Row(int row) const { return screen().Row(row); }
  static std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

  // Runs the procedure; true when it ended the program.
  static bool EndsProgram(const std::function<void()>& run) {
    try {
      run();
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }

  HeadlessConsole console;
  Game game{console};
};

// When pass p of a race is due, to the nanosecond rounded up: a key typed
// then is read by that pass.
inline std::chrono::nanoseconds PassDue(std::int64_t pass) {
  return std::chrono::nanoseconds((pass * 1'000'000'000 + kPassesPerSecond - 1) / kPassesPerSecond);
}

inline const std::string kUp(keys::kUp), kDown(keys::kDown), kLeft(keys::kLeft),
    kRight(keys::kRight), kEnter(keys::kEnter), kEscape(keys::kEscape), kSpace(keys::kSpace);

}  // namespace snail
