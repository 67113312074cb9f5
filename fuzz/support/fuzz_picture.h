// What the drawing targets share: a target surface fenced by guard bytes, a
// record of what it held before a call, and the colour state of one pixel
// size (8-bit palette indices or 16-bit 5-6-5 pixels).
//
// The guard bytes before and after the pixel block are poisoned for
// AddressSanitizer, so any read or write of them is reported where it
// happens; the rows cannot have side guards (they are `width` pixels apart),
// so writes beside the allowed box are found by comparing every pixel with
// the record (CheckChangesInside).
#pragma once

#include <cstdint>
#include <vector>

#include "fvn_types.h"
#include "surface_record.h"

// An inclusive box in 64-bit; empty when right < left or bottom < top.
struct FuzzBox {
  i64 left, top, right, bottom;
};
// No bound at all.
constexpr FuzzBox kFuzzAnywhere = {INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4};
FuzzBox IntersectFuzzBoxes(const FuzzBox& a, const FuzzBox& b);
bool FuzzBoxEmpty(const FuzzBox& b);

// A raw surface of width x height pixels with guard bytes around its pixel block.
class GuardedSurface {
 public:
  GuardedSurface(int width, int height, bool eightBit);
  ~GuardedSurface();
  GuardedSurface(const GuardedSurface&) = delete;
  GuardedSurface& operator=(const GuardedSurface&) = delete;

  // Fills the pixels with a pattern of the seed and remembers them.
  void Paint(u32 seed);
  // Remembers the pixels as they are now.
  void Remember();
  // Puts the remembered pixels back.
  void Restore();
  // Fails (FUZZ_CHECK) when a guard byte changed or a pixel outside `allowed` differs from the record.
  void CheckChangesInside(const FuzzBox& allowed) const;
  // The smallest box holding every pixel that differs from the record; empty when none does.
  FuzzBox ChangedBox() const;
  // Whether the pixels equal those of the other surface (same size and depth).
  bool SamePixels(const GuardedSurface& other) const;
  // The whole surface as a box.
  FuzzBox Whole() const { return {0, 0, surface.width - 1, surface.height - 1}; }

  Surface surface = {};

 private:
  size_t PixelBytes() const;
  u8* block_ = nullptr;
  size_t guard_ = 0;
  std::vector<u8> remembered_;
};

// Sets gEightBitMode and gPixelFormat for the pixel size, with a palette and a
// colour-to-index table of the harness's own at 8 bits, and points
// gShadeTables at four shade tables of that size (or at none).
void SetFuzzPixelSize(bool eightBit, bool shadeTables);

// A little-endian reader of draw parameters that gives 0 past the end.
struct FuzzParams {
  const u8* p;
  size_t left;
  u8 U8();
  u16 U16();
  i16 I16() { return static_cast<i16>(U16()); }
  i32 I32();
};
