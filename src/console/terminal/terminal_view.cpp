#include "console/terminal/terminal_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/color_names.h"
#include "console/console.h"
#include "console/terminal/terminal_database.h"
#include "console/terminal/terminal_signals.h"
#include "console/text.h"

namespace snail {
namespace {

// At 24 rows the game runs with its row 25 out of view; it writes little there.
constexpr int kNeededRows = 24;
constexpr int kNeededColumns = Screen::kColumns;

// The bits of a terminal's list of attributes that cannot go with colours.
constexpr int kNoColorDim = 16;
constexpr int kNoColorBold = 32;

// Writes the bytes to the terminal whole, through interruptions by signals;
// gives up on an error (the terminal is gone).
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// A blank shows nothing but the black behind it, so every blank is drawn
// with one look: a blank over a blank of another colour then sends nothing.
// The snail's body is the cell most often beside a blank that changes (the
// one it leaves, the pointer's), so its look saves a look change there.
int LookOf(const Cell& cell) { return cell.character == U' ' ? kCyan : cell.color & 15; }

std::size_t Utf8Length(char32_t character) {
  return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

}  // namespace

bool TerminalView::Open(bool utf8) {
  utf8_ = utf8;
  if (!LoadTerminalEntry(STDOUT_FILENO)) return false;
  moveCursor_ = TerminalString("cup");
  if (moveCursor_ == nullptr) {  // a hard-copy or dumb terminal
    Close();
    return false;
  }
  enterScreen_ = TerminalString("smcup");
  leaveScreen_ = TerminalString("rmcup");
  hideCursor_ = TerminalString("civis");
  showCursor_ = TerminalString("cnorm");
  clearScreen_ = TerminalString("clear");
  clearLine_ = TerminalString("el");
  // Writing the last column moves the cursor on at once, and at the bottom
  // right that scrolls the screen.
  scrollsAtLastCell_ = TerminalFlag("am") && !TerminalFlag("xenl");
  movesInLook_ = TerminalFlag("msgr");
  lines_ = TerminalNumber("lines") > 0 ? TerminalNumber("lines") : kNeededRows;
  columns_ = TerminalNumber("cols") > 0 ? TerminalNumber("cols") : kNeededColumns;
  SetUpLooks();
  entered_ = false;
  cleared_ = false;
  return true;
}

void TerminalView::Close() {
  UnloadTerminalEntry();
  moveCursor_ = enterScreen_ = leaveScreen_ = hideCursor_ = showCursor_ = nullptr;
  clearScreen_ = clearLine_ = nullptr;
}

void TerminalView::SetUpLooks() {
  const char* setForeground = TerminalString("setaf");
  const char* setBackground = TerminalString("setab");
  const int colorCount = TerminalNumber("colors");
  const bool colors = setForeground != nullptr && setBackground != nullptr && colorCount >= 8 &&
                      TerminalNumber("pairs") > 16;
  const bool sixteen = colors && colorCount >= 16;
  // Erasing paints the board's black only where the terminal erases in the
  // current background; without colours a blank is a blank.
  erasesInLook_ = !colors || TerminalFlag("bce");
  const char* allOff = TerminalString("sgr0");
  // Attributes go on only where they can go off again, and with colours
  // only those that the terminal shows with colours.
  const int noColorVideo = colors ? std::max(0, TerminalNumber("ncv")) : 0;
  const bool canBold = allOff != nullptr && (noColorVideo & kNoColorBold) == 0;
  const bool canDim = allOff != nullptr && (noColorVideo & kNoColorDim) == 0;
  bold_.clear();
  dim_.clear();
  if (canBold) AppendPadded(bold_, TerminalString("bold"));
  if (canDim) AppendPadded(dim_, TerminalString("dim"));
  reset_.clear();
  AppendPadded(reset_, allOff);
  plain_ = reset_;
  black_.clear();
  if (colors) {
    AppendPadded(plain_, TerminalString("op"));
    AppendPadded(black_, WithParameters(setBackground, kTerminalBlack));
  }
  for (int color = 0; color < 16; ++color) {
    looks_[color] = GameLook(color, colors, sixteen);
    foregroundOf_[color].clear();
    if (colors)
      AppendPadded(foregroundOf_[color], WithParameters(setForeground, looks_[color].foreground));
  }
  looks_[kPlain] = Look{};
}

// How the terminal shows a game colour: by its name, on black where the
// terminal has colours, with the attributes it can show.
TerminalView::Look TerminalView::GameLook(int color, bool colors, bool sixteen) const {
  const NamedColor& named = kColorsByName[static_cast<std::size_t>(color)];
  Look look;
  look.foreground = static_cast<short>(named.base + (named.bright && sixteen ? 8 : 0));
  // With eight colours, the bright ones are the bold ones.
  look.bold = named.bright && !sixteen && !bold_.empty();
  // Grey as bold black is black on black where bold does not brighten:
  // dimmed white instead, or plain white where the terminal cannot dim.
  if (named.base == kTerminalBlack && !sixteen) {
    look.foreground = kTerminalWhite;
    look.bold = false;
    look.dim = !dim_.empty();
  }
  if (colors) {
    look.background = kTerminalBlack;
  } else {
    look.foreground = -1;
  }
  return look;
}

void TerminalView::Flush(Screen& screen, bool lineInput) {
  if (tooSmall_) return;
  // A terminal of 24 rows shows rows 1 to 24; while a line is typed on row
  // 25, the view moves down with it so that the typing stays in sight.
  const int top = lineInput ? std::max(1, screen.CursorRow() - lines_ + 1) : 1;
  if (top != viewTop_) {
    viewTop_ = top;
    screen.MarkAllChanged();
  }
  if (!cleared_) {
    ClearScreen();
    screen.MarkAllChanged();
  }
  const int cursorLine = rowOffset_ + screen.CursorRow() - viewTop_ + 1;
  const bool showCursor = lineInput && cursorLine <= lines_;
  if (!showCursor) SetCursorShown(false);
  screen.TakeChanges([this, &screen](int row, int column, const Cell& cell) {
    PutCell(screen, row, column, cell);
  });
  if (showCursor) {
    MoveTo(cursorLine, columnOffset_ + screen.CursorColumn());
    SetCursorShown(true);
  }
  Send();
}

void TerminalView::PutCell(const Screen& screen, int row, int column, const Cell& cell) {
  const int boardLine = row - viewTop_ + 1;  // the board's line, from 1
  const int line = rowOffset_ + boardLine;   // the terminal's line and column
  const int terminalColumn = columnOffset_ + column;
  if (boardLine < 1 || line > lines_ || terminalColumn > columns_) return;  // out of view
  const char32_t character = Shown(cell.character);
  const int look = LookOf(cell);
  ShownCell& shown =
      shown_[static_cast<std::size_t>((boardLine - 1) * Screen::kColumns + column - 1)];
  if (shown.character == character && shown.look == look) return;  // the terminal shows it already
  if (character == U' ' && EraseRest(screen, row, column)) return;
  if (Put(line, terminalColumn, character, look))
    shown = {character, static_cast<std::uint8_t>(look)};
}

// Where the board reaches the terminal's right edge and the model's row is
// blank from the column on, erasing to the line's end draws those blanks at
// once, if that takes fewer bytes than the blanks the terminal lacks.
bool TerminalView::EraseRest(const Screen& screen, int row, int column) {
  if (clearLine_ == nullptr || !erasesInLook_ || columnOffset_ + Screen::kColumns != columns_)
    return false;
  const int boardLine = row - viewTop_ + 1;
  const auto start = static_cast<std::size_t>((boardLine - 1) * Screen::kColumns);
  std::size_t lacking = 0;
  for (int c = column; c <= Screen::kColumns; ++c) {
    if (screen.At(row, c).character != U' ') return false;
    const ShownCell& shown = shown_[start + static_cast<std::size_t>(c - 1)];
    if (shown.character != U' ' || shown.look == kNoLook) ++lacking;
  }
  if (lacking <= std::strlen(clearLine_)) return false;
  MoveTo(rowOffset_ + boardLine, columnOffset_ + column);
  SetLook(kCyan);
  AppendPadded(out_, clearLine_);
  for (int c = column; c <= Screen::kColumns; ++c)
    shown_[start + static_cast<std::size_t>(c - 1)] = {U' ', static_cast<std::uint8_t>(kCyan)};
  return true;
}

// Writes the character at the terminal's line and column, from 1, in the
// look; false where it must not be written.
bool TerminalView::Put(int line, int column, char32_t character, int look) {
  if (scrollsAtLastCell_ && line == lines_ && column == columns_) return false;
  MoveTo(line, column);
  SetLook(look);
  out_ += EncodeUtf8(character);
  // After the last column the cursor has wrapped, or waits to: where it
  // stands is not to be trusted.
  if (column < columns_) {
    cursorColumn_ = column + 1;
  } else {
    cursorLine_ = 0;
  }
  return true;
}

void TerminalView::MoveTo(int line, int column) {
  if (line == cursorLine_ && column == cursorColumn_) return;
  const char* move = WithParameters(moveCursor_, line - 1, column - 1);
  if (line == cursorLine_ && column > cursorColumn_ && RewriteUpTo(column, std::strlen(move)))
    return;
  // Some terminals must not move the cursor with attributes or colours on.
  if (!movesInLook_ && (look_ == kNoLook || looks_[look_] != Look{})) SetLook(kPlain);
  AppendPadded(out_, move);
  cursorLine_ = line;
  cursorColumn_ = column;
}

// Moves the cursor on along its line to the column by writing again what
// the board's cells on the way show, where that takes no more than limit
// bytes: blanks in the current look (any look of the board shows a blank as
// the same black), other characters only where they have that look.
bool TerminalView::RewriteUpTo(int column, std::size_t limit) {
  if (look_ == kNoLook || look_ == kPlain) return false;
  const int boardLine = cursorLine_ - rowOffset_;
  const int first = cursorColumn_ - columnOffset_;  // the board's columns on the way
  const int last = column - columnOffset_ - 1;
  if (boardLine < 1 || boardLine > Screen::kRows || first < 1 || last > Screen::kColumns)
    return false;
  const std::size_t start = static_cast<std::size_t>((boardLine - 1) * Screen::kColumns);
  std::size_t bytes = 0;
  for (int c = first; c <= last; ++c) {
    const ShownCell& shown = shown_[start + static_cast<std::size_t>(c - 1)];
    if (shown.look == kNoLook || (shown.character != U' ' && shown.look != look_)) return false;
    bytes += Utf8Length(shown.character);
    if (bytes > limit) return false;
  }
  for (int c = first; c <= last; ++c)
    out_ += EncodeUtf8(shown_[start + static_cast<std::size_t>(c - 1)].character);
  cursorColumn_ = column;
  return true;
}

// Changes the look for the characters that follow, with as few bytes as the
// look before allows: only what differs where the attributes stay or grow,
// everything afresh where one must go.
void TerminalView::SetLook(int look) {
  if (look == look_) return;
  static constexpr Look kAllOff{};
  const Look& to = looks_[look];
  const Look* from = look_ == kNoLook ? nullptr : &looks_[look_];
  if (from == nullptr || (from->bold && !to.bold) || (from->dim && !to.dim) ||
      (from->foreground >= 0 && to.foreground < 0) ||
      (from->background >= 0 && to.background < 0)) {
    out_ += to.foreground < 0 ? plain_ : reset_;
    from = &kAllOff;
  }
  if (to.bold && !from->bold) out_ += bold_;
  if (to.dim && !from->dim) out_ += dim_;
  if (to.foreground != from->foreground) out_ += foregroundOf_[look];
  if (to.background != from->background) out_ += black_;
  look_ = look;
}

void TerminalView::SetCursorShown(bool shown) {
  if (cursorShown_ == static_cast<int>(shown)) return;
  AppendPadded(out_, shown ? showCursor_ : hideCursor_);
  cursorShown_ = shown ? 1 : 0;
}

// Blanks the terminal's screen in its own colours. Where the game is not on
// the terminal yet, it takes the game's own screen first and hides the cursor.
void TerminalView::ClearScreen() {
  if (!entered_) {
    AppendPadded(out_, enterScreen_);
    entered_ = true;
    look_ = kNoLook;
    cursorLine_ = 0;
    cursorShown_ = -1;
    SetCursorShown(false);
  }
  // Where the board covers the terminal and clearing paints in the current
  // background, the board's blanks come with the clearing; elsewhere the
  // terminal's own colours go first.
  const bool blackBoard = clearScreen_ != nullptr && erasesInLook_ && !tooSmall_ &&
                          columns_ == Screen::kColumns && lines_ <= Screen::kRows;
  SetLook(blackBoard ? kCyan : kPlain);
  shown_.fill(blackBoard ? ShownCell{U' ', static_cast<std::uint8_t>(kCyan)} : ShownCell{});
  cleared_ = true;
  if (clearScreen_ != nullptr) {
    AppendPadded(out_, clearScreen_, lines_);
    cursorLine_ = 1;
    cursorColumn_ = 1;
    return;
  }
  // A terminal without a string for it gets a blank in every cell.
  for (int line = 1; line <= lines_; ++line)
    for (int column = 1; column <= columns_; ++column) Put(line, column, U' ', kPlain);
}

void TerminalView::Resize(Screen& screen) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  }
  tooSmall_ = lines_ < kNeededRows || columns_ < kNeededColumns;
  // A larger terminal shows the board in its middle; at 24 rows it starts on
  // the first line, with row 25 out of view.
  rowOffset_ = std::max(0, (lines_ - Screen::kRows) / 2);
  columnOffset_ = std::max(0, (columns_ - Screen::kColumns) / 2);
  cleared_ = false;
  if (tooSmall_) {
    ShowSizeMessage();
  } else {
    screen.MarkAllChanged();
  }
}

void TerminalView::ShowSizeMessage() {
  char text[128];
  std::snprintf(text, sizeof text, "snail needs a terminal of at least %dx%d; this one is %dx%d",
                kNeededColumns, kNeededRows, columns_, lines_);
  ClearScreen();  // no board: the terminal's own colours
  SetCursorShown(false);
  int line = 1;  // wrapped at the terminal's edge
  int column = 1;
  for (const char* c = text; *c != '\0' && line <= lines_; ++c) {
    Put(line, column, static_cast<unsigned char>(*c), kPlain);
    if (++column > columns_) {
      column = 1;
      ++line;
    }
  }
  Send();
}

void TerminalView::Leave() {
  if (!entered_) return;
  // Where the game's screen stays, the shell goes on below it.
  MoveTo(lines_, 1);
  SetLook(kPlain);
  AppendPadded(out_, showCursor_);
  AppendPadded(out_, leaveScreen_);
  out_ += '\r';
  entered_ = false;
  cleared_ = false;
  cursorLine_ = 0;
  Send();
}

std::string TerminalView::RestoreBytes() const {
  std::string bytes = plain_;
  AppendPadded(bytes, showCursor_);
  AppendPadded(bytes, leaveScreen_);
  return bytes;
}

void TerminalView::WriteLastScreen(const Screen& screen, int lastRow) {
  winsize size{};
  const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  const int width = sized ? size.ws_col : columns_;
  const int left = std::max(0, (width - Screen::kColumns) / 2);  // where the board stood
  const int shown = std::min(Screen::kColumns, width - left);
  for (int row = 1; row <= lastRow; ++row) {
    SetLook(kPlain);
    AppendPadded(out_, clearLine_);  // nothing else stays on the line
    out_.append(static_cast<std::size_t>(left), ' ');
    // Every cell of the board's width, so that the board stays a black band,
    // each in its own colour.
    for (int column = 1; column <= shown; ++column) {
      const Cell& cell = screen.At(row, column);
      SetLook(cell.color & 15);
      out_ += EncodeUtf8(Shown(cell.character));
    }
    SetLook(kPlain);
    // Where writing the last column moved the cursor on, that ended the row.
    if (!scrollsAtLastCell_ || left + shown < width) out_ += "\r\n";
  }
  Send();
}

void TerminalView::Send() {
  if (out_.empty()) return;
  OutputWindow window;  // the writing may be stuck: signals to end still come in
  WriteAll(out_);
  out_.clear();
}

// A character as the terminal may be sent it: never a control code, and
// only what the locale can show.
char32_t TerminalView::Shown(char32_t character) const {
  if (!IsSingleCell(character) || (!utf8_ && character > 0x7E)) return U'?';
  return character;
}

}  // namespace snail
