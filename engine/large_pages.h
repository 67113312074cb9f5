// Memory the kernel is asked to back with large pages: for records a loop
// reads all over a few megabytes, where small pages would keep missing the
// address translation caches, and for large arrays filled whole at once,
// where every small page would cost a page fault of its own.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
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
// one. Smaller blocks come from the heap, those of 64 KB and more with their
// pages mapped in one call rather than faulted in one by one.
inline void* AllocateArrayBlock(size_t bytes, bool zeroed) {
  if (bytes < kLargePage / 2) {
    void* block = zeroed ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPage - 1);
#ifdef MADV_POPULATE_WRITE
    // A hint as well: kernels without it refuse it and the pages fault in as usual.
    if (block && bytes >= 64 * 1024 && to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
    return block;
  }
  void* block = AllocateLargePageBlock(bytes);
  if (block && zeroed) memset(block, 0, bytes);
  return block;
}
