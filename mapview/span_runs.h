// The span runs behind SpanFiller (terrain_rasterizer.h), kept in a header so
// that the quad and triangle fillers call them inline: at the far zooms a
// cell's rows are a few pixels long and the call itself would cost more than
// the run. They are marked to be inlined always, since a filler that walks
// two layers at once grows past what the compiler inlines on its own.
// Texture coordinates wrap with a mask and a shift; they are stepped as
// unsigned values, which wrap the same way.
#pragma once

#include <cstring>

#include "mapview/terrain_rasterizer.h"

namespace span_runs {

template <typename P>
P* TargetRow(i32 y) {
  return static_cast<P*>(gRasterState.targetPixels) + static_cast<ptrdiff_t>(y) * gRasterState.targetWidth;
}

// Shade step over `count` pixels, truncated toward zero; 0 for a one-pixel run.
// Shades lie within 0..31 << 16, so their difference fits 32 bits.
inline i32 ShadeStep(i32 s0, i32 s1, i32 count, bool onePixel) {
  if (onePixel || count == 0) return 0;
  return static_cast<i32>(DivideShiftedTruncating(s1 - s0, 0, count));
}

// The larger of d and -(t / n) for d <= 0, else the smaller of d and
// (max - t) / n: t + n d then stays within 0..max.
inline i32 LimitStep(i32 t, i32 d, i32 n, i32 max) {
  if (d <= 0) {
    const i64 low = -DivideTruncating(t, n);
    return d > low ? d : static_cast<i32>(low);
  }
  const i64 high = DivideTruncating(static_cast<i64>(max) - t, n);
  return d < high ? d : static_cast<i32>(high);
}

// Cuts a left-to-right run to the clip rectangle; false when nothing is
// left. `skipped` is how many pixels went at the start.
inline bool ClipForward(i32* x0, i32* x1, i32 y, i32* skipped) {
  const RasterState& rs = gRasterState;
  *skipped = 0;
  if (y < rs.clipTop || y > rs.clipBottom || *x1 < rs.clipLeft || *x0 > rs.clipRight) return false;
  if (*x0 < rs.clipLeft) {
    *skipped = rs.clipLeft - *x0;
    *x0 = rs.clipLeft;
  }
  if (*x1 > rs.clipRight) *x1 = rs.clipRight;
  return true;
}

// The same for a right-to-left run (x0 >= x1).
inline bool ClipBackward(i32* x0, i32* x1, i32 y, i32* skipped) {
  const RasterState& rs = gRasterState;
  *skipped = 0;
  if (y < rs.clipTop || y > rs.clipBottom || *x0 < rs.clipLeft || *x1 > rs.clipRight) return false;
  if (*x0 > rs.clipRight) {
    *skipped = *x0 - rs.clipRight;
    *x0 = rs.clipRight;
  }
  if (*x1 < rs.clipLeft) *x1 = rs.clipLeft;
  return true;
}

// The texture walk of one run: coordinates, shade and the texel lookup.
template <typename P, bool kShaded>
struct TextureWalk {
  const u8* texels;
  const P* table;  // one row, or the 32 shade rows
  u32 u, v, du, dv, mask;
  u32 s, ds;  // shades stay within 0..31 << 16 over a run: an unsigned index
  i32 rowShift;

  void Skip(i32 k) {
    u += static_cast<u32>(k) * du;
    v += static_cast<u32>(k) * dv;
    s += static_cast<u32>(k) * ds;
  }
  void Step() {
    u += du;
    v += dv;
    if (kShaded) s += ds;
  }
  P Colour() const {
    const u8 texel = texels[((u & mask) >> 16) + ((v & mask) >> rowShift)];
    if (kShaded) return table[(s >> 16) * 256 + texel];
    return table[texel];
  }
};

template <typename P, bool kShaded>
TextureWalk<P, kShaded> StartWalk(const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv, i32 s0, i32 ds) {
  const RasterState& rs = gRasterState;
  return {texels, table, static_cast<u32>(u), static_cast<u32>(v), static_cast<u32>(du), static_cast<u32>(dv),
          static_cast<u32>(rs.texMask), static_cast<u32>(s0), static_cast<u32>(ds), rs.texRowShift};
}

// The pixels of a textured run from x0 toward x1 (kDirection +1 or -1):
// left to right steps before sampling a pixel, right to left after. Runs are
// a few pixels long at the far zooms, where a plain loop costs less than an
// unrolled one's set-up.
template <typename P, bool kShaded, bool kEmptyOnly, int kDirection>
[[gnu::always_inline]] inline void WalkTexels(P* row, i32 x0, i32 x1, TextureWalk<P, kShaded>& walk) {
  P* pixel = row + x0;
  for (i32 count = (x1 - x0) * kDirection + 1; count > 0; --count) {
    if (kDirection > 0) walk.Step();
    if (!kEmptyOnly || *pixel == 0) *pixel = walk.Colour();
    if (kDirection < 0) walk.Step();
    pixel += kDirection;
  }
}

// Members 1 to 4: left to right. row points to row y.
template <typename P, bool kShaded, bool kEmptyOnly, bool kLimited>
[[gnu::always_inline]] inline void TexturedForward(P* row, i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels,
                                                   const P* table, i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  const RasterState& rs = gRasterState;
  if (x1 < x0) return;
  const i32 n = x1 - x0 + 1;
  const i32 ds = kShaded ? ShadeStep(s0, s1, n, x0 == x1) : 0;
  if (kLimited && rs.clampLayer) {
    du = LimitStep(u, du, n, rs.texMax);
    dv = LimitStep(v, dv, n, rs.texMax);
  }
  i32 skipped = 0;
  if (clip && !ClipForward(&x0, &x1, y, &skipped)) return;
  auto walk = StartWalk<P, kShaded>(texels, table, u, v, du, dv, s0, ds);
  walk.Skip(skipped);
  WalkTexels<P, kShaded, kEmptyOnly, 1>(row, x0, x1, walk);
}

// Members 5 to 8: right to left.
template <typename P, bool kShaded, bool kEmptyOnly>
[[gnu::always_inline]] inline void TexturedBackward(P* row, i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels,
                                                    const P* table, i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  if (x1 > x0) return;
  const i32 ds = kShaded ? ShadeStep(s0, s1, x0 - x1, x0 == x1) : 0;
  i32 skipped = 0;
  if (clip && !ClipBackward(&x0, &x1, y, &skipped)) return;
  auto walk = StartWalk<P, kShaded>(texels, table, u, v, du, dv, s0, ds);
  walk.Skip(skipped);
  WalkTexels<P, kShaded, kEmptyOnly, -1>(row, x0, x1, walk);
}

// The flat and ramp runs take the pointer to row y, which the fillers step
// from row to row.
template <typename P, bool kEmptyOnly>
[[gnu::always_inline]] inline void FlatRun(P* row, i32 x0, i32 x1, i32 y, P colour, i32 clip) {
  if (x1 < x0) return;
  i32 skipped = 0;
  if (clip && !ClipForward(&x0, &x1, y, &skipped)) return;
  if (kEmptyOnly) {
    for (i32 x = x0; x <= x1; ++x) {
      if (row[x] == 0) row[x] = colour;
    }
    return;
  }
  if (sizeof(P) == 1) {
    memset(row + x0, colour, static_cast<size_t>(x1 - x0 + 1));
    return;
  }
  i32 x = x0;
  for (; x + 3 <= x1; x += 4) {
    row[x] = colour;
    row[x + 1] = colour;
    row[x + 2] = colour;
    row[x + 3] = colour;
  }
  for (; x <= x1; ++x) row[x] = colour;
}

template <typename P, bool kEmptyOnly>
[[gnu::always_inline]] inline void RampRun(P* row, i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip) {
  if (x1 < x0) return;
  const i32 ds = ShadeStep(s0, s1, x1 - x0 + 1, x0 == x1);
  i32 skipped = 0;
  if (clip && !ClipForward(&x0, &x1, y, &skipped)) return;
  const P* ramp = static_cast<const P*>(gRasterState.colourRamp);
  // Shades stay within 0..31 << 16 over the run, so the index is taken
  // unsigned (no sign extension per pixel). A plain loop, as for the
  // textured runs.
  u32 s = static_cast<u32>(s0 + skipped * ds);
  P* pixel = row + x0;
  P* const end = pixel + (x1 - x0) + 1;
  for (; pixel != end; ++pixel) {
    s += static_cast<u32>(ds);
    if (!kEmptyOnly || *pixel == 0) *pixel = ramp[s >> 16];
  }
}

}  // namespace span_runs
