/* Modules that snail-rtm must refuse, one for each define:
 *   NO_ENTRY       a shared object without the entry
 *   WRONG_ENTRY    the table under another name
 *   NO_NOTE        a table that fits, and no note in the file
 *   OTHER_VERSION  a table of the next version
 *   SMALL_TABLE    a table shorter than this program's
 *   NULL_TABLE     an entry that gives no table: a function that returns none
 *   EMPTY_SLOTS    a table whose head fits, its last function missing
 *   MARKER         a table whose head fits, without functions, found where
 *                  the program must never look
 * Each has a constructor that creates the file named by SNAIL_RTM_MARKER:
 * it shows that the module's code ran. Written in C, as any module may be. */
#include <stdio.h>
#include <stdlib.h>

#include "rtm/boundary.h"
#include "rtm/boundary_fingerprint.h"

#define EXPORTED __attribute__((visibility("default")))

__attribute__((constructor)) static void LeaveMark(void) {
  const char* path = getenv("SNAIL_RTM_MARKER");
  FILE* mark = path != NULL ? fopen(path, "w") : NULL;
  if (mark != NULL) fclose(mark);
}

#if defined(OTHER_VERSION)
#define VERSION (SNAIL_RTM_VERSION + 1)
#else
#define VERSION SNAIL_RTM_VERSION
#endif

#if defined(SMALL_TABLE)
#define SIZE (sizeof(SnailRtmTable) - sizeof(void*))
#else
#define SIZE sizeof(SnailRtmTable)
#endif

#if !defined(NO_NOTE)
SNAIL_RTM_NOTE(VERSION, SIZE, SNAIL_RTM_FINGERPRINT);
#endif

#define HEAD .version = VERSION, .size = SIZE, .fingerprint = SNAIL_RTM_FINGERPRINT

#if defined(EMPTY_SLOTS)
/* Each slot but the last holds the module's one function. */
static void Stub(void) {}
#define STUB(member) .member = (__typeof__(((SnailRtmTable*)0)->member))Stub
#define SLOTS                                                                          \
  STUB(runOnTerminal), STUB(setTextMode), STUB(clearScreen), STUB(setColor), STUB(locate), \
      STUB(print), STUB(printInline), STUB(readKey), STUB(readLine), STUB(tone), STUB(pause), \
      STUB(random), STUB(reseed), STUB(secondsSinceMidnight), STUB(commandTail),            \
      STUB(numberText), STUB(endProgram), STUB(now)
#else
#define SLOTS .runOnTerminal = NULL
#endif

#if defined(NO_ENTRY)
EXPORTED int snail_something_else(void) { return 1; }
#elif defined(WRONG_ENTRY)
EXPORTED const SnailRtmTable snail_runtime_entry_v1 = {HEAD};
#elif defined(NULL_TABLE)
/* The entry as a function, under the entry's name in the file. */
EXPORTED const SnailRtmTable* EntryFunction(void) __asm__(SNAIL_RTM_ENTRY);
const SnailRtmTable* EntryFunction(void) { return NULL; }
#else
const SnailRtmTable SNAIL_RTM_ENTRY_SYMBOL = {HEAD, SLOTS};
#endif
