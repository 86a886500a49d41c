/*
 * Text flows from Write through WriteCharacter, which stores a cell at the cursor, into Put, which
 * counts a revision only when the cell differs. The wrap after column 80 waits for the next
 * character, so filling the last row does not scroll by itself. ScrollUp moves cells without Put
 * and counts one revision for the whole move.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/text.h"

namespace snail {

Screen::Screen() = default;

void Screen::Clear() {
  for (std::size_t i = 0; i < cells_.size(); ++i) Put(i, Cell{});
  ++clearings_;
  row_ = 1;
  column_ = 1;
}

// The remainder of a negative number is negative, hence the second step: -1 stays -1, then becomes
// 15.
void Screen::SetColor(int color) { color_ = ((color % 16) + 16) % 16; }

void Screen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::WriteCharacter(char32_t character) {
  if (column_ > kColumns) NextRow();
  Put(Index(row_, column_), Cell{character, static_cast<std::uint8_t>(color_)});
  ++column_;
}

void Screen::Write(std::string_view text) {
  for (char32_t c : DecodeUtf8(text)) WriteCharacter(c);
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  NextRow();  // after a text that filled column 80 this is the pending wrap: one row only
}

void Screen::Backspace() {
  // With a wrap pending, column 81 becomes 80, so the character just written is blanked.
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  } else {
    return;
  }
  const std::size_t i = Index(row_, column_);
  Put(i, Cell{U' ', cells_[i].color});
}

const Cell& Screen::At(int row, int column) const { return cells_[Index(row, column)]; }

std::string Screen::Row(int row) const {
  std::u32string text;
  for (int column = 1; column <= kColumns; ++column) text.push_back(At(row, column).character);
  return EncodeUtf8(text);
}

int Screen::CursorColumn() const { return std::min(column_, kColumns); }

void Screen::NextRow() {
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  // The ranges overlap, which std::copy allows as the target starts before the source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
  ++revision_;
}

void Screen::Put(std::size_t index, const Cell& cell) {
  if (cells_[index] == cell) return;
  cells_[index] = cell;
  ++revision_;
}

void ShownScreen::Forget() {
  cells_.fill(kUnknown);
  forgotten_ = true;
}

}  // namespace snail
