// A record pool's saved block as bytes, for tests that save, load and compare
// pools. Header only: the isolated tests link no support library.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/record_pool.h"
#include "fvn_types.h"
#include "support/memory_stream.h"

// A pool's saved block: records, bitmap, counts and order links, freed slots'
// included (the test fails when the save does).
inline std::vector<u8> SavePoolBytes(const RecordPool& pool, int sizeOnDisk = 0) {
  MemoryStream m;
  EXPECT_EQ(pool.SaveTo(m.Stream(), sizeOnDisk), 1);
  return m.bytes;
}

// LoadFrom over the bytes given (lend: through a stream that lends them in
// place); its result.
inline int LoadPoolBytes(RecordPool* pool, const std::vector<u8>& bytes, int olderSize = 0, bool lend = false) {
  MemoryStream m;
  m.bytes = bytes;
  return pool->LoadFrom(m.Stream(lend), olderSize);
}
