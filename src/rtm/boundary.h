/* The boundary between snail-rtm and its run-time module, in plain C.
 *
 * The rules on both sides:
 *
 * 1. The module exports one symbol, the entry SNAIL_RTM_ENTRY: its table
 *    itself, a constant object of type SnailRtmTable with default visibility
 *    (not a function that returns it), so that the program can check the
 *    whole table in the file before any of the module's code runs. The
 *    program looks up nothing else.
 * 2. The module carries its version, table size and fingerprint twice: in
 *    an ELF note (SNAIL_RTM_NOTE), which the program reads from the file
 *    before any of the module's code can run, and at the head of the table,
 *    where they never move. The program reads version, then fingerprint,
 *    then size, and loads the module, or touches any other member of the
 *    table, only while all three agree with its own. The fingerprint is a
 *    hash of the whole contract, made when the program and the module are
 *    built (boundary_fingerprint.h): this file without its comments, the key
 *    texts, the colour numbers and the board's size. A program and a module
 *    built from different contracts never meet. After the head the table
 *    holds only function pointers, none of them null, each one the address
 *    of the module's own code, filled in when the module is loaded (in the
 *    file, a relative relocation of the slot into an executable segment).
 * 3. Only C types cross: ints, doubles, times, texts and the console handle.
 *    No C++ object, standard-library type or exception crosses, either way:
 *    each side catches its own exceptions before it returns to the other.
 * 4. Every console operation returns a status: SNAIL_RTM_RUNNING while the
 *    run goes on, otherwise the exit status the run ended with (end program,
 *    a signal, the terminal gone, or a failure inside the module, which then
 *    reports it itself). Once a call has ended the run, every later call on
 *    that console does nothing and returns the same status.
 * 5. Texts are UTF-8, a pointer and a length, never NUL-terminated (a key
 *    text may hold a NUL). A text handed to the module is borrowed for the
 *    call only. A text the module hands back belongs to the module and stays
 *    valid until the next call on the same console: copy it at once.
 * 6. Times are nanoseconds of the system's monotonic clock (CLOCK_MONOTONIC).
 * 7. runOnTerminal checks for a terminal, sets it up and calls play once, on
 *    the calling thread, with a console that is valid during that call only.
 *    play returns the exit status: the status of the call that ended the run.
 *    The module then puts the terminal back and returns that status; when a
 *    signal ended the run, the process dies of that signal instead.
 * 8. One thread: no call is made from two threads, or from a signal handler.
 */
#ifndef SNAIL_RTM_BOUNDARY_H
#define SNAIL_RTM_BOUNDARY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised with every change to this file that an old program or module would
 * misread; the fingerprint catches the rest. */
#define SNAIL_RTM_VERSION 4u

/* The module's one exported symbol, its table: as the module defines it,
 * and as the program looks it up. */
#define SNAIL_RTM_ENTRY_SYMBOL snail_runtime_entry
#define SNAIL_RTM_QUOTE_(name) #name
#define SNAIL_RTM_QUOTE(name) SNAIL_RTM_QUOTE_(name)
#define SNAIL_RTM_ENTRY SNAIL_RTM_QUOTE(SNAIL_RTM_ENTRY_SYMBOL)

/* The status of an operation after which the run goes on. */
#define SNAIL_RTM_RUNNING (-1)

/* A UTF-8 text: length bytes from bytes (which may be null when length is 0). */
typedef struct SnailRtmText {
  const char* bytes;
  size_t length;
} SnailRtmText;

/* The module's console, opaque to the program. */
typedef struct SnailRtmConsole SnailRtmConsole;

/* The game, run by runOnTerminal on the module's console. */
typedef int (*SnailRtmPlay)(SnailRtmConsole* console, void* userData);

typedef struct SnailRtmTable {
  uint32_t version;     /* SNAIL_RTM_VERSION of the module */
  uint32_t size;        /* sizeof(SnailRtmTable) as the module knows it */
  uint64_t fingerprint; /* SNAIL_RTM_FINGERPRINT of the module */

  int (*runOnTerminal)(int argc, const char* const* argv, SnailRtmPlay play, void* userData);

  /* The console's operations. A row is 1 to 25, a column 1 to 80. */
  int (*setTextMode)(SnailRtmConsole* console);
  int (*clearScreen)(SnailRtmConsole* console);
  int (*setColor)(SnailRtmConsole* console, int color);
  int (*locate)(SnailRtmConsole* console, int row, int column);
  int (*print)(SnailRtmConsole* console, SnailRtmText text); /* then to the next row */
  int (*printInline)(SnailRtmConsole* console, SnailRtmText text);
  int (*readKey)(SnailRtmConsole* console, SnailRtmText* key); /* empty: no key waits */
  int (*readLine)(SnailRtmConsole* console, size_t maxLength, SnailRtmText* line);
  int (*tone)(SnailRtmConsole* console, double frequency, double ticks);
  int (*pause)(SnailRtmConsole* console, double seconds);
  /* The next count numbers of the random sequence, in order, each with
   * 0 <= r < 1: what count draws one at a time would give. */
  int (*random)(SnailRtmConsole* console, double* values, size_t count);
  int (*reseed)(SnailRtmConsole* console, double seed);
  int (*secondsSinceMidnight)(SnailRtmConsole* console, double* seconds);
  int (*commandTail)(SnailRtmConsole* console, SnailRtmText* tail);
  int (*numberText)(SnailRtmConsole* console, double x, SnailRtmText* text);
  /* Puts the terminal back, keeping the last screen in view; returns the
   * status the run ends with (0 unless it had already ended). */
  int (*endProgram)(SnailRtmConsole* console);
  int (*now)(SnailRtmConsole* console, int64_t* nanoseconds);
  int (*waitForInput)(SnailRtmConsole* console, int64_t deadlineNanoseconds);
} SnailRtmTable;

/* The module's table under its entry's name, as the module defines it once
 * (const SnailRtmTable SNAIL_RTM_ENTRY_SYMBOL = {...};) and exports it. */
extern __attribute__((visibility("default"))) const SnailRtmTable SNAIL_RTM_ENTRY_SYMBOL;

/* The table's layout, pinned: the head, then the slots with no padding. */
#define SNAIL_RTM_SLOTS 19
#ifdef __cplusplus
#define SNAIL_RTM_ASSERT static_assert
#else
#define SNAIL_RTM_ASSERT _Static_assert
#endif
SNAIL_RTM_ASSERT(offsetof(SnailRtmTable, runOnTerminal) == 16, "the table's head is 16 bytes");
SNAIL_RTM_ASSERT(sizeof(SnailRtmTable) == 16 + SNAIL_RTM_SLOTS * sizeof(void (*)(void)),
                 "the table holds SNAIL_RTM_SLOTS function pointers, unpadded");

/* The ELF note that carries the head of the table in the file: a note of
 * type SNAIL_RTM_NOTE_TYPE named SNAIL_RTM_NOTE_NAME, in a section of its
 * own. The fingerprint is split into two 32-bit halves, low half first, so
 * that the note has no padding. */
#define SNAIL_RTM_NOTE_NAME "snail"
#define SNAIL_RTM_NOTE_TYPE 1u
typedef struct SnailRtmNote {
  uint32_t nameSize;        /* sizeof SNAIL_RTM_NOTE_NAME, with its NUL */
  uint32_t descriptionSize; /* 16: the four words below */
  uint32_t type;            /* SNAIL_RTM_NOTE_TYPE */
  char name[8];             /* SNAIL_RTM_NOTE_NAME, padded with NULs */
  uint32_t version;
  uint32_t size;
  uint32_t fingerprintLow;
  uint32_t fingerprintHigh;
} SnailRtmNote;
SNAIL_RTM_ASSERT(sizeof(SnailRtmNote) == 36, "the note is unpadded");

/* Defines the module's note; a module uses it once, at file scope. */
#define SNAIL_RTM_NOTE(noteVersion, tableSize, noteFingerprint)            \
  __attribute__((section(".note.snail-rtm"), used,                         \
                 aligned(4))) static const SnailRtmNote snail_rtm_note = { \
      sizeof SNAIL_RTM_NOTE_NAME,                                          \
      16,                                                                  \
      SNAIL_RTM_NOTE_TYPE,                                                 \
      SNAIL_RTM_NOTE_NAME,                                                 \
      (noteVersion),                                                       \
      (uint32_t)(tableSize),                                               \
      (uint32_t)((noteFingerprint)&0xFFFFFFFFu),                           \
      (uint32_t)((noteFingerprint) >> 32)}

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* SNAIL_RTM_BOUNDARY_H */
