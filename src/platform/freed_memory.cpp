#include "platform/freed_memory.h"

// Included before the test below: __GLIBC__ comes from the C library's headers.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kivelo {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena, not only the calling thread's: the blocks were made on the
    // reading thread and freed on the database's.
    malloc_trim(0);
#endif
}

} // namespace kivelo
