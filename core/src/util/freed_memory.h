#pragma once

namespace orvane {

// Gives the memory freed in the heaps back to the system. The allocator keeps freed memory for
// later use; after a burst of short-lived allocations (reading a long history, counting its
// words) that is tens of megabytes the program no longer needs. Cheap, but not free: call it
// after such a burst, not routinely. Safe from several threads at once; does nothing where the
// program is built with a sanitizer, whose allocator is not glibc's.
void returnFreedMemory();

// Fixes the size from which the allocator maps a block of its own, which a freed block then
// gives straight back. Left to itself glibc raises that size to the largest block freed so far
// (up to 32 MB, and the size at which it trims to twice that): once a long history's file has
// been read, blocks of megabytes come from a worker thread's heap, whose free end
// returnFreedMemory cannot give back. Call once, at start.
void keepLargeBlocksReturnable();

}  // namespace orvane
