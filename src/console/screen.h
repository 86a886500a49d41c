// The 80x25 text screen in memory: cells of (character, colour), a cursor and
// the current colour. Both consoles write here; the terminal console copies
// the changed cells out.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace snail {

struct Cell {
  char32_t character = U' ';
  std::uint8_t color = 7;  // foreground, 0 to 15; the background is always black

  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();

  void Clear();                           // blank cells, cursor to row 1, column 1
  void SetColor(int color);               // taken modulo 16, as a text-mode screen does
  void Locate(int row, int column);       // clamped into the screen
  void Write(std::string_view text);      // PrintInline: the cursor stays after the text
  void WriteLine(std::string_view text);  // Print: then column 1 of the next row
  void WriteCharacter(char32_t character);
  void Backspace();  // the cursor one cell back, blanking that cell (line editing)

  const Cell& At(int row, int column) const;  // row 1..25, column 1..80
  std::string Row(int row) const;             // the row's 80 characters as UTF-8
  int CursorRow() const { return row_; }
  int CursorColumn() const;  // 1..80; after a text that filled column 80, column 80
  int Color() const { return color_; }

  // Cells changed since the last call, handed to visit(row, column, cell),
  // row by row; forgets them afterwards.
  template <typename Visit>
  void TakeChanges(Visit&& visit);
  void MarkAllChanged() { changed_.set(); }
  bool HasChanges() const { return changed_.any(); }

 private:
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void NextRow();  // column 1 of the next row, scrolling up past row 25
  void ScrollUp();

  std::array<Cell, kRows * kColumns> cells_{};
  std::bitset<kRows * kColumns> changed_;
  int row_ = 1;
  int column_ = 1;  // kColumns + 1 while a wrap is pending after column 80
  int color_ = 7;
};

template <typename Visit>
void Screen::TakeChanges(Visit&& visit) {
  if (changed_.none()) return;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (changed_.test(Index(row, column))) visit(row, column, cells_[Index(row, column)]);
  changed_.reset();
}

}  // namespace snail
