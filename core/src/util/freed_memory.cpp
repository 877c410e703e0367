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

}  // namespace orvane
