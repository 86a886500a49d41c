#include "console/terminal_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "console/color_names.h"
#include "console/console.h"
#include "console/terminal_signals.h"
#include "console/text.h"

// Last, so that its macros reach nothing above.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace snail {
namespace {

// At 24 rows the game runs with its row 25 out of view; it writes little there.
constexpr int kNeededRows = 24;
constexpr int kNeededColumns = Screen::kColumns;

std::string* collected = nullptr;  // where Collect puts the bytes, while LastScreen runs

int Collect(int byte) {
  collected->push_back(static_cast<char>(byte));
  return byte;
}

bool HasString(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability != '\0';
}

static_assert(kTerminalBlack == COLOR_BLACK && kTerminalRed == COLOR_RED &&
              kTerminalGreen == COLOR_GREEN && kTerminalYellow == COLOR_YELLOW &&
              kTerminalBlue == COLOR_BLUE && kTerminalMagenta == COLOR_MAGENTA &&
              kTerminalCyan == COLOR_CYAN && kTerminalWhite == COLOR_WHITE);

}  // namespace

void TerminalView::Open(bool utf8) {
  utf8_ = utf8;
  SetUpColors();
  curs_set(0);
  leaveok(stdscr, TRUE);
}

void TerminalView::SetUpColors() {
  const bool colors = has_colors() && start_color() == OK && COLOR_PAIRS > 16;
  // Pair 0 is the terminal's own colours, for the area around the board.
  if (colors) use_default_colors();
  const bool sixteen = colors && COLORS >= 16;
  const bool canDim = HasString(tigetstr("dim"));
  for (int color = 0; color < 16; ++color) {
    const NamedColor& named = kColorsByName[static_cast<std::size_t>(color)];
    short foreground = static_cast<short>(named.base + (named.bright && sixteen ? 8 : 0));
    // With eight colours, the bright ones are the bold ones.
    attr_t attributes = named.bright && !sixteen ? A_BOLD : A_NORMAL;
    // Grey as bold black is black on black where bold does not brighten:
    // dimmed white instead, or plain white where the terminal cannot dim.
    if (named.base == kTerminalBlack && !sixteen) {
      foreground = kTerminalWhite;
      attributes = canDim ? A_DIM : A_NORMAL;
    }
    if (!colors) {
      looks_[color] = {0, attributes};
      continue;
    }
    const auto pair = static_cast<short>(color + 1);
    init_pair(pair, foreground, COLOR_BLACK);
    looks_[color] = {pair, attributes};
  }
}

void TerminalView::Flush(Screen& screen, bool lineInput) {
  if (tooSmall_) return;
  // A terminal of 24 rows shows rows 1 to 24; while a line is typed on row
  // 25, the view moves down with it so that the typing stays in sight.
  const int top = lineInput ? std::max(1, screen.CursorRow() - LINES + 1) : 1;
  if (top != viewTop_) {
    viewTop_ = top;
    werase(stdscr);
    screen.MarkAllChanged();
  }
  bool dirty = false;
  if (screen.HasChanges()) {
    screen.TakeChanges(
        [this](int row, int column, const Cell& cell) { PutCell(row, column, cell); });
    dirty = true;
  }
  const int row = screen.CursorRow() - viewTop_ + 1;
  const int column = screen.CursorColumn();
  const bool showCursor = lineInput && rowOffset_ + row <= LINES;
  const bool cursorChanged = showCursor != cursorShown_;
  if (cursorChanged) {
    leaveok(stdscr, showCursor ? FALSE : TRUE);
    cursorShown_ = showCursor;
    dirty = true;
  }
  if (showCursor && (dirty || row != cursorRow_ || column != cursorColumn_)) {
    wmove(stdscr, rowOffset_ + row - 1, columnOffset_ + column - 1);
    cursorRow_ = row;
    cursorColumn_ = column;
    dirty = true;
  }
  if (!dirty) return;
  OutputWindow window;  // the writing may be stuck: signals to end still come in
  if (cursorChanged) curs_set(showCursor ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalView::PutCell(int row, int column, const Cell& cell) {
  row += rowOffset_ - (viewTop_ - 1);  // the terminal's line and column
  column += columnOffset_;
  if (row <= rowOffset_ || row > LINES || column > COLS) return;  // out of view; a resize repaints
  const wchar_t text[2] = {static_cast<wchar_t>(Shown(cell.character)), L'\0'};
  // A blank shows nothing but the black behind it, so every blank is drawn
  // with one look: a blank over a blank of another colour then sends nothing.
  // The snail's body is the cell most often beside a blank that changes (the
  // one it leaves, the pointer's), so its look saves a colour change there.
  const Look& look = cell.character == U' ' ? looks_[kCyan] : looks_[cell.color & 15];
  cchar_t glyph;
  setcchar(&glyph, text, static_cast<attr_t>(look.attributes), look.pair, nullptr);
  mvwadd_wchnstr(stdscr, row - 1, column - 1, &glyph, 1);
}

void TerminalView::Resize(Screen& screen) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  tooSmall_ = LINES < kNeededRows || COLS < kNeededColumns;
  // A larger terminal shows the board in its middle; at 24 rows it starts on
  // the first line, with row 25 out of view.
  rowOffset_ = std::max(0, (LINES - Screen::kRows) / 2);
  columnOffset_ = std::max(0, (COLS - Screen::kColumns) / 2);
  werase(stdscr);
  clearok(curscr, TRUE);
  if (tooSmall_) {
    ShowSizeMessage();
  } else {
    screen.MarkAllChanged();
  }
}

void TerminalView::ShowSizeMessage() {
  char text[128];
  std::snprintf(text, sizeof text, "snail needs a terminal of at least %dx%d; this one is %dx%d",
                kNeededColumns, kNeededRows, COLS, LINES);
  OutputWindow window;
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursorShown_ = false;
  werase(stdscr);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);  // no board: the terminal's own colours
  mvwaddstr(stdscr, 0, 0, text);            // wraps at the terminal's edge
  wnoutrefresh(stdscr);
  doupdate();
}

std::string TerminalView::LastScreen(const Screen& screen, int lastRow) const {
  winsize size{};
  const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  const int width = sized ? size.ws_col : COLS;
  const int left = std::max(0, (width - Screen::kColumns) / 2);  // where the board stood
  const int shown = std::min(Screen::kColumns, width - left);
  // Where writing the last column moves the cursor on at once, that move
  // ends the row.
  const bool wrapsAtEdge = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  const char* clearLine = tigetstr("el");
  std::string out;
  collected = &out;
  for (int row = 1; row <= lastRow; ++row) {
    vid_puts(A_NORMAL, 0, nullptr, Collect);
    if (HasString(clearLine)) tputs(clearLine, 1, Collect);  // nothing else stays on the line
    out.append(static_cast<std::size_t>(left), ' ');
    // Every cell of the board's width, so that the board stays a black band.
    for (int column = 1; column <= shown; ++column) {
      const Cell& cell = screen.At(row, column);
      const Look& look = looks_[cell.color & 15];
      vid_puts(static_cast<attr_t>(look.attributes), look.pair, nullptr, Collect);
      out += EncodeUtf8(Shown(cell.character));
    }
    vid_puts(A_NORMAL, 0, nullptr, Collect);
    if (!wrapsAtEdge || left + shown < width) out += "\r\n";
  }
  collected = nullptr;
  return out;
}

// A character as the terminal may be sent it: never a control code, and
// only what the locale can show.
char32_t TerminalView::Shown(char32_t character) const {
  if (!IsSingleCell(character) || (!utf8_ && character > 0x7E)) return U'?';
  return character;
}

}  // namespace snail
