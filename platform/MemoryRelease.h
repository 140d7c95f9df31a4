#pragma once

// Hands the memory the process has freed back to the system. The allocator keeps freed
// blocks for reuse, and a large picture freed in the middle of the heap (or on a worker
// thread's heap) would otherwise stay resident until the process ends. Call after
// putting large pictures away; it takes a few milliseconds.
void releaseFreedMemory();
