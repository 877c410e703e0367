#include "core/src/util/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orvane {

void returnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void keepLargeBlocksReturnable() {
#ifdef __GLIBC__
  // glibc's own starting values, held.
  constexpr int kMappedBlockBytes = 128 * 1024;
  constexpr int kTrimBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimBytes);
#endif
}

}  // namespace orvane
