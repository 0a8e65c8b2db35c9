#include "platform/memory_release.h"

#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(_WIN32)
#include <malloc.h>
#endif

namespace kivelo {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(_WIN32)
    _heapmin();
#endif
}

void limitMemoryPools()
{
#if defined(__GLIBC__)
    // Four pools: one for each of the threads that allocate much (the user
    // interface, the database, the catalogue transfer and its reader); the
    // others share them.
    mallopt(M_ARENA_MAX, 4);
#endif
}

} // namespace kivelo
