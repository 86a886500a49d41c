#include "console/terminal_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "console/color_names.h"
#include "console/console.h"
#include "console/text.h"

// Last, so that its macros reach nothing above.
#define NCURSES_NOMACROS
#include <curses.h>

namespace snail {
namespace {

// At 24 rows the game runs with its row 25 out of view; it writes little there.
constexpr int kNeededRows = 24;
constexpr int kNeededColumns = Screen::kColumns;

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
  const bool sixteen = colors && COLORS >= 16;
  for (int color = 0; color < 16; ++color) {
    const NamedColor& named = kColorsByName[static_cast<std::size_t>(color)];
    // With eight colours, the bright ones are the bold ones.
    const attr_t bold = named.bright && !sixteen ? A_BOLD : A_NORMAL;
    if (!colors) {
      looks_[color] = {0, bold};
      continue;
    }
    const auto pair = static_cast<short>(color + 1);
    const auto foreground = static_cast<short>(named.base + (named.bright && sixteen ? 8 : 0));
    init_pair(pair, foreground, COLOR_BLACK);
    looks_[color] = {pair, bold};
  }
  // Every cell of the terminal black, whatever its own background is.
  cchar_t blank;
  const wchar_t space[] = {L' ', L'\0'};
  setcchar(&blank, space, static_cast<attr_t>(looks_[kWhite].attributes), looks_[kWhite].pair,
           nullptr);
  wbkgrndset(stdscr, &blank);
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
  const bool showCursor = lineInput && row <= LINES;
  if (showCursor != cursorShown_) {
    curs_set(showCursor ? 1 : 0);
    leaveok(stdscr, showCursor ? FALSE : TRUE);
    cursorShown_ = showCursor;
    dirty = true;
  }
  if (showCursor && (dirty || row != cursorRow_ || column != cursorColumn_)) {
    wmove(stdscr, row - 1, column - 1);
    cursorRow_ = row;
    cursorColumn_ = column;
    dirty = true;
  }
  if (dirty) {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalView::PutCell(int row, int column, const Cell& cell) {
  row -= viewTop_ - 1;
  if (row < 1 || row > LINES || column > COLS) return;  // out of view; a resize repaints all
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
  curs_set(0);
  leaveok(stdscr, TRUE);
  cursorShown_ = false;
  werase(stdscr);
  wattr_set(stdscr, static_cast<attr_t>(looks_[kWhite].attributes), looks_[kWhite].pair, nullptr);
  mvwaddstr(stdscr, 0, 0, text);  // wraps at the terminal's edge
  wnoutrefresh(stdscr);
  doupdate();
}

std::string TerminalView::ShownText(const Screen& screen, int row) const {
  std::string line;
  for (const char32_t c : DecodeUtf8(screen.Row(row))) line += EncodeUtf8(Shown(c));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A character as the terminal may be sent it: never a control code, and
// only what the locale can show.
char32_t TerminalView::Shown(char32_t character) const {
  if (!IsSingleCell(character) || (!utf8_ && character > 0x7E)) return U'?';
  return character;
}

}  // namespace snail
