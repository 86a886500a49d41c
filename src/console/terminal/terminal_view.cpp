#include "console/terminal/terminal_view.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "console/terminal/terminal_database.h"
#include "console/terminal/terminal_signals.h"

namespace snail {
namespace {

// At 24 rows the game runs with its row 25 out of view; it writes little there.
constexpr int kNeededRows = 24;
constexpr int kNeededColumns = Screen::kColumns;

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

// The terminal's line speed, which padding is counted in; a pseudo-terminal
// tells one too.
int BaudRate() {
  struct Speed {
    speed_t code;
    int baud;
  };
  static constexpr Speed kSpeeds[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
  };
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) != 0) return 38400;
  const speed_t code = cfgetospeed(&modes);
  for (const Speed& speed : kSpeeds)
    if (speed.code == code) return speed.baud;
  return 38400;
}

}  // namespace

bool TerminalView::Open(bool utf8) {
  if (!LoadTerminalEntry(STDOUT_FILENO)) return false;
  std::optional<TerminalCapabilities> caps = ReadTerminalCapabilities(utf8, BaudRate());
  UnloadTerminalEntry();  // all that drawing needs is read
  if (!caps) return false;
  caps_ = std::move(*caps);
  layout_ = TerminalLayout{caps_.lines, caps_.columns, 0, 0};
  shows_ = TerminalShows{};
  open_ = true;
  return true;
}

void TerminalView::Flush(const Screen& screen, bool lineInput) {
  if (!open_ || tooSmall_) return;
  Encoder().Flush(screen, lineInput);
  Send();
}

void TerminalView::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    layout_.lines = size.ws_row;
    layout_.columns = size.ws_col;
  }
  tooSmall_ = layout_.lines < kNeededRows || layout_.columns < kNeededColumns;
  // A larger terminal shows the board in its middle; at 24 rows it starts on
  // the first line, with row 25 out of view.
  layout_.rowOffset = std::max(0, (layout_.lines - Screen::kRows) / 2);
  layout_.columnOffset = std::max(0, (layout_.columns - Screen::kColumns) / 2);
  restore_ = snail::RestoreBytes(caps_, layout_);
  shows_.Forget();
  if (tooSmall_) ShowSizeMessage();
}

void TerminalView::ShowSizeMessage() {
  char text[128];
  std::snprintf(text, sizeof text, "snail needs a terminal of at least %dx%d; this one is %dx%d",
                kNeededColumns, kNeededRows, layout_.columns, layout_.lines);
  Encoder().ShowMessage(text);
  Send();
}

void TerminalView::Leave() {
  Encoder().Leave();
  Send();
}

void TerminalView::WriteLastScreen(const Screen& screen, int lastRow) {
  winsize size{};
  const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  Encoder().WriteLastScreen(screen, lastRow, sized ? size.ws_col : layout_.columns);
  Send();
}

void TerminalView::Send() {
  if (out_.empty()) return;
  OutputWindow window;  // the writing may be stuck: signals to end still come in
  WriteAll(out_);
  out_.clear();
}

}  // namespace snail
