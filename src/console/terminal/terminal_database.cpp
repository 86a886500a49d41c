#include "console/terminal/terminal_database.h"

#include <cctype>
#include <cstring>

// Last, so that their macros reach nothing above. Only the terminal
// database's functions are called: the screen library stays unloaded.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace snail {
namespace {

std::string* padded = nullptr;  // where AppendByte puts the bytes, while AppendPadded runs
// Whether the terminal wants every delay its strings name: only one without
// flow control that names a speed from which it needs padding. Any other
// takes the bytes as fast as they come, but for the delays marked mandatory.
bool padsEveryDelay = false;

int AppendByte(int byte) {
  padded->push_back(static_cast<char>(byte));
  return byte;
}

// The text without the delays ("$<5>") that the terminal does without; a
// mandatory one ("$<5/>") stays.
std::string WithoutOptionalDelays(const char* text) {
  std::string kept;
  for (const char* c = text; *c != '\0'; ++c) {
    const char* end = c[0] == '$' && c[1] == '<' ? std::strchr(c, '>') : nullptr;
    const bool delay =
        end != nullptr && (std::isdigit(static_cast<unsigned char>(c[2])) != 0 || c[2] == '.');
    if (delay && std::memchr(c, '/', static_cast<std::size_t>(end - c)) == nullptr) {
      c = end;
      continue;
    }
    kept += *c;
  }
  return kept;
}

}  // namespace

bool LoadTerminalEntry(int fd) {
  // The size comes from the terminal itself, never from stale LINES/COLUMNS.
  use_env(FALSE);
  int status = 0;  // asked for, so that a failure prints nothing
  if (setupterm(nullptr, fd, &status) != OK) return false;
  padsEveryDelay = !TerminalFlag("xon") && TerminalNumber("pb") > 0;
  return true;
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

const char* WithParameters(const char* capability, int first) {
  return capability != nullptr ? tiparm(capability, first) : nullptr;
}

const char* WithParameters(const char* capability, int first, int second) {
  return capability != nullptr ? tiparm(capability, first, second) : nullptr;
}

void AppendPadded(std::string& out, const char* text, int affectedLines) {
  if (text == nullptr) return;
  std::string kept;
  if (!padsEveryDelay && std::strstr(text, "$<") != nullptr) {
    kept = WithoutOptionalDelays(text);
    text = kept.c_str();
  }
  padded = &out;
  tputs(text, affectedLines, AppendByte);
  padded = nullptr;
}

}  // namespace snail
