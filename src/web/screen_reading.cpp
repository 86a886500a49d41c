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
constexpr std::array<int, 2> kLaneRows = {5, 15};
constexpr int kWinnerRow = 10;
constexpr int kHelpFooterRow = 20;     // the help's advice and its way back
constexpr int kRightBlockColumn = 44;  // a block that begins from here on stands beside another
constexpr int kBlockGap = 4;           // blanks that set two blocks of a row apart
constexpr int kTitlePart = -2, kItemPart = -1;  // news parts that are no row

// A racer as it stands facing right at the menus' pointer column, or either
// way round on the winner's row: snail and caterpillar.
constexpr std::array<std::u32string_view, 4> kRacerFigures = {U"_@/", U"\\@_", U"nne", U"enn"};

struct Phrase {
  int first;  // columns, from 1
  int last;
  std::u32string text;
};

std::u32string RowCharacters(const Screen& screen, int row) {
  std::u32string characters(Screen::kColumns, U' ');
  for (int column = 1; column <= Screen::kColumns; ++column)
    characters[static_cast<std::size_t>(column - 1)] = screen.At(row, column).character;
  return characters;
}

// Runs of characters set apart by at least two blanks.
std::vector<Phrase> Phrases(std::u32string_view characters, int firstColumn = 1) {
  std::vector<Phrase> phrases;
  const int length = static_cast<int>(characters.size());
  int column = 0;
  while (column < length) {
    while (column < length && characters[static_cast<std::size_t>(column)] == U' ') ++column;
    if (column == length) break;
    int end = column;
    while (end < length &&
           !(characters[static_cast<std::size_t>(end)] == U' ' &&
             (end + 1 == length || characters[static_cast<std::size_t>(end + 1)] == U' ')))
      ++end;
    phrases.push_back({firstColumn + column, firstColumn + end - 1,
                       std::u32string(characters.substr(static_cast<std::size_t>(column),
                                                        static_cast<std::size_t>(end - column)))});
    column = end;
  }
  return phrases;
}

// "K U B R O" reads as "KUBRO": a phrase of single letters set one blank apart.
std::u32string ClosedUp(const std::u32string& phrase) {
  for (std::size_t i = 1; i < phrase.size(); i += 2)
    if (phrase[i] != U' ' || phrase[i - 1] == U' ') return phrase;
  std::u32string closed;
  for (std::size_t i = 0; i < phrase.size(); i += 2) closed += phrase[i];
  return closed;
}

bool IsWordCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         c >= 0xC0;
}

// Art and track marks hold no word: a word is a run of at least two letters or
// digits that make up most of the blank-separated piece they stand in.
bool HoldsWord(std::u32string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(U' ', start);
    if (end == std::u32string_view::npos) end = text.size();
    const std::u32string_view piece = text.substr(start, end - start);
    const auto letters = std::count_if(piece.begin(), piece.end(), IsWordCharacter);
    if (letters >= 2 && letters * 3 >= static_cast<long>(piece.size()) * 2) return true;
    start = end + 1;
  }
  return false;
}

std::string Readable(const std::vector<Phrase>& phrases) {
  std::u32string text;
  for (const Phrase& phrase : phrases) {
    if (std::none_of(phrase.text.begin(), phrase.text.end(), IsWordCharacter)) continue;
    if (!text.empty()) text += U' ';
    text += ClosedUp(phrase.text);
  }
  return HoldsWord(text) ? EncodeUtf8(text) : std::string();
}

bool IsTrackRow(const std::u32string& characters) {
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const char32_t mark = column % 20 == 0 ? U'#' : column % 10 == 0 ? U'^' : U'"';
    if (characters[static_cast<std::size_t>(column - 1)] != mark) return false;
  }
  return true;
}

bool IsRacerFigure(std::u32string_view cells) {
  return std::find(kRacerFigures.begin(), kRacerFigures.end(), cells) != kRacerFigures.end();
}

bool HasPointer(const Screen& screen, int row) {
  return IsRacerFigure(RowCharacters(screen, row).substr(kPointerColumn - 1, 3));
}

// The row of a menu's pointer, or 0.
int PointerRow(const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row)
    if (HasPointer(screen, row)) return row;
  return 0;
}

// The small title of the options and the help: carets under its words on row 2.
bool HasHeader(const Screen& screen) {
  const std::u32string characters = RowCharacters(screen, 2);
  return characters.find(U'^') != std::u32string::npos &&
         characters.find_first_not_of(U"^ ") == std::u32string::npos;
}

// Row 10 at the end of a race: the winner's message stands between two
// racers facing it, which are not read.
std::string WinnerMessage(const Screen& screen) {
  const std::u32string characters = RowCharacters(screen, kWinnerRow);
  const std::vector<Phrase> phrases = Phrases(characters);
  if (phrases.size() < 3 || !IsRacerFigure(phrases.front().text) ||
      !IsRacerFigure(phrases.back().text))
    return ReadableRow(screen, kWinnerRow);
  const int first = phrases[1].first, last = phrases[phrases.size() - 2].last;
  return Readable({{first, last,
                    characters.substr(static_cast<std::size_t>(first - 1),
                                      static_cast<std::size_t>(last - first + 1))}});
}

bool IsRaceRow(int row) {
  return std::find(kLaneRows.begin(), kLaneRows.end(), row) != kLaneRows.end() ||
         std::find(kTrackRows.begin(), kTrackRows.end(), row) != kTrackRows.end();
}

// The first row after a menu's items, or after the help's blocks of keys.
int FirstRowBelow(const Screen& screen, int pointer) {
  if (pointer == 0) return HasHeader(screen) ? kHelpFooterRow : 1;
  int last = pointer;
  for (int row = pointer + 1; row <= Screen::kRows; ++row) {
    const std::vector<Phrase> phrases = Phrases(RowCharacters(screen, row));
    if (!phrases.empty() && phrases.front().first == kItemColumn) last = row;
  }
  return last + 1;
}

// The parts of the screen that news is made of, in reading order.
std::vector<std::pair<int, std::string>> NewsParts(const Screen& screen) {
  std::vector<std::pair<int, std::string>> parts;
  const auto add = [&parts](int part, std::string text) {
    if (!text.empty()) parts.emplace_back(part, std::move(text));
  };
  const ScreenKind kind = KindOfScreen(screen);
  if (kind != ScreenKind::kOther) {
    for (int row = 7; row <= Screen::kRows; ++row)
      if (!IsRaceRow(row))
        add(row, row == kWinnerRow ? WinnerMessage(screen) : ReadableRow(screen, row));
    return parts;
  }
  const int pointer = PointerRow(screen);
  if (HasHeader(screen)) {
    add(kTitlePart, ReadableRow(screen, 4));
  } else if (pointer != 0) {
    add(kTitlePart, ReadableRow(screen, 6));
  }
  if (pointer != 0) {
    add(kItemPart,
        Readable(Phrases(RowCharacters(screen, pointer).substr(kItemColumn - 1), kItemColumn)));
  }
  // Below the items or the help's keys: the way back, a prompt, the farewell.
  for (int row = FirstRowBelow(screen, pointer); row <= Screen::kRows; ++row)
    add(row, ReadableRow(screen, row));
  return parts;
}

// A line that only grew or shrank at its end, as a prompt does while a name
// is typed, is not read again.
bool SaidBefore(const std::vector<std::pair<int, std::string>>& said, int part,
                const std::string& text) {
  for (const auto& [saidPart, saidText] : said) {
    if (saidPart != part) continue;
    const std::size_t common = std::min(saidText.size(), text.size());
    return saidText.compare(0, common, text, 0, common) == 0;
  }
  return false;
}

}  // namespace

ScreenKind KindOfScreen(const Screen& screen) {
  for (const int row : kTrackRows)
    if (!IsTrackRow(RowCharacters(screen, row))) return ScreenKind::kOther;
  for (const int row : {kWinnerRow - 1, kWinnerRow})
    if (!Phrases(RowCharacters(screen, row)).empty()) return ScreenKind::kOutcome;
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
  const std::u32string characters = RowCharacters(screen, row);
  return characters.find(U" space ") != std::u32string::npos ? " " : std::string();
}

std::string ReadableRow(const Screen& screen, int row) {
  return Readable(Phrases(RowCharacters(screen, row)));
}

std::string ReadableText(const Screen& screen) {
  const bool race = KindOfScreen(screen) != ScreenKind::kOther;
  std::string lines, beside;
  const auto line = [](std::string& to, const std::vector<Phrase>& phrases) {
    const std::string text = Readable(phrases);
    if (!text.empty()) to += text + "\n";
  };
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (race && row == kWinnerRow) {
      const std::string message = WinnerMessage(screen);
      if (!message.empty()) lines += message + "\n";
      continue;
    }
    std::u32string characters = RowCharacters(screen, row);
    if (race ? IsRaceRow(row) : HasPointer(screen, row))
      characters.replace(kPointerColumn - 1, 3, U"   ");
    if (race && IsRaceRow(row)) continue;
    const std::vector<Phrase> phrases = Phrases(characters);
    // A block beside another, as the help's options beside its menu keys.
    auto right = std::find_if(phrases.begin(), phrases.end(), [&](const Phrase& phrase) {
      const int gapStart = &phrase == &phrases.front() ? 1 : (&phrase - 1)->last + 1;
      return phrase.first >= kRightBlockColumn && phrase.first - gapStart >= kBlockGap;
    });
    const bool crossing = std::any_of(phrases.begin(), right, [](const Phrase& phrase) {
      return phrase.last >= kRightBlockColumn;
    });
    if (crossing && !beside.empty()) {
      lines += beside;
      beside.clear();
    }
    line(lines, {phrases.begin(), right});
    line(beside, {right, phrases.end()});
  }
  return lines + beside;
}

std::string ScreenNarrator::News(const Screen& screen) {
  std::vector<std::pair<int, std::string>> parts = NewsParts(screen);
  std::string news;
  for (const auto& [part, text] : parts)
    if (!SaidBefore(said_, part, text)) news += text + "\n";
  said_ = std::move(parts);
  return news;
}

}  // namespace snail
