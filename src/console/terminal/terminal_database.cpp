#include "console/terminal/terminal_database.h"

// Last, so that their macros reach nothing above. Only the terminal
// database's functions are called: the screen library stays unloaded.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace snail {

bool LoadTerminalEntry(int fd, const char* name) {
  // The size comes from the terminal itself, never from stale LINES/COLUMNS.
  use_env(FALSE);
  int status = 0;  // asked for, so that a failure prints nothing
  return setupterm(name, fd, &status) == OK;
}

void UnloadTerminalEntry() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

const char* TerminalString(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1) || *text == '\0') return nullptr;
  return text;
}

int TerminalNumber(const char* name) {
  const int number = tigetnum(name);
  return number >= 0 ? number : -1;
}

bool TerminalFlag(const char* name) { return tigetflag(name) > 0; }

const char* WithParameters(const char* capability, int first, int second) {
  // All nine, so that a string naming a later one reads a 0, never past
  // the arguments given.
  return capability != nullptr ? tiparm(capability, first, second, 0, 0, 0, 0, 0, 0, 0) : nullptr;
}

}  // namespace snail
