#include "web/screen_reading.h"

#include <algorithm>
#include <array>

#include "console/text.h"

namespace snail {
namespace {

constexpr int kPointerColumn = 32;  // where a menu's racer stands before its selected item
constexpr int kItemColumn = 36;     // where a menu item's text begins
constexpr int kHotkeyColor = 3;     // cyan: a menu item's hotkey letter
constexpr std::array<int, 2> kTrackRows = {6, 16};
// The page reads nothing anew after a change to these alone (web/page.js).
constexpr std::array<int, 2> kLaneRows = {5, 15};
constexpr int kWinnerRow = 10;
constexpr int kHelpFooterRow = 20;     // the help's advice and its way back
constexpr int kRightBlockColumn = 44;  // a block that begins from here on stands beside another
constexpr int kBlockGap = 4;           // blanks that set two blocks of a row apart

// A racer as it stands facing right at the menus' pointer column, or either
// way round on the winner's row: snail and caterpillar.
constexpr std::array<std::u32string_view, 4> kRacerFigures = {U"_@/", U"\\@_", U"nne", U"enn"};

using RowCells = std::array<char32_t, Screen::kColumns>;

// A run of characters set apart by at least two blanks: its columns, from 1.
struct Phrase {
  int first;
  int last;
};

// The phrases of one row; a phrase and the two blanks after it take three
// columns at least.
struct Phrases {
  std::array<Phrase, (Screen::kColumns + 2) / 3> items;
  int count = 0;

  const Phrase* begin() const { return items.data(); }
  const Phrase* end() const { return items.data() + count; }
  bool empty() const { return count == 0; }
};

RowCells RowCharacters(const Screen& screen, int row) {
  RowCells cells{};
  for (int column = 1; column <= Screen::kColumns; ++column)
    cells[static_cast<std::size_t>(column - 1)] = screen.At(row, column).character;
  return cells;
}

char32_t At(const RowCells& cells, int column) {
  return column >= 1 && column <= Screen::kColumns ? cells[static_cast<std::size_t>(column - 1)]
                                                   : U' ';
}

std::u32string_view Cells(const RowCells& cells, int first, int last) {
  return std::u32string_view(cells.data() + first - 1, static_cast<std::size_t>(last - first + 1));
}

Phrases PhrasesOf(const RowCells& cells, int firstColumn = 1) {
  Phrases phrases;
  int column = firstColumn;
  for (;;) {
    while (column <= Screen::kColumns && At(cells, column) == U' ') ++column;
    if (column > Screen::kColumns) return phrases;
    int last = column;
    while (last < Screen::kColumns && !(At(cells, last + 1) == U' ' && At(cells, last + 2) == U' '))
      ++last;
    while (At(cells, last) == U' ') --last;
    phrases.items[static_cast<std::size_t>(phrases.count++)] = {column, last};
    column = last + 1;
  }
}

bool IsWordCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         c >= 0xC0;
}

// "K U B R O" reads as "KUBRO": single letters set one blank apart.
bool LetterSpaced(std::u32string_view text) {
  if (text.size() < 3 || text.size() % 2 == 0) return false;
  for (std::size_t i = 1; i < text.size(); i += 2)
    if (text[i] != U' ' || text[i - 1] == U' ') return false;
  return true;
}

// Art and track marks hold no word: a word is a run of at least two letters or
// digits that make up most of the blank-separated piece they stand in.
bool HoldsWord(std::u32string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(U' ', start), text.size());
    const std::u32string_view piece = text.substr(start, end - start);
    const auto letters = std::count_if(piece.begin(), piece.end(), IsWordCharacter);
    if (letters >= 2 && letters * 3 >= static_cast<long>(piece.size()) * 2) return true;
    start = end + 1;
  }
  return false;
}

std::string Readable(const RowCells& cells, const Phrase* begin, const Phrase* end) {
  std::string text;
  bool word = false;
  for (const Phrase* phrase = begin; phrase != end; ++phrase) {
    const std::u32string_view characters = Cells(cells, phrase->first, phrase->last);
    if (std::none_of(characters.begin(), characters.end(), IsWordCharacter)) continue;
    const bool spaced = LetterSpaced(characters);
    word = word || spaced || HoldsWord(characters);
    if (!text.empty()) text += ' ';
    for (std::size_t i = 0; i < characters.size(); i += spaced ? 2 : 1)
      text += EncodeUtf8(characters[i]);
  }
  return word ? text : std::string();
}

std::string Readable(const RowCells& cells, const Phrases& phrases) {
  return Readable(cells, phrases.begin(), phrases.end());
}

bool IsTrackRow(const RowCells& cells) {
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const char32_t mark = column % 20 == 0 ? U'#' : column % 10 == 0 ? U'^' : U'"';
    if (At(cells, column) != mark) return false;
  }
  return true;
}

bool IsRacerFigure(std::u32string_view cells) {
  return std::find(kRacerFigures.begin(), kRacerFigures.end(), cells) != kRacerFigures.end();
}

bool HasPointer(const RowCells& cells) {
  return IsRacerFigure(Cells(cells, kPointerColumn, kPointerColumn + 2));
}

// The row of a menu's pointer, or 0.
int PointerRow(const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row)
    if (HasPointer(RowCharacters(screen, row))) return row;
  return 0;
}

// The small title of the options and the help: carets under its words on row 2.
bool HasHeader(const Screen& screen) {
  const RowCells cells = RowCharacters(screen, 2);
  return std::find(cells.begin(), cells.end(), U'^') != cells.end() &&
         std::all_of(cells.begin(), cells.end(), [](char32_t c) { return c == U'^' || c == U' '; });
}

bool IsRaceRow(int row) {
  return std::find(kLaneRows.begin(), kLaneRows.end(), row) != kLaneRows.end() ||
         std::find(kTrackRows.begin(), kTrackRows.end(), row) != kTrackRows.end();
}

// Row 10 at the end of a race: the winner's message stands between two
// racers facing it, which are not read.
std::string WinnerMessage(const Screen& screen) {
  const RowCells cells = RowCharacters(screen, kWinnerRow);
  const Phrases phrases = PhrasesOf(cells);
  const auto racer = [&cells](const Phrase& phrase) {
    return IsRacerFigure(Cells(cells, phrase.first, phrase.last));
  };
  if (phrases.count < 3 || !racer(phrases.items[0]) || !racer(*(phrases.end() - 1)))
    return Readable(cells, phrases);
  const Phrase message = {phrases.items[1].first, (phrases.end() - 2)->last};
  return Readable(cells, &message, &message + 1);
}

// The first row after a menu's items, or after the help's blocks of keys.
int FirstRowBelow(const Screen& screen, int pointer) {
  if (pointer == 0) return HasHeader(screen) ? kHelpFooterRow : 1;
  int last = pointer;
  for (int row = pointer + 1; row <= Screen::kRows; ++row) {
    const Phrases phrases = PhrasesOf(RowCharacters(screen, row));
    if (!phrases.empty() && phrases.items[0].first == kItemColumn) last = row;
  }
  return last + 1;
}

// The parts of the screen that news is made of, in reading order: the title,
// the selected item, then rows; empty where there is nothing to read.
NewsParts PartsOf(const Screen& screen) {
  NewsParts parts;
  const auto row = [&parts](int row) -> std::string& {
    return parts[static_cast<std::size_t>(kFirstRowPart + row - 1)];
  };
  if (KindOfScreen(screen) != ScreenKind::kOther) {
    for (int r = 7; r <= Screen::kRows; ++r)
      if (!IsRaceRow(r)) row(r) = r == kWinnerRow ? WinnerMessage(screen) : ReadableRow(screen, r);
    return parts;
  }
  const int pointer = PointerRow(screen);
  if (HasHeader(screen)) {
    parts[kTitlePart] = ReadableRow(screen, 4);
  } else if (pointer != 0) {
    parts[kTitlePart] = ReadableRow(screen, 6);
  }
  if (pointer != 0) {
    const RowCells cells = RowCharacters(screen, pointer);
    parts[kItemPart] = Readable(cells, PhrasesOf(cells, kItemColumn));
  }
  // Below the items or the help's keys: the way back, a prompt, the farewell.
  for (int r = FirstRowBelow(screen, pointer); r <= Screen::kRows; ++r)
    row(r) = ReadableRow(screen, r);
  return parts;
}

// A line that only grew or shrank at its end, as a prompt does while a name
// is typed, is not read again.
bool SaidBefore(const std::string& said, const std::string& text) {
  const std::size_t common = std::min(said.size(), text.size());
  return !said.empty() && said.compare(0, common, text, 0, common) == 0;
}

}  // namespace

ScreenKind KindOfScreen(const Screen& screen) {
  for (const int row : kTrackRows)
    if (!IsTrackRow(RowCharacters(screen, row))) return ScreenKind::kOther;
  for (const int row : {kWinnerRow - 1, kWinnerRow})
    if (!PhrasesOf(RowCharacters(screen, row)).empty()) return ScreenKind::kOutcome;
  return ScreenKind::kRace;
}

std::string TapKeyOfRow(const Screen& screen, int row) {
  if (row < 1 || row > Screen::kRows) return {};
  char32_t hotkey = 0;
  int hotkeys = 0;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.color == kHotkeyColor && cell.character >= U'A' && cell.character <= U'Z') {
      hotkey = cell.character;
      ++hotkeys;
    }
  }
  if (hotkeys == 1) return EncodeUtf8(hotkey);
  const RowCells cells = RowCharacters(screen, row);
  const std::u32string_view text(cells.data(), cells.size());
  return text.find(U" space ") != std::u32string_view::npos ? " " : std::string();
}

std::string ReadableRow(const Screen& screen, int row) {
  const RowCells cells = RowCharacters(screen, row);
  return Readable(cells, PhrasesOf(cells));
}

std::string ReadableText(const Screen& screen) {
  const bool race = KindOfScreen(screen) != ScreenKind::kOther;
  std::string lines, beside;
  const auto line = [](std::string& to, std::string text) {
    if (!text.empty()) to += text + "\n";
  };
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (race && (row == kWinnerRow || IsRaceRow(row))) {
      if (row == kWinnerRow) line(lines, WinnerMessage(screen));
      continue;
    }
    RowCells cells = RowCharacters(screen, row);
    if (HasPointer(cells)) std::fill_n(cells.begin() + kPointerColumn - 1, 3, U' ');
    const Phrases phrases = PhrasesOf(cells);
    // A block beside another, as the help's options beside its menu keys.
    auto right = phrases.begin();
    for (int gapStart = 1; right != phrases.end(); gapStart = right->last + 1, ++right)
      if (right->first >= kRightBlockColumn && right->first - gapStart >= kBlockGap) break;
    const bool crossing = std::any_of(phrases.begin(), right, [](const Phrase& phrase) {
      return phrase.last >= kRightBlockColumn;
    });
    if (crossing) {
      lines += beside;
      beside.clear();
    }
    line(lines, Readable(cells, phrases.begin(), right));
    line(beside, Readable(cells, right, phrases.end()));
  }
  return lines + beside;
}

std::string ScreenNarrator::News(const Screen& screen) {
  NewsParts parts = PartsOf(screen);
  std::string news;
  for (std::size_t part = 0; part < parts.size(); ++part)
    if (!parts[part].empty() && !SaidBefore(said_[part], parts[part])) news += parts[part] + "\n";
  said_ = std::move(parts);
  return news;
}

}  // namespace snail
