#pragma once

// Hands the memory the process has freed back to the system. The allocator keeps freed
// blocks for reuse, and a large picture freed in the middle of the heap (or on a worker
// thread's heap) would otherwise stay resident until the process ends. Call after
// putting large pictures away; it takes a few milliseconds.
void releaseFreedMemory();

// Makes every block of 1 MB or more a mapping of its own, unmapped when freed. The
// allocator otherwise raises that limit to the size of the largest block freed so far, so
// that after the first desktop capture the next ones (and the X server's replies that
// carry the screens) land in its heaps, where a free leaves them resident. Call once, at
// start.
void mapLargeBlocksApart();
