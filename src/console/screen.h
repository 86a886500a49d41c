// The 80x25 text screen in memory: cells of (character, colour), a cursor and
// the current colour. Both consoles write here, and each keeps a ShownScreen
// of what its output shows, so that a flush sends only the cells that differ.
#pragma once

#include <algorithm>
#include <array>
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

  // Counts every change of a cell: equal counts, equal cells. A write that
  // leaves a cell as it was counts nothing.
  std::uint64_t Revision() const { return revision_; }
  // Counts the clearings, after which an output is to be cleared whole too.
  std::uint64_t Clearings() const { return clearings_; }

 private:
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void NextRow();  // column 1 of the next row, scrolling up past row 25
  void ScrollUp();
  void Put(std::size_t index, const Cell& cell);

  std::array<Cell, kRows * kColumns> cells_{};
  std::uint64_t revision_ = 0;
  std::uint64_t clearings_ = 0;
  int row_ = 1;
  int column_ = 1;  // kColumns + 1 while a wrap is pending after column 80
  int color_ = 7;
};

// What an output shows of the screen's cells, as far as it knows: the one
// record of what is to be sent. Line 1 holds what stands for the model's row
// `top`; a cell not known shows nothing that the model can hold.
class ShownScreen {
 public:
  // Whether a blank shows the same in every colour, as on a black ground.
  explicit ShownScreen(bool blanksAlike) : blanksAlike_(blanksAlike) { Forget(); }

  void Forget();  // nothing known: every cell differs
  void Know(int line, int column, const Cell& cell) { cells_[Index(line, column)] = cell; }
  bool Knows(int line, int column) const { return cells_[Index(line, column)] != kUnknown; }
  const Cell& At(int line, int column) const { return cells_[Index(line, column)]; }

  // Whether nothing can differ from the last Differences: the model has not
  // changed since and nothing was forgotten.
  bool UpToDate(const Screen& screen, int top) const {
    return seenRevision_ == screen.Revision() && seenTop_ == top && !forgotten_;
  }
  // Hands each cell of lines 1 to `lines` that differs from the model's row
  // top + line - 1 to show(line, column, cell), line by line; where show
  // returns true the cell counts as shown.
  template <typename Show>
  void Differences(const Screen& screen, int top, int lines, Show&& show);

 private:
  static constexpr Cell kUnknown{0xFFFFFFFF, 0xFF};
  static constexpr std::size_t Index(int line, int column) {
    return static_cast<std::size_t>((line - 1) * Screen::kColumns + (column - 1));
  }
  bool Alike(const Cell& shown, const Cell& cell) const {
    return shown.character == cell.character &&
           (shown.color == cell.color || (blanksAlike_ && cell.character == U' '));
  }

  std::array<Cell, Screen::kRows * Screen::kColumns> cells_{};
  bool blanksAlike_;
  bool forgotten_ = true;
  std::uint64_t seenRevision_ = 0;
  int seenTop_ = 0;
};

template <typename Show>
void ShownScreen::Differences(const Screen& screen, int top, int lines, Show&& show) {
  if (UpToDate(screen, top)) return;
  seenRevision_ = screen.Revision();
  seenTop_ = top;
  forgotten_ = false;
  for (int line = 1; line <= lines && top + line - 1 <= Screen::kRows; ++line) {
    const int row = top + line - 1;
    const Cell* model = &screen.At(row, 1);
    Cell* shown = &cells_[Index(line, 1)];
    if (std::equal(model, model + Screen::kColumns, shown)) continue;  // most rows, most flushes
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = model[column - 1];
      Cell& was = shown[column - 1];
      if (Alike(was, cell)) {
        was = cell;  // nothing to send; the row compares equal next time
      } else if (show(line, column, cell)) {
        was = cell;
      }  // else still to send, tried again once the model changes
    }
  }
}

}  // namespace snail
