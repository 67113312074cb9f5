/*
 * Fences the pixels of a Surface with guard bytes and compares them with a remembered copy to show
 * what a drawing call touched. Paint or Remember takes the copy, the target draws, and
 * CheckChangesInside or ChangedBox reads the difference, so one of the first two has to run before
 * either of the last. SetFuzzPixelSize points the engine's colour globals at tables held here for
 * the whole run, and FuzzParams turns input bytes into draw arguments.
 */
#include "support/fuzz_picture.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "support/fuzz_support.h"
#include "world/world_engine.h"

namespace {

const u8 kGuardByte = 0x5A;

u8 gHarnessPalette[768];
u8 gHarnessRgbToIndex[32768];
u8 gShade8[4][256];
u16 gShade16[4][65536];
void* gShade8Tables[4] = {gShade8[0], gShade8[1], gShade8[2], gShade8[3]};
void* gShade16Tables[4] = {gShade16[0], gShade16[1], gShade16[2], gShade16[3]};

// Fixed formulas, so a failing input replays with the same colours. The shade multipliers 2t+3 and
// 2t+5 are odd, so each shade table is a permutation: within one table, two different pixels never
// shade to the same value.
void FillColourTables() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  for (int i = 0; i < 768; ++i) gHarnessPalette[i] = static_cast<u8>(i * 37 + 11);
  for (int i = 0; i < 32768; ++i) gHarnessRgbToIndex[i] = static_cast<u8>((i * 2654435761u) >> 24);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 256; ++i) gShade8[t][i] = static_cast<u8>(i * (2 * t + 3) + t);
    for (int i = 0; i < 65536; ++i) gShade16[t][i] = static_cast<u16>(i * (2 * t + 5) + 7 * t);
  }
}

}  // namespace

// Boxes that do not meet give an inverted result, which FuzzBoxEmpty reports as empty: columns
// 0..3 and 5..9 give left 5, right 3.
FuzzBox IntersectFuzzBoxes(const FuzzBox& a, const FuzzBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool FuzzBoxEmpty(const FuzzBox& b) { return b.right < b.left || b.bottom < b.top; }

GuardedSurface::GuardedSurface(int width, int height, bool eightBit) {
  surface.flags = eightBit ? SURF_8BIT : 0;
  surface.kind = SURF_RAW;
  surface.width = width;
  surface.height = height;
  // PixelBytes reads the fields of surface, so they are set first. A 10 x 4 surface at 16 bits has
  // 80 pixel bytes and two guards of 2 * 10 * 2 + 32 = 72.
  size_t bytes = PixelBytes();
  // Two rows and a little more on each side: an overrun by a row lands in a guard.
  guard_ = 2 * static_cast<size_t>(width) * (eightBit ? 1 : 2) + 32;
  block_ = static_cast<u8*>(malloc(bytes + 2 * guard_));
  if (!block_) abort();
  memset(block_, kGuardByte, guard_);
  memset(block_ + guard_ + bytes, kGuardByte, guard_);
  memset(block_ + guard_, 0, bytes);
  surface.pixels = block_ + guard_;
  surface.dataSize = static_cast<u32>(bytes);
  // Poisoned last, since the fills above would themselves be reported.
  ASAN_POISON_MEMORY_REGION(block_, guard_);
  ASAN_POISON_MEMORY_REGION(block_ + guard_ + bytes, guard_);
}

GuardedSurface::~GuardedSurface() {
  // The length is worked out again from surface, so width, height and SURF_8BIT must be as they
  // were at construction.
  ASAN_UNPOISON_MEMORY_REGION(block_, PixelBytes() + 2 * guard_);
  free(block_);
}

size_t GuardedSurface::PixelBytes() const {
  return static_cast<size_t>(surface.width) * surface.height * ((surface.flags & SURF_8BIT) ? 1 : 2);
}

void GuardedSurface::Paint(u32 seed) {
  u8* p = static_cast<u8*>(surface.pixels);
  u32 v = seed | 1;
  for (size_t i = 0; i < PixelBytes(); ++i) {
    v = v * 1103515245u + 12345u;
    p[i] = static_cast<u8>(v >> 16);
  }
  Remember();
}

void GuardedSurface::Remember() {
  const u8* p = static_cast<const u8*>(surface.pixels);
  remembered_.assign(p, p + PixelBytes());
}

void GuardedSurface::Restore() { memcpy(surface.pixels, remembered_.data(), remembered_.size()); }

void GuardedSurface::CheckChangesInside(const FuzzBox& allowed) const {
  size_t bytes = PixelBytes();
  // The check has to read the guards itself, so the poison is lifted and then put back. Comparing
  // the bytes also finds writes by code built without AddressSanitizer.
  ASAN_UNPOISON_MEMORY_REGION(block_, bytes + 2 * guard_);
  for (size_t i = 0; i < guard_; ++i) FUZZ_CHECK(block_[i] == kGuardByte && block_[guard_ + bytes + i] == kGuardByte);
  ASAN_POISON_MEMORY_REGION(block_, guard_);
  ASAN_POISON_MEMORY_REGION(block_ + guard_ + bytes, guard_);
  FuzzBox changed = ChangedBox();
  if (FuzzBoxEmpty(changed)) return;
  // Every changed pixel, not only the box of them, must lie inside.
  int size = (surface.flags & SURF_8BIT) ? 1 : 2;
  const u8* now = static_cast<const u8*>(surface.pixels);
  for (i64 y = changed.top; y <= changed.bottom; ++y) {
    for (i64 x = changed.left; x <= changed.right; ++x) {
      size_t at = (static_cast<size_t>(y) * surface.width + static_cast<size_t>(x)) * size;
      if (memcmp(now + at, remembered_.data() + at, size) == 0) continue;
      FUZZ_CHECK(x >= allowed.left && x <= allowed.right && y >= allowed.top && y <= allowed.bottom);
    }
  }
}

FuzzBox GuardedSurface::ChangedBox() const {
  // Starts inverted, so the first differing pixel sets all four sides and a surface without
  // differences comes back empty.
  FuzzBox box = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  int size = (surface.flags & SURF_8BIT) ? 1 : 2;
  const u8* now = static_cast<const u8*>(surface.pixels);
  for (i64 y = 0; y < surface.height; ++y) {
    const u8* row = now + static_cast<size_t>(y) * surface.width * size;
    const u8* was = remembered_.data() + static_cast<size_t>(y) * surface.width * size;
    if (memcmp(row, was, static_cast<size_t>(surface.width) * size) == 0) continue;
    for (i64 x = 0; x < surface.width; ++x) {
      if (memcmp(row + x * size, was + x * size, size) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

bool GuardedSurface::SamePixels(const GuardedSurface& other) const {
  return PixelBytes() == other.PixelBytes() && memcmp(surface.pixels, other.surface.pixels, PixelBytes()) == 0;
}

void SetFuzzPixelSize(bool eightBit, bool shadeTables) {
  FillColourTables();
  gEightBitMode = eightBit ? 1 : 0;
  gPixelFormat = eightBit ? PIXFMT_INDEXED : PIXFMT_565;
  gPalette = gHarnessPalette;
  gRgbToIndex = gHarnessRgbToIndex;
  gShadeTables = shadeTables ? (eightBit ? gShade8Tables : gShade16Tables) : nullptr;
}

u8 FuzzParams::U8() {
  if (!left) return 0;
  --left;
  return *p++;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234. With one byte left, the high byte is 0.
u16 FuzzParams::U16() {
  u16 lo = U8();
  return static_cast<u16>(lo | (U8() << 8));
}

i32 FuzzParams::I32() {
  u32 lo = U16();
  return static_cast<i32>(lo | (static_cast<u32>(U16()) << 16));
}
