#include "engine/random.h"

#include <cstdint>
#include <cstdlib>

u32 gRandomSeed = 7;
u32 gRandomDrawCount = 0;

// One generator step: the new seed and the 15-bit value drawn from it
// (bits 16 to 30 of the new seed).
static inline i32 Step(u32* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return static_cast<i32>((*seed >> 16) & 0x7fff);
}

// lo + (v mod (hi - lo + 1)), with the width taken in 64 bits so that no
// range can divide by zero or overflow.
static inline i32 Offset(i32 lo, i64 span, u32 v) {
  return static_cast<i32>(lo + static_cast<i64>(static_cast<u64>(v) % static_cast<u64>(span + 1)));
}

i32 RandomRange(i32 lo, i32 hi) {
  ++gRandomDrawCount;
  i64 span = static_cast<i64>(hi) - lo;
  if (span > 32767) {
    u32 a = static_cast<u32>(RandomRange(0, 32767));
    u32 b = static_cast<u32>(RandomRange(0, 32767));
    return Offset(lo, span, (a << 15) | b);
  }
  if (span == 0) return lo;
  // A reversed range still takes its one step, so every machine stays in step.
  i32 value = Step(&gRandomSeed);
  if (span < 0) return lo;
  return Offset(lo, span, static_cast<u32>(value));
}

void SetRandomSeed(u32 seed) { gRandomSeed = seed; }

u32 GetRandomSeed() { return gRandomSeed; }

i32 SeededRandomRange(i32 seed, i32 lo, i32 hi) {
  i64 span = static_cast<i64>(hi) - lo;
  if (span <= 0) return lo;
  if (span > 32767) {
    u32 a = static_cast<u32>(SeededRandomRange(seed, 0, 32767));
    u32 b = static_cast<u32>(SeededRandomRange(static_cast<i32>(static_cast<u32>(seed) + 7u), 0, 32767));
    return Offset(lo, span, (a << 15) | b);
  }
  u32 state = static_cast<u32>(seed);
  return Offset(lo, span, static_cast<u32>(Step(&state)));
}

i32 LocalRandomRange(i32 lo, i32 hi) {
  if (hi <= lo) return lo;
  // rand() is never negative and the span fits 32 bits: the remainder is taken
  // unsigned, which gives what wide arithmetic does without a 64-bit divide.
  const u32 span = static_cast<u32>(hi) - static_cast<u32>(lo);
  const u32 r = static_cast<u32>(rand());
  const u32 offset = span == UINT32_MAX ? r : r % (span + 1);
  return static_cast<i32>(static_cast<u32>(lo) + offset);
}

u32 Checksum32(const void* bytes, i32 length) {
  if (length <= 0) return 0;
  const u8* p = static_cast<const u8*>(bytes);
  u32 a = 0;
  u32 s = 0;
  for (i32 i = 0; i < length; ++i) {
    u32 b = p[i];
    a = b + 2 * a + (b << 17) + ((a & 0xff000000u) >> 22);
    s += b;
  }
  a = a + (s >> 16) + (s << 16) + s;
  return a + (a >> 16);
}
