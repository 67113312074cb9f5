// Little-endian loads and stores for the game's file formats, and a bounded
// reader over a block of bytes. Every loader reads through these, so no format
// is read by casting bytes to a struct and no read passes the end of its input.
#pragma once

#include <cstring>

#include "fvn_types.h"

inline u16 LoadLe16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 LoadLe32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
inline i32 LoadLeI32(const u8* p) { return static_cast<i32>(LoadLe32(p)); }

inline void StoreLe16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
inline void StoreLe32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// Appends to a byte container (std::vector<u8> or std::string).
template <class Bytes>
void AppendLe16(Bytes* out, u32 v) {
  out->push_back(static_cast<typename Bytes::value_type>(v & 0xFF));
  out->push_back(static_cast<typename Bytes::value_type>((v >> 8) & 0xFF));
}
template <class Bytes>
void AppendLe32(Bytes* out, u32 v) {
  AppendLe16(out, v & 0xFFFF);
  AppendLe16(out, v >> 16);
}

// Reads little-endian values from a block, refusing every read past its end.
struct ByteReader {
  const u8* p;
  size_t left;

  // The next n bytes, or false (nothing taken) when fewer are left.
  bool Take(size_t n, const u8** out) {
    if (n > left) return false;
    *out = p;
    p += n;
    left -= n;
    return true;
  }
  bool Bytes(void* dest, size_t n) {
    const u8* b;
    if (!Take(n, &b)) return false;
    memcpy(dest, b, n);
    return true;
  }
  bool U16(u16* v) {
    const u8* b;
    if (!Take(2, &b)) return false;
    *v = LoadLe16(b);
    return true;
  }
  bool U32(u32* v) {
    const u8* b;
    if (!Take(4, &b)) return false;
    *v = LoadLe32(b);
    return true;
  }
  bool I32(i32* v) {
    const u8* b;
    if (!Take(4, &b)) return false;
    *v = LoadLeI32(b);
    return true;
  }
};
