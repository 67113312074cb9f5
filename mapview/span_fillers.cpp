// The span fillers: one horizontal run of terrain pixels per call, the
// innermost loop of the map display (the runs are in span_runs.h).
#include "mapview/span_runs.h"

template <typename P>
void SpanFiller<P>::TexturedShadedEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block,
                                        i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  SpanRuns<P>::TexturedShadedEmpty(x0, x1, y, s0, s1, texels, block, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du,
                                  i32 dv, i32 clip) {
  SpanRuns<P>::TexturedEmpty(x0, x1, y, texels, table, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedShaded(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u,
                                   i32 v, i32 du, i32 dv, i32 clip) {
  SpanRuns<P>::TexturedShaded(x0, x1, y, s0, s1, texels, block, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::Textured(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                             i32 clip) {
  SpanRuns<P>::Textured(x0, x1, y, texels, table, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedShadedReverseEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels,
                                               const P* block, i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  SpanRuns<P>::TexturedShadedReverseEmpty(x0, x1, y, s0, s1, texels, block, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedReverseEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v,
                                         i32 du, i32 dv, i32 clip) {
  SpanRuns<P>::TexturedReverseEmpty(x0, x1, y, texels, table, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedShadedReverse(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block,
                                          i32 u, i32 v, i32 du, i32 dv, i32 clip) {
  SpanRuns<P>::TexturedShadedReverse(x0, x1, y, s0, s1, texels, block, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::TexturedReverse(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du,
                                    i32 dv, i32 clip) {
  SpanRuns<P>::TexturedReverse(x0, x1, y, texels, table, u, v, du, dv, clip);
}

template <typename P>
void SpanFiller<P>::FlatEmpty(i32 x0, i32 x1, i32 y, i32 clip) {
  SpanRuns<P>::FlatEmpty(x0, x1, y, clip);
}

template <typename P>
void SpanFiller<P>::Flat(i32 x0, i32 x1, i32 y, i32 clip) {
  SpanRuns<P>::Flat(x0, x1, y, clip);
}

template <typename P>
void SpanFiller<P>::Ramp(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip) {
  SpanRuns<P>::Ramp(x0, x1, y, s0, s1, clip);
}

template <typename P>
void SpanFiller<P>::RampEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip) {
  SpanRuns<P>::RampEmpty(x0, x1, y, s0, s1, clip);
}

template struct SpanFiller<u16>;
template struct SpanFiller<u8>;
