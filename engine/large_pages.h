// Memory the kernel is asked to back with large pages: for records a loop
// reads all over a few megabytes, where small pages would keep missing the
// address translation caches.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

// An uninitialised block of at least `bytes`, freed with free(); null when
// out of memory. The request is a hint: small pages serve where it is not taken.
inline void* AllocateLargePageBlock(size_t bytes) {
  constexpr size_t kLargePage = size_t{2} << 20;
  const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* block = aligned_alloc(kLargePage, rounded ? rounded : kLargePage);
  if (block) madvise(block, rounded ? rounded : kLargePage, MADV_HUGEPAGE);
  return block;
}
