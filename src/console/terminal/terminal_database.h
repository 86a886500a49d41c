// The user's terminal as the terminal database (terminfo) describes it: its
// entry looked up once, its capabilities by their short names, and their
// parameters put in. The database's own header, with its many macros, stays
// in the one file behind this.
#pragma once

namespace snail {

// Looks the terminal up, by name or else as TERM names it, for the terminal
// on fd, and makes its entry the current one; false when the database does
// not know it.
bool LoadTerminalEntry(int fd, const char* name = nullptr);
// Releases the current entry; the strings taken from it go with it.
void UnloadTerminalEntry();

// The current entry's capabilities: a string, or null where the terminal
// has none (absent, cancelled or empty); a number, or -1; a flag.
const char* TerminalString(const char* name);
int TerminalNumber(const char* name);
bool TerminalFlag(const char* name);

// A capability's string with two numbers put in, or null; the rest of the
// nine parameters that a string may name are 0. Only for a string that
// takes numbers alone (TakesOnlyNumbers). The text lives in the database's
// one buffer, until the next call.
const char* WithParameters(const char* capability, int first, int second = 0);

}  // namespace snail
