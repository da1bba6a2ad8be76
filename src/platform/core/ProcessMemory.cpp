/*
 * Caps malloc at one arena shared by all threads.
 */
#include "platform/core/ProcessMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kb {

void ProcessMemory::UseOneHeapForAllThreads()
{
#if defined(M_ARENA_MAX)
    // The cap only stops new arenas; existing ones remain.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace kb
