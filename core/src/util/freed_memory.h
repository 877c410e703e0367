#pragma once

namespace orvane {

// Gives the memory freed in the heaps back to the system. The allocator keeps freed memory for
// later use; after a burst of short-lived allocations (reading a long history, counting its
// words) that is tens of megabytes the program no longer needs. Cheap, but not free: call it
// after such a burst, not routinely.
void returnFreedMemory();

}  // namespace orvane
