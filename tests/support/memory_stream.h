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
  static const u8* Take(void* context, i32 length) {
    MemoryStream* m = static_cast<MemoryStream*>(context);
    if (length < 0 || static_cast<size_t>(length) > m->bytes.size() - m->pos) return nullptr;
    const u8* at = m->bytes.data() + m->pos;
    m->pos += static_cast<size_t>(length);
    return at;
  }
  // lend: the stream also lends its bytes in place, as a stream in memory does.
  PoolStream Stream(bool lend = false) { return PoolStream{this, Read, Write, lend ? Take : nullptr}; }
};
