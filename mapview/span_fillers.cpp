// The span fillers: one horizontal run of terrain pixels per call, the
// innermost loop of the map display (the runs are in span_runs.h).
#include "mapview/span_runs.h"

// A pixel holding 0 counts as empty and any other value is kept, so whatever was painted first
// wins. The walk steps before it samples: from x0 = 10 to x1 = 13 with shades 0 to 4 << 16, the
// step is 1 << 16 and the pixels use shade rows 1, 2, 3 and 4 of block.
template <typename P>
void SpanFiller<P>::TexturedShadedEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u,
                                        i32 v, i32 du, i32 dv, i32 clip) {
  span_runs::TexturedForward<P, true, true, false>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, texels, block, u, v,
                                                   du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                                  i32 clip) {
  // Unshaded, so the two shades are passed as 0 and table is a single row indexed by the texel.
  span_runs::TexturedForward<P, false, true, false>(span_runs::TargetRow<P>(y), x0, x1, y, 0, 0, texels, table, u, v,
                                                    du, dv, clip);
}

// Overwrites what is there. While clampLayer is set, the steps are cut so that the last pixel
// stays within 0..texMax: u = 100, du = 30, four pixels and a maximum of 200 give du = 25. This
// uses the full run length, before clipping, so a clipped run keeps the same texels.
template <typename P>
void SpanFiller<P>::TexturedShaded(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u,
                                   i32 v, i32 du, i32 dv, i32 clip) {
  span_runs::TexturedForward<P, true, false, true>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, texels, block, u, v,
                                                   du, dv, clip);
}

template <typename P>
void SpanFiller<P>::Textured(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                             i32 clip) {
  span_runs::TexturedForward<P, false, false, true>(span_runs::TargetRow<P>(y), x0, x1, y, 0, 0, texels, table, u, v,
                                                    du, dv, clip);
}

// Runs from x0 down to x1 and draws nothing when x1 > x0. It samples before stepping, so x0 shows
// exactly u, v and s0, and the shade step divides by x0 - x1.
template <typename P>
void SpanFiller<P>::TexturedShadedReverseEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block,
                                               i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  span_runs::TexturedBackward<P, true, true>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, texels, block, u, v, du, dv,
                                             clip);
}

template <typename P>
void SpanFiller<P>::TexturedReverseEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du,
                                         i32 dv, i32 clip) {
  span_runs::TexturedBackward<P, false, true>(span_runs::TargetRow<P>(y), x0, x1, y, 0, 0, texels, table, u, v, du, dv,
                                              clip);
}

// Pixels clipped off at the right still advance u, v and the shade, which keeps the visible part
// in place.
template <typename P>
void SpanFiller<P>::TexturedShadedReverse(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block,
                                          i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  span_runs::TexturedBackward<P, true, false>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, texels, block, u, v, du,
                                              dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedReverse(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du,
                                    i32 dv, i32 clip) {
  span_runs::TexturedBackward<P, false, false>(span_runs::TargetRow<P>(y), x0, x1, y, 0, 0, texels, table, u, v, du, dv,
                                               clip);
}

// A clip of 0 skips every bounds test, so the caller must then keep the run inside the target.
template <typename P>
void SpanFiller<P>::FlatEmpty(i32 x0, i32 x1, i32 y, i32 clip) {
  span_runs::FlatRun<P, true>(span_runs::TargetRow<P>(y), x0, x1, y, static_cast<P>(gRasterState.flatColour), clip);
}

template <typename P>
void SpanFiller<P>::Flat(i32 x0, i32 x1, i32 y, i32 clip) {
  span_runs::FlatRun<P, false>(span_runs::TargetRow<P>(y), x0, x1, y, static_cast<P>(gRasterState.flatColour), clip);
}

// Shades 8 << 16 to 16 << 16 over four pixels write ramp entries 10, 12, 14 and 16.
template <typename P>
void SpanFiller<P>::Ramp(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip) {
  span_runs::RampRun<P, false>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, clip);
}

template <typename P>
void SpanFiller<P>::RampEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip) {
  span_runs::RampRun<P, true>(span_runs::TargetRow<P>(y), x0, x1, y, s0, s1, clip);
}

// The members are defined in this source file, so another pixel type needs its own instantiation
// here to link.
template struct SpanFiller<u16>;
template struct SpanFiller<u8>;
