// The user's terminal as the terminal database (terminfo) describes it: its
// entry looked up once, its capabilities by their short names, and their
// strings expanded, parameters and padding and all, into a buffer of ours.
// The database's own header, with its many macros, stays in the one file
// behind this.
#pragma once

#include <string>

namespace snail {

// Looks the terminal that TERM names up for the terminal on fd and makes its
// entry the current one; false when the database does not know it.
bool LoadTerminalEntry(int fd);
// Releases the current entry; the strings taken from it go with it.
void UnloadTerminalEntry();

// The current entry's capabilities: a string, or null where the terminal
// has none (absent, cancelled or empty); a number, or -1; a flag.
const char* TerminalString(const char* name);
int TerminalNumber(const char* name);
bool TerminalFlag(const char* name);

// A capability's string with its parameters put in, or null. The text lives
// until the next call.
const char* WithParameters(const char* capability, int first);
const char* WithParameters(const char* capability, int first, int second);

// Appends a capability's string to out as the terminal is to be sent it,
// with the padding it asks for (affectedLines: how many lines the operation
// touches, for padding that grows with them). Null appends nothing.
void AppendPadded(std::string& out, const char* text, int affectedLines = 1);

}  // namespace snail
