#include "console/terminal/terminal_encoder.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/terminal/terminal_database.h"
#include "console/text.h"

namespace snail {
namespace {

// A blank shows nothing but the black behind it, so every blank is drawn
// with one look: a blank over a blank of another colour then sends nothing.
// The snail's body is the cell most often beside a blank that changes (the
// one it leaves, the pointer's), so its look saves a look change there.
constexpr int kBlankLook = kCyan;
constexpr Cell kBlank{U' ', static_cast<std::uint8_t>(kBlankLook)};

int LookOf(const Cell& cell) { return cell.character == U' ' ? kBlankLook : cell.color & 15; }

}  // namespace

void TerminalEncoder::Flush(const Screen& screen, bool lineInput) {
  // A terminal of 24 rows shows rows 1 to 24; while a line is typed on row
  // 25, the view moves down with it so that the typing stays in sight.
  const int top = lineInput ? std::max(1, screen.CursorRow() - layout_.lines + 1) : 1;
  shows_.viewTop = top;
  if (!shows_.cleared || shows_.clearings != screen.Clearings()) {
    // Where the board covers the terminal and clearing paints in the current
    // background, the board's blanks come with the clearing.
    Clear(caps_.erasesInLook && layout_.columns == Screen::kColumns &&
          layout_.lines <= Screen::kRows);
    shows_.clearings = screen.Clearings();
  }
  const int cursorLine = layout_.rowOffset + screen.CursorRow() - top + 1;
  const bool showCursor = lineInput && cursorLine <= layout_.lines;
  if (!showCursor) SetCursorShown(false);
  const int lines = std::min(Screen::kRows, layout_.lines - layout_.rowOffset);
  shows_.board.Differences(screen, top, lines, [&](int line, int column, const Cell& cell) {
    return PutCell(screen, line, column, cell);
  });
  if (showCursor) {
    MoveTo(cursorLine, layout_.columnOffset + screen.CursorColumn());
    SetCursorShown(true);
  }
}

bool TerminalEncoder::PutCell(const Screen& screen, int line, int column, const Cell& cell) {
  const int terminalLine = layout_.rowOffset + line;
  const int terminalColumn = layout_.columnOffset + column;
  if (terminalColumn > layout_.columns) return false;  // out of view
  if (cell.character == U' ' && EraseRest(screen, line, column)) return true;
  const bool bottomRight = terminalLine == layout_.lines && terminalColumn == layout_.columns;
  if (bottomRight && caps_.autoWraps && column > 1) {
    // Written in place, it scrolls a terminal that wraps at once; put in
    // from the left, it never does.
    if (caps_.CanInsert()) {
      const Cell& left = screen.At(shows_.viewTop + line - 1, column - 1);
      PutBottomRight(left, cell);
      shows_.board.Know(line, column - 1, left);
      return true;
    }
    if (!caps_.delaysWrap) return false;
  }
  return Put(terminalLine, terminalColumn, cell.character, LookOf(cell));
}

// Where the board reaches the terminal's right edge and the model's row is
// blank from the column on, erasing to the line's end draws those blanks at
// once, if that takes fewer bytes than the blanks the terminal lacks.
bool TerminalEncoder::EraseRest(const Screen& screen, int line, int column) {
  if (caps_.clearLine.empty() || !caps_.erasesInLook ||
      layout_.columnOffset + Screen::kColumns != layout_.columns)
    return false;
  const int row = shows_.viewTop + line - 1;
  std::size_t lacking = 0;
  for (int c = column; c <= Screen::kColumns; ++c) {
    if (screen.At(row, c).character != U' ') return false;
    const Cell& shown = shows_.board.At(line, c);
    if (!shows_.board.Knows(line, c) || shown.character != U' ') ++lacking;
  }
  if (lacking <= caps_.clearLine.size()) return false;
  MoveTo(layout_.rowOffset + line, layout_.columnOffset + column);
  SetLook(kBlankLook);
  Append(caps_.clearLine);
  for (int c = column; c <= Screen::kColumns; ++c) shows_.board.Know(line, c, screen.At(row, c));
  return true;
}

// The bottom right cell: its character written one column to the left, and
// then the left cell's put in before it, which pushes it into place.
void TerminalEncoder::PutBottomRight(const Cell& left, const Cell& cell) {
  const int line = layout_.lines;
  const int column = layout_.columns - 1;
  Put(line, column, cell.character, LookOf(cell));
  MoveTo(line, column);
  SetLook(LookOf(left));
  if (!caps_.insertBlank.empty()) {
    Append(caps_.insertBlank);
    Write(left.character, LookOf(left));
  } else {
    Append(caps_.enterInsert);
    Write(left.character, LookOf(left));
    Append(caps_.leaveInsert);
  }
  shows_.cursorLine = 0;  // one column on, by most terminals' count; not to be trusted
}

// Writes the character at the terminal's line and column, from 1, in the
// look; false where it must not be written.
bool TerminalEncoder::Put(int line, int column, char32_t character, int look) {
  if (line == layout_.lines && column == layout_.columns && caps_.autoWraps && !caps_.delaysWrap)
    return false;  // it would scroll the screen
  MoveTo(line, column);
  Write(character, look);
  // After the last column the cursor has wrapped, or waits to, or stays:
  // where it stands is not to be trusted.
  if (column < layout_.columns) {
    shows_.cursorColumn = column + 1;
  } else {
    shows_.cursorLine = 0;
  }
  return true;
}

void TerminalEncoder::Write(char32_t character, int look) {
  SetLook(look);
  out_ += EncodeUtf8(Showable(character));
}

void TerminalEncoder::MoveTo(int line, int column) {
  if (line == shows_.cursorLine && column == shows_.cursorColumn) return;
  // The text is the database's one buffer, good until its next call; nothing
  // here calls it again before the text has been appended.
  const char* move = WithParameters(caps_.moveCursor.c_str(), line - 1, column - 1);
  if (move == nullptr) return;
  if (line == shows_.cursorLine && column > shows_.cursorColumn &&
      RewriteUpTo(column, std::strlen(move)))
    return;
  // Some terminals must not move the cursor with attributes or colours on.
  if (!caps_.movesInLook && (shows_.look == TerminalShows::kNoLook ||
                             caps_.looks[static_cast<std::size_t>(shows_.look)] != TerminalLook{}))
    SetLook(kPlainLook);
  Append(move);
  shows_.cursorLine = line;
  shows_.cursorColumn = column;
}

// Moves the cursor on along its line to the column by writing again what
// the board's cells on the way show, where that takes no more than limit
// bytes: blanks in the current look (any look of the board shows a blank as
// the same black), other characters only where they have that look.
bool TerminalEncoder::RewriteUpTo(int column, std::size_t limit) {
  if (shows_.look == TerminalShows::kNoLook || shows_.look == kPlainLook) return false;
  const int line = shows_.cursorLine - layout_.rowOffset;
  const int first = shows_.cursorColumn - layout_.columnOffset;  // the board's columns on the way
  const int last = column - layout_.columnOffset - 1;
  if (line < 1 || line > Screen::kRows || first < 1 || last > Screen::kColumns) return false;
  std::size_t bytes = 0;
  for (int c = first; c <= last; ++c) {
    const Cell& shown = shows_.board.At(line, c);
    if (!shows_.board.Knows(line, c) || (shown.character != U' ' && LookOf(shown) != shows_.look))
      return false;
    bytes += static_cast<std::size_t>(Utf8Length(Showable(shown.character)));
    if (bytes > limit) return false;
  }
  for (int c = first; c <= last; ++c)
    out_ += EncodeUtf8(Showable(shows_.board.At(line, c).character));
  shows_.cursorColumn = column;
  return true;
}

// Changes the look for the characters that follow, with as few bytes as the
// look before allows: only what differs where the attributes stay or grow,
// everything afresh where one must go.
void TerminalEncoder::SetLook(int look) {
  if (look == shows_.look) return;
  static constexpr TerminalLook kAllOff{};
  const TerminalLook& to = caps_.looks[static_cast<std::size_t>(look)];
  const TerminalLook* from = shows_.look == TerminalShows::kNoLook
                                 ? nullptr
                                 : &caps_.looks[static_cast<std::size_t>(shows_.look)];
  if (from == nullptr || (from->bold && !to.bold) || (from->dim && !to.dim) ||
      (from->foreground >= 0 && to.foreground < 0) ||
      (from->background >= 0 && to.background < 0)) {
    Append(to.foreground < 0 ? caps_.plain : caps_.reset);
    from = &kAllOff;
  }
  if (to.bold && !from->bold) Append(caps_.bold);
  if (to.dim && !from->dim) Append(caps_.dim);
  if (to.foreground != from->foreground) Append(caps_.foregroundOf[static_cast<std::size_t>(look)]);
  if (to.background != from->background) Append(caps_.black);
  shows_.look = look;
}

void TerminalEncoder::SetCursorShown(bool shown) {
  if (shows_.cursorShown == static_cast<int>(shown)) return;
  Append(shown ? caps_.showCursor : caps_.hideCursor);
  shows_.cursorShown = shown ? 1 : 0;
}

// Blanks the terminal's screen: in the board's black where blackBoard, else
// in the terminal's own colours. Where the game is not on the terminal yet,
// it takes the game's own screen first. The cursor goes out of sight.
void TerminalEncoder::Clear(bool blackBoard) {
  if (!shows_.entered) {
    Append(caps_.enterScreen);
    shows_.entered = true;
  }
  // Another program's writing may have changed the look and the cursor too.
  shows_.look = TerminalShows::kNoLook;
  shows_.cursorLine = 0;
  shows_.cursorShown = -1;
  SetCursorShown(false);
  blackBoard = blackBoard && !caps_.clearScreen.empty();
  SetLook(blackBoard ? kBlankLook : kPlainLook);
  shows_.board.Forget();
  if (blackBoard)
    for (int line = 1; line <= Screen::kRows; ++line)
      for (int column = 1; column <= Screen::kColumns; ++column)
        shows_.board.Know(line, column, kBlank);
  shows_.cleared = true;
  if (!caps_.clearScreen.empty()) {
    Append(caps_.clearScreen, layout_.lines);
    shows_.cursorLine = 1;
    shows_.cursorColumn = 1;
    return;
  }
  // A terminal without a string for it gets a blank in every cell.
  for (int line = 1; line <= layout_.lines; ++line)
    for (int column = 1; column <= layout_.columns; ++column) Put(line, column, U' ', kPlainLook);
}

void TerminalEncoder::ShowMessage(std::string_view text) {
  Clear(false);  // no board: the terminal's own colours
  SetCursorShown(false);
  int line = 1;  // wrapped at the terminal's edge
  int column = 1;
  for (const char32_t c : DecodeUtf8(text)) {
    if (line > layout_.lines) break;
    Put(line, column, c, kPlainLook);
    if (++column > layout_.columns) {
      column = 1;
      ++line;
    }
  }
  shows_.cleared = false;  // the board is to be drawn whole once it fits
}

void TerminalEncoder::Leave() {
  if (!shows_.entered) return;
  // Where the game's screen stays, the shell goes on below it.
  MoveTo(layout_.lines, 1);
  SetLook(kPlainLook);
  Append(caps_.showCursor);
  Append(caps_.leaveScreen);
  out_ += '\r';
  shows_.entered = false;
  shows_.cleared = false;
  shows_.cursorLine = 0;
  shows_.cursorShown = 1;
}

void TerminalEncoder::WriteLastScreen(const Screen& screen, int lastRow, int width) {
  const int left = std::max(0, (width - Screen::kColumns) / 2);  // where the board stood
  const int shown = std::min(Screen::kColumns, width - left);
  // A row that ends in the terminal's last column leaves the cursor where
  // only the terminal knows; its last cell is put in from the left instead.
  const bool toEdge = left + shown == width && caps_.autoWraps && shown >= 2;
  const bool insert = toEdge && caps_.CanInsert();
  shows_.cursorLine = 0;
  for (int row = 1; row <= lastRow; ++row) {
    SetLook(kPlainLook);
    Append(caps_.clearLine);  // nothing else stays on the line
    out_.append(static_cast<std::size_t>(left), ' ');
    // Every cell of the board's width, so that the board stays a black band,
    // each in its own colour.
    const int direct = insert ? shown - 2 : shown;
    for (int column = 1; column <= direct; ++column) {
      const Cell& cell = screen.At(row, column);
      Write(cell.character, cell.color & 15);
    }
    if (insert) {
      const Cell& last = screen.At(row, shown);
      const Cell& before = screen.At(row, shown - 1);
      Write(last.character, last.color & 15);
      Append(caps_.cursorLeft);
      SetLook(before.color & 15);
      if (!caps_.insertBlank.empty()) {
        Append(caps_.insertBlank);
        Write(before.character, before.color & 15);
      } else {
        Append(caps_.enterInsert);
        Write(before.character, before.color & 15);
        Append(caps_.leaveInsert);
      }
    }
    SetLook(kPlainLook);
    // Without a way to put the last cell in, the terminal's entry says
    // whether writing the last column ended the row already.
    if (!toEdge || insert || caps_.delaysWrap) out_ += "\r\n";
  }
}

void TerminalEncoder::Append(std::string_view text, int affectedLines) {
  AppendPadded(out_, text, caps_.padding, paddingLeftMs_, affectedLines);
}

// A character as the terminal may be sent it: never a control code, and
// only what the locale can show.
char32_t TerminalEncoder::Showable(char32_t character) const {
  return ShowableCharacter(character, !caps_.anyCharacter);
}

std::string RestoreBytes(const TerminalCapabilities& caps, const TerminalLayout& layout) {
  TerminalShows shows;
  shows.entered = true;
  std::string out;
  TerminalEncoder(caps, layout, shows, out).Leave();
  return out;
}

}  // namespace snail
