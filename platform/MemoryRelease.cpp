#include "platform/MemoryRelease.h"

#include <cstdlib> // defines __GLIBC__ with the C library's other headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    // Setting it at all also ends the raising.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
