#include "core/src/util/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <mutex>
#endif

// A sanitizer replaces malloc with its own, and glibc's allocator, never used, is never set up:
// the first malloc_trim or mallopt then sets it up, which two threads doing at once crash in.
// There is nothing of glibc's to give back in such a build anyway.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
#define ORVANE_SANITIZED_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(ORVANE_SANITIZED_ALLOCATOR)
#define ORVANE_TUNES_GLIBC_ALLOCATOR 1
#endif

namespace orvane {

#ifdef ORVANE_TUNES_GLIBC_ALLOCATOR
namespace {

// glibc sets its allocator up at the first call into it, without a lock of its own: where another
// allocator serves malloc (one preloaded), that first call may be one of these, from several
// threads at once. The calls are rare, so one lock for all of them costs nothing.
std::mutex& allocatorCalls() {
  static std::mutex calls;
  return calls;
}

}  // namespace
#endif

void returnFreedMemory() {
#ifdef ORVANE_TUNES_GLIBC_ALLOCATOR
  const std::lock_guard<std::mutex> one(allocatorCalls());
  malloc_trim(0);
#endif
}

void keepLargeBlocksReturnable() {
#ifdef ORVANE_TUNES_GLIBC_ALLOCATOR
  // glibc's own starting values, held.
  constexpr int kMappedBlockBytes = 128 * 1024;
  constexpr int kTrimBytes = 128 * 1024;
  const std::lock_guard<std::mutex> one(allocatorCalls());
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimBytes);
#endif
}

}  // namespace orvane
