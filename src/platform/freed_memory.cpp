#include "platform/freed_memory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <malloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kivelo {

void releaseFreedMemory()
{
#ifdef Q_OS_WIN
    // Not tried on Windows yet: the CRT heap gives back its free blocks.
    _heapmin();
#elif defined(__GLIBC__)
    // Every arena, not only the calling thread's (glibc 2.8 and later).
    malloc_trim(0);
#endif
}

} // namespace kivelo
