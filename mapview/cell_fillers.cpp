// The quad and triangle fillers: scan-convert the shape the cell set-up left
// in gRasterState, one span per row. Edges are walked in 16.16 with one
// division per interpolant per edge segment; the walk is done in unsigned
// arithmetic so that a malformed shape wraps instead of overflowing (such a
// shape is always clipped per span).
#include <algorithm>

#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "mapview/span_runs.h"
#include "mapview/terrain_rasterizer.h"
#include "surface_record.h"

namespace {

enum FillKind { KIND_FLAT, KIND_TEXTURED, KIND_RAMP, KIND_TEXTURED_SHADED };

constexpr bool IsTextured(int kind) { return kind == KIND_TEXTURED || kind == KIND_TEXTURED_SHADED; }
constexpr bool IsShaded(int kind) { return kind == KIND_RAMP || kind == KIND_TEXTURED_SHADED; }

constexpr i32 kShadeMax = (RASTER_SHADE_LEVELS << 16) - 1;

i32 ClampShadeValue(i32 s) { return std::clamp(s, 0, kShadeMax); }
// Corner shades are nearly always within range: one unsigned test then.
i32 ClampCornerShade(i32 s) {
  return static_cast<u32>(s) < RASTER_SHADE_LEVELS ? s : std::clamp(s, 0, RASTER_SHADE_LEVELS - 1);
}

// What a layer draws with: the texels and the colour table (one row, or the
// 32 shade rows for the shaded kinds).
template <typename P>
struct LayerInputs {
  const u8* texels = nullptr;
  const P* table = nullptr;
  P flat = 0;  // the flat kind's colour
};

// The texture and colour table of the layer; false when any is missing or
// does not fit the walk (frame level, table depth, fewer than 32 shade rows).
template <typename P, int K>
bool GetLayerInputs(i32 shade0, LayerInputs<P>* in) {
  RasterState& rs = gRasterState;
  if (K == KIND_FLAT || K == KIND_RAMP) {
    if (!rs.colourRamp) return false;
    in->table = static_cast<const P*>(rs.colourRamp);
    return true;
  }
  const bool handed = rs.textureFrame && rs.textureFrameEntry == rs.textureEntry && rs.textureFrameShift == rs.shift;
  const Surface* frame = handed ? rs.textureFrame : GetTerrainTextureFrame(rs.textureEntry, rs.shift);
  rs.textureFrame = nullptr;
  rs.textureFrameEntry = nullptr;
  if (!frame) return false;
  const i32 level = frame->zoom;
  const i32 max = 0x3FFFFF >> level;
  if (rs.texLevel != level || rs.texMax != max || rs.texMask != (max & ~0xFFFF) || rs.texRowShift != 10 + level) {
    return false;
  }
  PaletteSet* set = rs.textureEntry->paletteSet;
  if (!set) return false;
  const void* table = set->GetTable(K == KIND_TEXTURED ? shade0 : 0);
  if (!table || set->GetTablePixelBytes() != static_cast<int>(sizeof(P))) return false;
  if (K == KIND_TEXTURED_SHADED && set->slotMap[0] + RASTER_SHADE_LEVELS > set->tableCount) return false;
  in->texels = static_cast<const u8*>(frame->pixels);
  in->table = static_cast<const P*>(table);
  return true;
}

// One edge: x, and per kind u, v (the span's start edge) and the shade.
struct Edge {
  u32 x = 0, dx = 0;
  u32 u = 0, du = 0, v = 0, dv = 0;
  u32 s = 0, ds = 0;

  // Starts at corner a toward corner b over `rows` rows (no steps when 0).
  void Start(const i32* cx, const i32* cu, const i32* cv, const i32* cs, int a, int b, i32 rows, i32 xOffset,
             bool texels, bool shaded) {
    x = (static_cast<u32>(cx[a]) << 16) + static_cast<u32>(xOffset);
    dx = rows ? Step(cx[b] - cx[a], rows) : 0;
    if (texels) {
      u = (static_cast<u32>(cu[a]) << 16) + TEXEL_BIAS;
      v = (static_cast<u32>(cv[a]) << 16) + TEXEL_BIAS;
      du = rows ? Step(cu[b] - cu[a], rows) : 0;
      dv = rows ? Step(cv[b] - cv[a], rows) : 0;
    }
    if (shaded) {
      s = static_cast<u32>(cs[a]) << 16;
      ds = rows ? Step(cs[b] - cs[a], rows) : 0;
    }
  }
  void Advance(bool texels, bool shaded) {
    x += dx;
    if (texels) u += du, v += dv;
    if (shaded) s += ds;
  }
  static u32 Step(i32 difference, i32 rows) {
    return static_cast<u32>(static_cast<i32>(DivideShiftedTruncating(difference, 16, rows)));
  }
  i32 X() const { return static_cast<i32>(x) >> 16; }
  // Shades stay within range on a well-formed shape; the clamp is for the
  // others, so the common case is one test.
  i32 S() const {
    return s <= static_cast<u32>(kShadeMax) ? static_cast<i32>(s) : ClampShadeValue(static_cast<i32>(s));
  }
};

// The corners of the shape with their shades kept within 0..31.
template <int N>
struct Corners {
  i32 x[N], y[N], u[N], v[N], s[N];
};
// The texel corners only for the textured kinds (the others never read them).
template <int N, bool kTexels, typename Source>
Corners<N> CopyCorners(const Source& from) {
  Corners<N> c;
  for (int k = 0; k < N; ++k) {
    c.x[k] = from.x[k];
    c.y[k] = from.y[k];
    if (kTexels) {
      c.u[k] = from.u[k];
      c.v[k] = from.v[k];
    }
    c.s[k] = ClampCornerShade(from.shade[k]);
  }
  return c;
}

// One row of a shape: the span of its kind, direction and write mode. row
// points to row y (the fillers step it). The runs are called directly, so
// that they are inlined into the row loop.
template <typename P, int K, bool kEmpty>
void DrawRowRuns(const LayerInputs<P>& in, P* row, i32 xa, i32 xb, i32 y, const Edge& a, const Edge& b, bool reverse,
                 i32 clip) {
  const RasterState& rs = gRasterState;
  const i32 u = static_cast<i32>(a.u), v = static_cast<i32>(a.v);
  if (K == KIND_FLAT) {
    span_runs::FlatRun<P, kEmpty>(row, xa, xb, y, in.flat, clip);
  } else if (K == KIND_RAMP) {
    const i32 sa = a.S(), sb = b.S();
    if (sa == sb) {
      span_runs::FlatRun<P, kEmpty>(row, xa, xb, y, in.table[sa >> 16], clip);
    } else {
      span_runs::RampRun<P, kEmpty>(row, xa, xb, y, sa, sb, clip);
    }
  } else if (K == KIND_TEXTURED || a.S() == b.S()) {
    const P* table = K == KIND_TEXTURED ? in.table : in.table + (a.S() >> 16) * 256;
    if (reverse) {
      span_runs::TexturedBackward<P, false, kEmpty>(row, xa, xb, y, 0, 0, in.texels, table, u, v, rs.duDx, rs.dvDx,
                                                    clip);
    } else {
      span_runs::TexturedForward<P, false, kEmpty, !kEmpty>(row, xa, xb, y, 0, 0, in.texels, table, u, v, rs.duDx,
                                                            rs.dvDx, clip);
    }
  } else if (reverse) {
    span_runs::TexturedBackward<P, true, kEmpty>(row, xa, xb, y, a.S(), b.S(), in.texels, in.table, u, v, rs.duDx,
                                                 rs.dvDx, clip);
  } else {
    span_runs::TexturedForward<P, true, kEmpty, !kEmpty>(row, xa, xb, y, a.S(), b.S(), in.texels, in.table, u, v,
                                                         rs.duDx, rs.dvDx, clip);
  }
}

template <typename P, int K>
void DrawRow(const LayerInputs<P>& in, P* row, i32 xa, i32 xb, i32 y, const Edge& a, const Edge& b, bool reverse,
             i32 clip) {
  gRasterState.writeOnlyEmpty ? DrawRowRuns<P, K, true>(in, row, xa, xb, y, a, b, reverse, clip)
                              : DrawRowRuns<P, K, false>(in, row, xa, xb, y, a, b, reverse, clip);
}

// The quad's clip flag, or -1 when it lies outside the clip rectangle. A
// quad whose corners are not in diamond order is clipped per span, since
// its edges may then leave the corners' box.
i32 QuadClip(const Corners<4>& c) {
  const RasterState& rs = gRasterState;
  i32 clip = rs.clipCell;
  if (!rs.clipIsWholeView) {
    // A run may start one pixel left of the left corner.
    if (c.x[1] < rs.clipLeft || c.x[3] - 1 > rs.clipRight || c.y[2] < rs.clipTop || c.y[0] > rs.clipBottom) return -1;
    if (!clip && (c.x[3] < rs.clipLeft || c.x[1] > rs.clipRight || c.y[0] < rs.clipTop || c.y[2] > rs.clipBottom)) {
      clip = 1;
    }
  }
  const bool ordered = c.y[0] <= c.y[1] && c.y[0] <= c.y[3] && c.y[1] <= c.y[2] && c.y[3] <= c.y[2] &&
                       c.x[3] <= c.x[0] && c.x[0] <= c.x[1] && c.x[3] <= c.x[2] && c.x[2] <= c.x[1];
  if (!ordered) clip = 1;
  return clip;
}

// The same for a triangle. Spans of a colour-filled second half start one
// pixel left of the left corner, so a corner on the left clip edge clips too.
i32 TriangleClip(const Corners<3>& c, bool secondHalf) {
  const RasterState& rs = gRasterState;
  i32 clip = rs.clipCell;
  if (!rs.clipIsWholeView) {
    if ((c.x[1] < rs.clipLeft && c.x[2] < rs.clipLeft) || (c.x[1] - 1 > rs.clipRight && c.x[2] - 1 > rs.clipRight) ||
        (c.y[1] < rs.clipTop && c.y[2] < rs.clipTop) ||
        (c.y[0] > rs.clipBottom && c.y[1] > rs.clipBottom && c.y[2] > rs.clipBottom)) {
      return -1;
    }
    for (int k = 1; k < 3 && !clip; ++k) {
      if (c.x[k] < rs.clipLeft || c.x[k] > rs.clipRight || c.y[k] > rs.clipBottom) clip = 1;
    }
    for (int k = 0; k < 3 && !clip; ++k) {
      if (c.y[k] < rs.clipTop) clip = 1;
    }
  }
  if (c.x[1] <= rs.clipLeft || c.x[2] <= rs.clipLeft) clip = 1;
  const int diagonal = secondHalf ? 1 : 2;
  const int side = secondHalf ? 2 : 1;
  const bool sideOk = secondHalf ? c.x[side] <= c.x[0] : c.x[side] >= c.x[0];
  if (c.x[diagonal] != c.x[0] || c.y[diagonal] < c.y[0] || !sideOk) clip = 1;
  return clip;
}

// Flattened: the runs and the edge steps are inlined into the row loop.
template <typename P, int K>
[[gnu::flatten]] void FillQuad() {
  RasterState& rs = gRasterState;
  const Corners<4> c = CopyCorners<4, IsTextured(K)>(rs.quad);
  const i32 clip = QuadClip(c);
  if (clip < 0) return;
  LayerInputs<P> in;
  if (!GetLayerInputs<P, K>(c.s[0], &in)) return;
  if (K == KIND_FLAT) rs.flatColour = in.flat = in.table[c.s[0]];
  constexpr bool kTexels = IsTextured(K);
  constexpr bool kShades = IsShaded(K);

  Edge left, right;
  left.Start(c.x, c.u, c.v, c.s, 0, 3, c.y[3] - c.y[0], 0, kTexels, kShades);
  right.Start(c.x, c.u, c.v, c.s, 0, 1, c.y[1] - c.y[0], -1, false, kShades);
  i32 event = std::min(c.y[1], c.y[3]);
  // Restarts the edges whose segment ends at row y, advances the others
  // (not on the first row).
  auto Event = [&](i32 y, bool firstRow) {
    if (y == c.y[3]) {
      left.Start(c.x, c.u, c.v, c.s, 3, 2, c.y[2] - y, 0, kTexels, kShades);
      event = c.y[1];
    } else if (!firstRow) {
      left.Advance(kTexels, kShades);
    }
    if (y == c.y[1]) {
      right.Start(c.x, c.u, c.v, c.s, 1, 2, c.y[2] - y, 0, false, kShades);
      event = c.y[3];
    } else if (!firstRow) {
      right.Advance(false, kShades);
    }
  };
  // The top row is drawn only when it is an event row. The row after it is
  // handled like every later one, so that an edge ending there restarts
  // instead of running past its corner.
  i32 y = c.y[0];
  P* row = span_runs::TargetRow<P>(y);
  const ptrdiff_t width = rs.targetWidth;
  if (y == event) {
    Event(y, true);
    DrawRow<P, K>(in, row, left.X(), right.X(), y, left, right, false, clip);
  }
  for (++y; y < c.y[2]; ++y) {
    row += width;
    if (y == event) {
      Event(y, false);
    } else {
      left.Advance(kTexels, kShades);
      right.Advance(false, kShades);
    }
    DrawRow<P, K>(in, row, left.X(), right.X(), y, left, right, false, clip);
  }
}

// The corners' roles in a triangle half: edge A runs top -> c -> d and
// starts the span, edge B top -> d -> c. Textured spans of a second half run
// right to left, so their edges swap.
void TriangleRoles(const Corners<3>& c, bool second, bool texels, int* top, int* ec, int* ed) {
  if (!second) {
    if (c.y[0] < c.y[1]) *top = 0, *ec = 2, *ed = 1;
    else *top = 1, *ec = 0, *ed = 2;
  } else if (texels) {
    if (c.y[0] < c.y[2]) *top = 0, *ec = 1, *ed = 2;
    else *top = 2, *ec = 0, *ed = 1;
  } else {
    if (c.y[0] < c.y[2]) *top = 0, *ec = 2, *ed = 1;
    else *top = 2, *ec = 1, *ed = 0;
  }
}

// At the event row y: restarts the edges whose segment ends there, advances
// the others (not on the first row).
template <bool kTexels, bool kShades>
[[gnu::always_inline]] inline void TriangleEvent(const Corners<3>& c, i32 y, bool firstRow, int ec, int ed,
                                                 i32 offsetA, i32 offsetB, Edge* a, Edge* b) {
  if (y == c.y[ec]) {
    a->Start(c.x, c.u, c.v, c.s, ec, ed, c.y[ed] - y, offsetA, kTexels, kShades);
  } else if (!firstRow) {
    a->Advance(kTexels, kShades);
  }
  if (y == c.y[ed]) {
    b->Start(c.x, c.u, c.v, c.s, ed, ec, c.y[ec] - y, offsetB, false, kShades);
  } else if (!firstRow) {
    b->Advance(false, kShades);
  }
}

// The edges of one layer of a triangle half and their walk down its rows.
// The layers of a half share the top row, the event row and the last row
// (the same corners); only the edges' roles differ, since textured spans
// of a second half run right to left.
template <int K>
struct TriangleEdges {
  static constexpr bool kTexels = IsTextured(K);
  static constexpr bool kShades = IsShaded(K);
  int top, ec, ed;
  i32 offsetA, offsetB;
  bool reverse;
  Edge a, b;

  void Begin(const Corners<3>& c, bool second) {
    TriangleRoles(c, second, kTexels, &top, &ec, &ed);
    offsetA = second ? -1 : 0;
    offsetB = second ? 0 : -1;
    reverse = second && kTexels;
    a.Start(c.x, c.u, c.v, c.s, top, ec, c.y[ec] - c.y[top], offsetA, kTexels, kShades);
    b.Start(c.x, c.u, c.v, c.s, top, ed, c.y[ed] - c.y[top], offsetB, false, kShades);
  }
  i32 Last(const Corners<3>& c) const { return std::max(c.y[ec], c.y[ed]) - 1; }
  i32 FirstEvent(const Corners<3>& c) const { return std::min(c.y[ec], c.y[ed]); }
  void Event(const Corners<3>& c, i32 y, bool firstRow) {
    TriangleEvent<kTexels, kShades>(c, y, firstRow, ec, ed, offsetA, offsetB, &a, &b);
  }
  void Advance() {
    a.Advance(kTexels, kShades);
    b.Advance(false, kShades);
  }
};

// The rows of a triangle half from its top row to its last: the top row is
// drawn only when it is an event row (and not past the last), each later one
// after its edges restart (at the event row) or advance.
template <typename P>
struct TriangleRows {
  i32 y, event, last;
  P* row;
  ptrdiff_t width;
  bool atEvent = false;

  TriangleRows(i32 top, i32 firstEvent, i32 lastRow)
      : y(top), event(firstEvent), last(lastRow), row(span_runs::TargetRow<P>(top)), width(gRasterState.targetWidth) {}
  // Whether the top row is the event row; the event is then used up.
  bool TopIsEvent() {
    if (y != event) return false;
    event = -9999;
    return true;
  }
  bool TopIsDrawn() const { return y <= last; }
  // Moves to the next row; false past the last.
  bool Next() {
    if (++y > last) return false;
    row += width;
    atEvent = y == event;
    if (atEvent) event = -9999;
    return true;
  }
};

// The rows of one layer of a triangle half whose clip flag and inputs are
// known. The first row is drawn only when it is an event row and not past
// the last.
template <typename P, int K>
[[gnu::always_inline]] inline void FillTriangleHalf(const Corners<3>& c, bool second, const LayerInputs<P>& in,
                                                    i32 clip) {
  RasterState& rs = gRasterState;
  TriangleEdges<K> e;
  e.Begin(c, second);
  if (e.reverse) {
    rs.duDx = static_cast<i32>(0u - static_cast<u32>(rs.duDx));
    rs.dvDx = static_cast<i32>(0u - static_cast<u32>(rs.dvDx));
  }
  TriangleRows<P> r(c.y[e.top], e.FirstEvent(c), e.Last(c));
  if (r.TopIsEvent()) {
    e.Event(c, r.y, true);
    if (r.TopIsDrawn()) DrawRow<P, K>(in, r.row, e.a.X(), e.b.X(), r.y, e.a, e.b, e.reverse, clip);
  }
  while (r.Next()) {
    if (r.atEvent) {
      e.Event(c, r.y, false);
    } else {
      e.Advance();
    }
    DrawRow<P, K>(in, r.row, e.a.X(), e.b.X(), r.y, e.a, e.b, e.reverse, clip);
  }
}

template <typename P, int K>
[[gnu::flatten]] void FillTriangle() {
  RasterState& rs = gRasterState;
  const Corners<3> c = CopyCorners<3, IsTextured(K)>(rs.triangle);
  const bool second = rs.secondHalf != 0;
  const i32 clip = TriangleClip(c, second);
  if (clip < 0) return;
  const int diagonal = second ? 1 : 2;
  if (c.x[0] == c.x[diagonal] && c.y[0] == c.y[diagonal]) return;
  LayerInputs<P> in;
  if (!GetLayerInputs<P, K>(c.s[0], &in)) return;
  if (K == KIND_FLAT) rs.flatColour = in.flat = in.table[c.s[0]];
  constexpr bool kTexels = IsTextured(K);
  constexpr bool kShades = IsShaded(K);

  int top, ec, ed;
  TriangleRoles(c, second, kTexels, &top, &ec, &ed);
  const i32 offsetA = second ? -1 : 0;
  const i32 offsetB = second ? 0 : -1;
  const bool reverse = second && kTexels;
  if (reverse) {
    rs.duDx = static_cast<i32>(0u - static_cast<u32>(rs.duDx));
    rs.dvDx = static_cast<i32>(0u - static_cast<u32>(rs.dvDx));
  }

  Edge a, b;
  a.Start(c.x, c.u, c.v, c.s, top, ec, c.y[ec] - c.y[top], offsetA, kTexels, kShades);
  b.Start(c.x, c.u, c.v, c.s, top, ed, c.y[ed] - c.y[top], offsetB, false, kShades);
  const i32 last = std::max(c.y[ec], c.y[ed]) - 1;
  i32 event = std::min(c.y[ec], c.y[ed]);
  auto Event = [&](i32 y, bool firstRow) {
    TriangleEvent<kTexels, kShades>(c, y, firstRow, ec, ed, offsetA, offsetB, &a, &b);
    event = -9999;
  };
  i32 y = c.y[top];
  P* row = span_runs::TargetRow<P>(y);
  const ptrdiff_t width = rs.targetWidth;
  if (y == event) {
    Event(y, true);
    if (y <= last) DrawRow<P, K>(in, row, a.X(), b.X(), y, a, b, reverse, clip);
  }
  for (++y; y <= last; ++y) {
    row += width;
    if (y == event) {
      Event(y, false);
    } else {
      a.Advance(kTexels, kShades);
      b.Advance(false, kShades);
    }
    DrawRow<P, K>(in, row, a.X(), b.X(), y, a, b, reverse, clip);
  }
}

// Whether a cell's halves are walked as the renderer's cells nearly always
// are: a vertical diagonal, the side corners strictly between its ends in
// height and on their own sides of it. Both halves then start at corner 0,
// draw the rows y0 + 1 .. y2 - 1 and share the diagonal's edge.
bool RegularCell(const i32 x[4], const i32 y[4]) {
  return x[2] == x[0] && x[3] <= x[0] && x[1] >= x[0] && y[0] < y[1] && y[1] < y[2] && y[0] < y[3] && y[3] < y[2];
}

// Both halves of a regular, unclipped shaded cell in one walk: per row the
// first half's run from the diagonal to the right edge, then the second
// half's from the left edge to the diagonal, as the two halves drawn in turn
// leave them.
template <typename P>
void FillRegularShadedCell(const Corners<3>& first, const Corners<3>& second, const LayerInputs<P>& in) {
  // Screen corners: first half 0, 1, 2; second half 0, 2, 3.
  const i32 y0 = first.y[0], y1 = first.y[1], y2 = first.y[2], y3 = second.y[2];
  Edge diagonal, right, left;
  diagonal.Start(first.x, first.u, first.v, first.s, 0, 2, y2 - y0, 0, false, true);
  right.Start(first.x, first.u, first.v, first.s, 0, 1, y1 - y0, -1, false, true);
  left.Start(second.x, second.u, second.v, second.s, 0, 2, y3 - y0, -1, false, true);
  P* row = span_runs::TargetRow<P>(y0);
  const ptrdiff_t width = gRasterState.targetWidth;
  for (i32 y = y0 + 1; y < y2; ++y) {
    row += width;
    diagonal.Advance(false, true);
    if (y == y1) {
      right.Start(first.x, first.u, first.v, first.s, 1, 2, y2 - y, -1, false, true);
    } else {
      right.Advance(false, true);
    }
    if (y == y3) {
      left.Start(second.x, second.u, second.v, second.s, 2, 1, y2 - y, -1, false, true);
    } else {
      left.Advance(false, true);
    }
    const i32 d = diagonal.X();
    DrawRowRuns<P, KIND_RAMP, false>(in, row, d, right.X(), y, diagonal, right, false, 0);
    DrawRowRuns<P, KIND_RAMP, false>(in, row, left.X(), d, y, left, diagonal, false, 0);
  }
}

// Both halves of a cell filled with colour (no decoration drawn over them):
// the set-up once, then one walk for a regular unclipped shaded cell, else each
// half's rows as the flat or shaded colour filler draws them. A half whose
// shades are equal is drawn in one colour, as the cell set-up would pick.
template <typename P>
[[gnu::flatten]] void FillColourCell(const i32 x[4], const i32 y[4], const i32 shade[4]) {
  RasterState& rs = gRasterState;
  // The halves share the diagonal: both are empty when its ends meet.
  if (x[0] == x[2] && y[0] == y[2]) return;
  Corners<3> first, second;
  constexpr int kFirst[3] = {0, 1, 2}, kSecond[3] = {0, 2, 3};
  for (int k = 0; k < 3; ++k) {
    first.x[k] = x[kFirst[k]];
    first.y[k] = y[kFirst[k]];
    first.s[k] = ClampCornerShade(shade[kFirst[k]]);
    second.x[k] = x[kSecond[k]];
    second.y[k] = y[kSecond[k]];
    second.s[k] = ClampCornerShade(shade[kSecond[k]]);
  }
  const i32 clipFirst = TriangleClip(first, false);
  const i32 clipSecond = TriangleClip(second, true);
  if (clipFirst < 0 && clipSecond < 0) return;
  LayerInputs<P> in;
  if (!GetLayerInputs<P, KIND_RAMP>(0, &in)) return;
  const bool oneFirst = shade[1] == shade[0] && shade[2] == shade[0];
  const bool oneSecond = shade[2] == shade[0] && shade[3] == shade[0];
  if (oneFirst || oneSecond) rs.flatColour = in.flat = in.table[first.s[0]];
  // A half of one shade is a shaded half whose rows are each of one colour.
  if (!(oneFirst && oneSecond) && clipFirst == 0 && clipSecond == 0 && !rs.writeOnlyEmpty && RegularCell(x, y)) {
    FillRegularShadedCell<P>(first, second, in);
    return;
  }
  if (clipFirst >= 0) {
    oneFirst ? FillTriangleHalf<P, KIND_FLAT>(first, false, in, clipFirst)
             : FillTriangleHalf<P, KIND_RAMP>(first, false, in, clipFirst);
  }
  if (clipSecond >= 0) {
    oneSecond ? FillTriangleHalf<P, KIND_FLAT>(second, true, in, clipSecond)
              : FillTriangleHalf<P, KIND_RAMP>(second, true, in, clipSecond);
  }
}

// A decoration (kind KD) and the colour fill under it (kind KB) in one walk
// of the half: row by row, the decoration's run and then the fill's run into
// the pixels it left 0. Each row is finished before the next is begun, so the
// pixels are those of the two layers drawn one after the other.
template <typename P, int KD, int KB>
[[gnu::flatten]] void FillDecoratedTriangle(const i32 baseShade[3]) {
  RasterState& rs = gRasterState;
  const Corners<3> cd = CopyCorners<3, true>(rs.triangle);
  Corners<3> cb = cd;
  for (int k = 0; k < 3; ++k) cb.s[k] = ClampCornerShade(baseShade[k]);
  const bool second = rs.secondHalf != 0;
  const i32 clip = TriangleClip(cd, second);
  if (clip < 0) return;
  const int diagonal = second ? 1 : 2;
  if (cd.x[0] == cd.x[diagonal] && cd.y[0] == cd.y[diagonal]) return;
  LayerInputs<P> ind, inb;
  const bool decorationOk = GetLayerInputs<P, KD>(cd.s[0], &ind);
  const bool baseOk = GetLayerInputs<P, KB>(cb.s[0], &inb);
  if (!decorationOk && !baseOk) return;
  if (KB == KIND_FLAT && baseOk) rs.flatColour = inb.flat = inb.table[cb.s[0]];

  TriangleEdges<KD> ed;
  TriangleEdges<KB> eb;
  ed.Begin(cd, second);
  eb.Begin(cb, second);
  if (decorationOk && ed.reverse) {
    rs.duDx = static_cast<i32>(0u - static_cast<u32>(rs.duDx));
    rs.dvDx = static_cast<i32>(0u - static_cast<u32>(rs.dvDx));
  }
  // Both layers' rows, one row at a time.
  auto drawRow = [&](const TriangleRows<P>& r) {
    if (decorationOk) DrawRow<P, KD>(ind, r.row, ed.a.X(), ed.b.X(), r.y, ed.a, ed.b, ed.reverse, clip);
    if (baseOk) DrawRowRuns<P, KB, true>(inb, r.row, eb.a.X(), eb.b.X(), r.y, eb.a, eb.b, false, clip);
  };
  TriangleRows<P> r(cd.y[ed.top], ed.FirstEvent(cd), ed.Last(cd));
  if (r.TopIsEvent()) {
    ed.Event(cd, r.y, true);
    eb.Event(cb, r.y, true);
    if (r.TopIsDrawn()) drawRow(r);
  }
  while (r.Next()) {
    if (r.atEvent) {
      ed.Event(cd, r.y, false);
      eb.Event(cb, r.y, false);
    } else {
      ed.Advance();
      eb.Advance();
    }
    drawRow(r);
  }
}

}  // namespace

template <typename P>
void QuadFiller<P>::FlatColour() {
  FillQuad<P, KIND_FLAT>();
}
template <typename P>
void QuadFiller<P>::Textured() {
  FillQuad<P, KIND_TEXTURED>();
}
template <typename P>
void QuadFiller<P>::ShadedColour() {
  FillQuad<P, KIND_RAMP>();
}
template <typename P>
void QuadFiller<P>::TexturedShaded() {
  FillQuad<P, KIND_TEXTURED_SHADED>();
}

template <typename P>
void TriangleFiller<P>::FlatColour() {
  FillTriangle<P, KIND_FLAT>();
}
template <typename P>
void TriangleFiller<P>::Textured() {
  FillTriangle<P, KIND_TEXTURED>();
}
template <typename P>
void TriangleFiller<P>::ShadedColour() {
  FillTriangle<P, KIND_RAMP>();
}
template <typename P>
void TriangleFiller<P>::TexturedShaded() {
  FillTriangle<P, KIND_TEXTURED_SHADED>();
}
template <typename P>
void TriangleFiller<P>::ColourCell(const i32 x[4], const i32 y[4], const i32 shade[4]) {
  FillColourCell<P>(x, y, shade);
}
template <typename P>
void TriangleFiller<P>::DecorationOverColour(const i32 baseShade[3], bool decorationOneShade, bool baseOneShade) {
  if (decorationOneShade) {
    baseOneShade ? FillDecoratedTriangle<P, KIND_TEXTURED, KIND_FLAT>(baseShade)
                 : FillDecoratedTriangle<P, KIND_TEXTURED, KIND_RAMP>(baseShade);
  } else {
    baseOneShade ? FillDecoratedTriangle<P, KIND_TEXTURED_SHADED, KIND_FLAT>(baseShade)
                 : FillDecoratedTriangle<P, KIND_TEXTURED_SHADED, KIND_RAMP>(baseShade);
  }
}

template struct QuadFiller<u16>;
template struct QuadFiller<u8>;
template struct TriangleFiller<u16>;
template struct TriangleFiller<u8>;
