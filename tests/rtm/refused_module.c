/* Modules that snail-rtm must refuse, one for each define:
 *   NO_ENTRY       a shared object without the entry
 *   OTHER_VERSION  a table of the next version
 *   SMALL_TABLE    a table shorter than this program's
 *   EMPTY_SLOTS    a table whose head fits, without functions
 *   MARKER         the same, with a constructor that creates the file named
 *                  by SNAIL_RTM_MARKER: it shows that the module's code ran
 * Written in C, as any module may be. */
#include <stdio.h>
#include <stdlib.h>

#include "rtm/boundary.h"
#include "rtm/boundary_fingerprint.h"

#define EXPORTED __attribute__((visibility("default")))

#if defined(NO_ENTRY)

EXPORTED int snail_something_else(void) { return 1; }

#else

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

#if defined(MARKER)
__attribute__((constructor)) static void LeaveMark(void) {
  const char* path = getenv("SNAIL_RTM_MARKER");
  FILE* mark = path != NULL ? fopen(path, "w") : NULL;
  if (mark != NULL) fclose(mark);
}
#endif

static const SnailRtmTable kTable = {
    .version = VERSION, .size = SIZE, .fingerprint = SNAIL_RTM_FINGERPRINT};

EXPORTED const SnailRtmTable* snail_runtime_entry(void) { return &kTable; }

#endif
