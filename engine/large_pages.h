// Memory the kernel is asked to back with large pages: for records a loop
// reads all over a few megabytes, where small pages would keep missing the
// address translation caches, and for large arrays filled whole at once,
// where every small page would cost a page fault of its own.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

constexpr size_t kLargePage = size_t{2} << 20;

// An uninitialised block of at least `bytes`, freed with free(); null when
// out of memory. The request is a hint: small pages serve where it is not taken.
inline void* AllocateLargePageBlock(size_t bytes) {
  const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* block = aligned_alloc(kLargePage, rounded ? rounded : kLargePage);
  if (block) madvise(block, rounded ? rounded : kLargePage, MADV_HUGEPAGE);
  return block;
}

// A block for an array that is filled whole soon after it is made (the map's
// grids, a pool's records, a file's bytes), zero-filled when asked; freed with
// free(). From half a large page up it lies on large pages: a fresh process
// then takes one page fault for each large page instead of one for each small
// one. Smaller blocks come from the heap as usual.
inline void* AllocateArrayBlock(size_t bytes, bool zeroed) {
  if (bytes < kLargePage / 2) return zeroed ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
  void* block = AllocateLargePageBlock(bytes);
  if (block && zeroed) memset(block, 0, bytes);
  return block;
}
