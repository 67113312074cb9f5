// A memory byte stream for record pool blocks, for the tests and the pool
// fuzzer: writes append, reads take from a cursor.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/record_pool.h"
#include "fvn_types.h"

struct MemoryStream {
  std::vector<u8> bytes;
  size_t pos = 0;

  static i32 Read(void* context, void* dest, i32 length) {
    MemoryStream* m = static_cast<MemoryStream*>(context);
    const size_t n = std::min(static_cast<size_t>(length), m->bytes.size() - m->pos);
    if (n) memcpy(dest, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<i32>(n);
  }
  static i32 Write(void* context, const void* source, i32 length) {
    MemoryStream* m = static_cast<MemoryStream*>(context);
    const u8* p = static_cast<const u8*>(source);
    m->bytes.insert(m->bytes.end(), p, p + length);
    return length;
  }
  PoolStream Stream() { return PoolStream{this, Read, Write}; }
};
