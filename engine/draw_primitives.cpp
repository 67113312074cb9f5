// The drawing primitives for both pixel sizes. Each clips once per call, to
// its mode's boxes and to the surfaces it touches, then runs a plain inner
// loop over the remaining pixels (templated on the pixel type).
#include <algorithm>
#include <cstring>

#include "engine/image_bank.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"

namespace {

// Inclusive box in 64-bit, so no argument can overflow the clipping sums.
struct Box {
  // Both edges belong to the box, so a one-pixel box has left == right, and right < left means it
  // holds nothing.
  i64 left, top, right, bottom;
  bool Empty() const { return right < left || bottom < top; }
  // Edge pixels count as inside here, while ContainsStrictly leaves them out. DrawLine picks
  // between the two depending on whether a second pixel may be drawn beside the line.
  bool Contains(i64 x, i64 y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool ContainsStrictly(i64 x, i64 y) const { return x > left && x < right && y > top && y < bottom; }
};

// Boxes that do not overlap give right < left or bottom < top. Further intersections only raise
// left/top and lower right/bottom, so an empty result stays empty and callers may chain cuts and
// test Empty once at the end.
Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The far edge is start + size - 1: x = 10 with width 5 covers 10..14. A zero or negative size
// comes out as an empty box, which needs no special case later.
Box RectBox(i64 x, i64 y, i64 width, i64 height) { return {x, y, x + width - 1, y + height - 1}; }

Box ChangedBox() { return {gChangedArea.left, gChangedArea.top, gChangedArea.right, gChangedArea.bottom}; }

bool Usable(const Surface* s) { return s && s->pixels && s->width > 0 && s->height > 0; }

Box SurfaceBox(const Surface* s) { return {0, 0, static_cast<i64>(s->width) - 1, static_cast<i64>(s->height) - 1}; }

// Rows are s->width pixels apart with no padding. Nothing is checked: the caller must have clipped
// x and y, and P must have the size SurfacePixelBytes reports, or the address is wrong.
template <typename P>
P* PixelAt(const Surface* s, i64 x, i64 y) {
  return static_cast<P*>(s->pixels) + y * s->width + x;
}

// The clip box of FillRect and DrawLine from the modes and the argument box;
// false when neither applies (FillRect then clips to the surface, DrawLine not at all).
bool ModeClipBox(int clipOn, int clipX, int clipY, int clipWidth, int clipHeight, Box* out) {
  Box argument = RectBox(clipX, clipY, clipWidth, clipHeight);
  // The changed area always applies while its mode is on; the caller's box can only narrow it
  // further. The result may be empty, which still returns true and so clips everything away.
  if (gClipToChangedArea) {
    *out = clipOn ? Intersect(argument, ChangedBox()) : ChangedBox();
    return true;
  }
  if (clipOn) {
    *out = argument;
    return true;
  }
  return false;
}

// The box, cut to the changed area when that mode is on, and to the surface.
Box ClipForModes(const Surface* s, Box box) {
  // With the mode off only the surface bounds apply. The result always lies inside the surface, so
  // callers may address its pixels directly once they have ruled out an empty box.
  if (gClipToChangedArea) box = Intersect(box, ChangedBox());
  return Intersect(box, SurfaceBox(s));
}

// A copy of width x height pixels from source (sx, sy) to target (tx, ty), cut
// so that both rectangles lie inside their surfaces and the target one inside `limit`.
struct CopyArea {
  i64 sx, sy, tx, ty, width, height;
};

// Cuts on the target side, moves that cut to the source, cuts again, then carries the total back
// to the target. Copying 10 columns from sx = 0 to tx = -3 leaves target columns 0..6, which are
// source columns 3..9, so the result is sx = 3, tx = 0, width = 7. On false the area is left as it
// was.
bool ClipCopy(const Surface* source, const Surface* target, const Box& limit, CopyArea* a) {
  Box t = Intersect(RectBox(a->tx, a->ty, a->width, a->height), limit);
  t = Intersect(t, SurfaceBox(target));
  // The same cut expressed in source coordinates, then the source surface's own bounds.
  Box s = {t.left - a->tx + a->sx, t.top - a->ty + a->sy, t.right - a->tx + a->sx, t.bottom - a->ty + a->sy};
  s = Intersect(s, SurfaceBox(source));
  if (s.Empty()) return false;
  // The target moves by as much as the source corner moved. This must come before sx and sy are
  // overwritten, because it needs their old values.
  a->tx += s.left - a->sx;
  a->ty += s.top - a->sy;
  a->sx = s.left;
  a->sy = s.top;
  a->width = s.right - s.left + 1;
  a->height = s.bottom - s.top + 1;
  return true;
}

// A quarter of the 64-bit range is beyond any int coordinate, yet leaves room for ClipCopy to add
// and subtract offsets without overflow.
const Box kUnlimited = {INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4};

// Fills the top row pixel by pixel and copies it to the rows below. The box must be non-empty and
// inside the surface, since the first row is written before any test.
template <typename P>
void FillBox(Surface* s, const Box& b, P value) {
  i64 width = b.right - b.left + 1;
  P* first = PixelAt<P>(s, b.left, b.top);
  std::fill(first, first + width, value);
  for (i64 y = b.top + 1; y <= b.bottom; ++y) memcpy(PixelAt<P>(s, b.left, y), first, width * sizeof(P));
}

}  // namespace

// Clips to the two surfaces only and ignores the changed area and the pass modes. A bad surface,
// an empty size or differing pixel sizes make it do nothing, as no pixel conversion is done.
void CopyRect(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
              int width, int height) {
  if (!Usable(source) || !Usable(target) || width <= 0 || height <= 0) return;
  if (SurfacePixelBytes(source) != SurfacePixelBytes(target)) return;
  CopyArea a = {sourceX, sourceY, targetX, targetY, width, height};
  if (!ClipCopy(source, target, kUnlimited, &a)) return;
  int bytes = SurfacePixelBytes(target);
  // Within one surface a copy downwards takes the rows bottom up, so that none is overwritten before it is read.
  const bool bottomUp = source == target && a.ty > a.sy;
  for (i64 n = 0; n < a.height; ++n) {
    const i64 row = bottomUp ? a.height - 1 - n : n;
    const u8* from = static_cast<const u8*>(source->pixels) + ((a.sy + row) * source->width + a.sx) * bytes;
    u8* to = static_cast<u8*>(target->pixels) + ((a.ty + row) * target->width + a.tx) * bytes;
    // Source and target may overlap within a row when a surface is copied sideways onto itself,
    // which memcpy does not allow.
    memmove(to, from, a.width * bytes);
  }
}

// Clips to the surface in every case and to the mode box when there is one. The value is a ready
// pixel, cut to its low 8 or 16 bits to suit the surface.
void FillRect(Surface* s, int x, int y, int width, int height, u32 value, int clipOn, int clipX, int clipY,
              int clipWidth, int clipHeight) {
  if (gAnimationPass || !Usable(s)) return;
  Box clip = SurfaceBox(s);
  Box modeClip;
  if (ModeClipBox(clipOn, clipX, clipY, clipWidth, clipHeight, &modeClip)) clip = Intersect(clip, modeClip);
  Box b = Intersect(RectBox(x, y, width, height), clip);
  if (width <= 0 || height <= 0 || b.Empty()) return;
  if (SurfacePixelBytes(s) == 1) {
    FillBox<u8>(s, b, static_cast<u8>(value));
  } else {
    FillBox<u16>(s, b, static_cast<u16>(value));
  }
}

// Builds the frame from four FillRect calls, so clipping and the animation-pass test happen there.
// The bars lie inside the rectangle: with width 10 and thickness 2 the right bar covers columns x
// + 8 and x + 9. The corners are filled twice with the same value.
void DrawRectFrame(Surface* s, int x, int y, int width, int height, int thickness, u32 value, int clipOn,
                   int clipX, int clipY, int clipWidth, int clipHeight) {
  value &= 0xFFFF;
  FillRect(s, x, y, width, thickness, value, clipOn, clipX, clipY, clipWidth, clipHeight);
  FillRect(s, x, y + height - thickness, width, thickness, value, clipOn, clipX, clipY, clipWidth, clipHeight);
  FillRect(s, x, y, thickness, height, value, clipOn, clipX, clipY, clipWidth, clipHeight);
  FillRect(s, x + width - thickness, y, thickness, height, value, clipOn, clipX, clipY, clipWidth, clipHeight);
}

namespace {

// Blends the colour into one pixel: weight/256 of the old pixel and the rest of the colour.
template <typename P>
void BlendPixel(P* p, int oldWeight, const int colour[3]) {
  int old[3];
  PixelToRgb(*p, &old[0], &old[1], &old[2]);
  int mixed[3];
  // The two weights add up to 256, so the result stays between the old and new component and needs
  // no clamp. Old 31 and colour 0 at weight 128 give 3968 >> 8 = 15.
  for (int i = 0; i < 3; ++i) mixed[i] = (oldWeight * old[i] + (256 - oldWeight) * colour[i]) >> 8;
  *p = static_cast<P>(RgbToPixel(mixed[0], mixed[1], mixed[2]));
}

// Steps along the longer axis in 16.16 fixed point, one pixel per step. With `test` false no pixel
// is checked against the box, so the caller must guarantee that all of them, including the
// antialiased neighbours, lie inside.
template <typename P>
void DrawLinePixels(Surface* s, i64 x0, i64 y0, i64 x1, i64 y1, P value, const Box& box, bool test,
                    bool antialias) {
  i64 dx = x1 - x0, dy = y1 - y0;
  // The number of steps is the longer extent. It is 0 for a single point, where the guards below
  // avoid dividing by zero and the loop still runs once for k = 0.
  i64 n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  // For dx = 8 and dy = 4, n is 8, stepX is 65536 and stepY is 32768; at k = 3 the row offset is
  // 98304 >> 16 = 1.
  i64 stepX = n ? dx * 65536 / n : 0;
  i64 stepY = n ? dy * 65536 / n : 0;
  // At exactly 45 degrees both steps are equal and x counts as the major axis.
  bool yMajor = (stepX < 0 ? -stepX : stepX) < (stepY < 0 ? -stepY : stepY);
  // The major coordinate moves by exactly one each step, so only the steps
  // whose major coordinate lies inside the box are visited.
  i64 first = 0, last = n;
  if (n > 0) {
    i64 start = yMajor ? y0 : x0;
    i64 lo = yMajor ? box.top : box.left, hi = yMajor ? box.bottom : box.right;
    bool forward = (yMajor ? dy : dx) > 0;
    // From x = -5 to 20 with a box of 0..9, steps 5..14 remain. Drawn the other way, from 20 to
    // -5, the distances are taken from the opposite edge and steps 11..20 remain. If first ends up
    // above last, nothing is drawn.
    first = std::max<i64>(first, forward ? lo - start : start - hi);
    last = std::min<i64>(last, forward ? hi - start : start - lo);
  }
  int colour[3] = {0, 0, 0};
  if (antialias) PixelToRgb(value, &colour[0], &colour[1], &colour[2]);
  for (i64 k = first; k <= last; ++k) {
    // The product is taken from the start for each k rather than summed up, so the loop can begin
    // at any step.
    i64 px = x0 * 65536 + k * stepX, py = y0 * 65536 + k * stepY;
    i64 x = px >> 16, y = py >> 16;
    if (!antialias) {
      if (!test || box.Contains(x, y)) *PixelAt<P>(s, x, y) = value;
      continue;
    }
    // Coverage comes from how far the minor coordinate lies from the pixel's middle, 0x8000. There
    // u = 0 and w = 255, so this pixel takes nearly all the colour; at f = 0x4000 w is 191, about
    // three quarters; at f = 0 it is 127 and the two pixels share the colour about evenly.
    i64 f = (yMajor ? px : py) & 0xFFFF;
    i64 u = f <= 32768 ? 0x8000 - f : f - 0x8000;
    int w = static_cast<int>((65535 - u) >> 8);
    if (!test || box.Contains(x, y)) BlendPixel(PixelAt<P>(s, x, y), 256 - w, colour);
    // The rest of the colour goes to the neighbour on the minor axis that the line leans towards:
    // the next pixel when the fraction is in the upper half, otherwise the previous one.
    i64 side = (f & 0x8000) ? 1 : -1;
    i64 nx = yMajor ? x + side : x, ny = yMajor ? y : y + side;
    // BlendPixel takes the weight of the old pixel, so passing w here gives the neighbour the 256
    // - w share of the colour.
    if (!test || box.Contains(nx, ny)) BlendPixel(PixelAt<P>(s, nx, ny), w, colour);
  }
}

}  // namespace

void DrawLine(Surface* s, int x0, int y0, int x1, int y1, u32 value, int clipOn, int clipX, int clipY,
              int clipWidth, int clipHeight, int antialias) {
  if (gAnimationPass || !Usable(s)) return;
  // Horizontal, vertical and single-point lines need no smoothing and take the plain path.
  bool smooth = antialias && x0 != x1 && y0 != y1;
  // The surface bounds are the starting box even when no mode clips, so the per-pixel test also
  // protects the surface's edges.
  Box box = SurfaceBox(s);
  Box modeClip;
  if (ModeClipBox(clipOn, clipX, clipY, clipWidth, clipHeight, &modeClip)) box = Intersect(box, modeClip);
  if (box.Empty()) return;
  // Both ends beyond the same side ends the call early. A slanted line that merely passes a corner
  // gets through here and is sorted out by the step range and the per-pixel test.
  if ((x0 < box.left && x1 < box.left) || (x0 > box.right && x1 > box.right) ||
      (y0 < box.top && y1 < box.top) || (y0 > box.bottom && y1 > box.bottom)) {
    return;
  }
  // Points between two inside end points are inside; an antialiased line's
  // second pixel may stand one beside, so its end points must be strictly inside.
  bool inside = smooth ? box.ContainsStrictly(x0, y0) && box.ContainsStrictly(x1, y1)
                       : box.Contains(x0, y0) && box.Contains(x1, y1);
  if (SurfacePixelBytes(s) == 1) {
    DrawLinePixels<u8>(s, x0, y0, x1, y1, static_cast<u8>(value), box, !inside, smooth);
  } else {
    DrawLinePixels<u16>(s, x0, y0, x1, y1, static_cast<u16>(value), box, !inside, smooth);
  }
}

// Replaces each pixel by the table entry its old value selects. The table's elements must have the
// surface's pixel size, and it must have an entry for each pixel value that occurs in the
// rectangle. All four bounds are inclusive.
void RemapRect(Surface* s, const void* table, int left, int top, int right, int bottom) {
  if (gAnimationPass || right < left || bottom < top) return;
  // A measuring pass only records the rectangle, uncut, and touches no pixels; it comes before the
  // surface and table tests, so neither is needed for it.
  if (gMeasureOnly) {
    GrowChangedArea(left, top, right, bottom);
    return;
  }
  if (!Usable(s) || !table) return;
  Box b = ClipForModes(s, {left, top, right, bottom});
  if (b.Empty()) return;
  for (i64 y = b.top; y <= b.bottom; ++y) {
    if (SurfacePixelBytes(s) == 1) {
      const u8* map = static_cast<const u8*>(table);
      for (u8 *p = PixelAt<u8>(s, b.left, y), *end = p + (b.right - b.left + 1); p < end; ++p) *p = map[*p];
    } else {
      const u16* map = static_cast<const u16*>(table);
      for (u16 *p = PixelAt<u16>(s, b.left, y), *end = p + (b.right - b.left + 1); p < end; ++p) *p = map[*p];
    }
  }
}

void ClearRect(Surface* s, int left, int top, int right, int bottom) {
  if (gAnimationPass || right < left || bottom < top) return;
  if (gMeasureOnly) {
    GrowChangedArea(left, top, right, bottom);
    return;
  }
  if (!Usable(s)) return;
  Box b = ClipForModes(s, {left, top, right, bottom});
  if (b.Empty()) return;
  int bytes = SurfacePixelBytes(s);
  // The fill is a byte value for memset. That works for 16-bit pixels because both bytes of 0 are
  // the same.
  int fill = bytes == 1 ? gBlackIndex : 0;
  u8* base = static_cast<u8*>(s->pixels);
  if (b.left == 0 && b.right + 1 == s->width) {
    // Whole rows lie back to back: one block fill.
    memset(base + b.top * s->width * bytes, fill, (b.bottom - b.top + 1) * s->width * bytes);
    return;
  }
  for (i64 y = b.top; y <= b.bottom; ++y) {
    memset(base + (y * s->width + b.left) * bytes, fill, (b.right - b.left + 1) * bytes);
  }
}

// Row k covers left + k * leftStep to right + k * rightStep, both ends included. Only the surface
// bounds cut it; the changed area and pass modes are not consulted.
void ClearTrapezoid(Surface* s, int left, int leftStep, int right, int rightStep, int top, int rows) {
  if (!Usable(s) || rows <= 0) return;
  int bytes = SurfacePixelBytes(s);
  i64 count = rows;
  // The left bound of the last row and the position just past its right bound; start >= end means
  // that the last row is already empty.
  i64 start = left + (count - 1) * leftStep;
  i64 end = right + 1 + (count - 1) * rightStep;
  if (start >= end) {
    // Bounds that converge by two pixels a row stop before they cross.
    count -= bytes == 1 ? (start - end + 1) / 2 + 1 : (2 * (start - end) + 1) / 4 + 1;
  }
  u8* base = static_cast<u8*>(s->pixels);
  for (i64 k = 0; k < count; ++k) {
    i64 y = top + k;
    // Rows off the surface are skipped but still counted, so the slanted sides stay in step.
    if (y < 0 || y >= s->height) continue;
    i64 from = std::max<i64>(left + k * leftStep, 0);
    i64 to = std::min<i64>(right + k * rightStep, s->width - 1);
    // Covers rows wholly beside the surface and bounds that cross at other slopes than the one
    // handled above.
    if (to < from) continue;
    memset(base + (y * s->width + from) * bytes, gBlackIndex, (to - from + 1) * bytes);
  }
}

namespace {

// Translates one 128-pixel stretch of the row through the table, then repeats it by memcpy; a
// width of 300 takes 128 + 128 + 44 pixels. The texture offsets belong to the top left corner of
// b.
template <typename P>
void TextureRows(Surface* s, const u8* texels, const P* table, i64 textureX, i64 textureY, const Box& b) {
  P period[128];
  i64 width = b.right - b.left + 1;
  for (i64 y = b.top; y <= b.bottom; ++y) {
    // Masking with 127 wraps negative offsets as well: -1 becomes 127.
    const u8* row = texels + ((textureY + y - b.top) & 127) * 128;
    for (int i = 0; i < 128; ++i) period[i] = table[row[(textureX + i) & 127]];
    P* out = PixelAt<P>(s, b.left, y);
    for (i64 done = 0; done < width; done += 128) memcpy(out + done, period, std::min<i64>(128, width - done) * sizeof(P));
  }
}

}  // namespace

void FillRectWithTexture(Surface* s, ImageEntry* entry, int textureX, int textureY, int left, int top, int right,
                         int bottom) {
  if (gAnimationPass) return;
  if (gMeasureOnly) {
    GrowChangedArea(left, top, right, bottom);
    return;
  }
  Box b = {left, top, right, bottom};
  i64 tx = textureX, ty = textureY;
  if (gClipToChangedArea) {
    Box cut = Intersect(b, ChangedBox());
    // The texture origin moves with the cut corner, so a partial redraw lines up with what is
    // already there. If left is 10 and the cut starts at 15, the first texel column moves on by 5.
    tx += cut.left - b.left;
    ty += cut.top - b.top;
    b = cut;
  }
  if (b.Empty() || !Usable(s) || !entry) return;
  // A rectangle that still reaches outside the screen or the target surface is refused whole, not
  // clipped.
  if (b.left < 0 || b.top < 0 || b.right >= gScreen.width || b.bottom >= gScreen.height) return;
  if (b.right >= s->width || b.bottom >= s->height) return;
  Surface* frame = GetImageFrame(entry, 0, 0, 0);
  // Only a raw 8-bit frame of at least 128 x 128 texels can be read as one tile.
  if (!frame || frame->kind != SURF_RAW || !(frame->flags & SURF_8BIT) || !frame->pixels || frame->width < 128 ||
      frame->height < 128 || !entry->paletteSet) {
    return;
  }
  const void* table = entry->paletteSet->GetTable(16);
  // TextureRows reads the table as elements of the surface's pixel size, so a table converted for
  // the other size must not reach it.
  if (!table || entry->paletteSet->GetTablePixelBytes() != SurfacePixelBytes(s)) return;
  const u8* texels = static_cast<const u8*>(frame->pixels);
  if (SurfacePixelBytes(s) == 1) {
    TextureRows<u8>(s, texels, static_cast<const u8*>(table), tx, ty, b);
  } else {
    TextureRows<u16>(s, texels, static_cast<const u16*>(table), tx, ty, b);
  }
}

namespace {

// Pixels equal to the key leave the target as it is; the test is on the raw pixel value, not on
// its colour components.
template <typename P>
void CopyKeyedPixels(const Surface* source, Surface* target, const CopyArea& a, P key) {
  for (i64 row = 0; row < a.height; ++row) {
    const P* from = PixelAt<P>(source, a.sx, a.sy + row);
    P* to = PixelAt<P>(target, a.tx, a.ty + row);
    for (i64 i = 0; i < a.width; ++i) {
      if (from[i] != key) to[i] = from[i];
    }
  }
}

}  // namespace

void CopyRectKeyed(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                   int width, int height) {
  if (!Usable(source) || !Usable(target) || width <= 0 || height <= 0) return;
  if (SurfacePixelBytes(source) != SurfacePixelBytes(target)) return;
  // The changed area describes the screen, so it limits only copies to gScreen; copies to another
  // surface are cut by the two surfaces' bounds alone.
  Box limit = (gClipToChangedArea && target == &gScreen) ? ChangedBox() : kUnlimited;
  CopyArea a = {sourceX, sourceY, targetX, targetY, width, height};
  if (!ClipCopy(source, target, limit, &a)) return;
  if (SurfacePixelBytes(target) == 1) {
    CopyKeyedPixels<u8>(source, target, a, static_cast<u8>(CopyKeyColour(target)));
  } else {
    CopyKeyedPixels<u16>(source, target, a, CopyKeyColour(target));
  }
}

// With 8-bit pixels the key is the index RgbToPixel gives for full white; with 16-bit pixels it is
// the fixed value with all bits set. A source meant for CopyRectKeyed must hold this value where
// it is to be transparent.
u16 CopyKeyColour(const Surface* s) {
  return SurfacePixelBytes(s) == 1 ? static_cast<u8>(RgbToPixel(31, 31, 31)) : 0xFFFF;
}

namespace {

template <typename P>
void ShiftColumns(Surface* s, const Box& b, i64 left, i64 bottom, const u8* shifts) {
  for (i64 x = b.left; x <= b.right; ++x) {
    // The table is indexed from the unclipped left edge: with left = -2 the first visible column,
    // 0, uses shifts[2].
    i64 shift = shifts[x - left];
    if (shift == 0) continue;
    // Rows top .. bottom - shift take the rows shift below them.
    i64 lastRow = std::min(bottom, b.bottom) - shift;
    // Going down the column reads each source pixel before it is overwritten. With rows 0..9 and a
    // shift of 3, rows 0..6 take rows 3..9 and rows 7..9 keep their pixels. A shift larger than
    // the column's height leaves it unchanged.
    for (i64 y = b.top; y <= lastRow; ++y) *PixelAt<P>(s, x, y) = *PixelAt<P>(s, x, y + shift);
  }
}

}  // namespace

// The table needs one byte per column of the rectangle as passed, counted from `left`. Pixels
// below the rectangle are never pulled in.
void ShiftColumnsUp(Surface* s, int left, int top, int right, int bottom, const u8* shifts) {
  if (!Usable(s) || !shifts) return;
  Box b = Intersect({left, top, right, bottom}, SurfaceBox(s));
  if (b.Empty()) return;
  if (SurfacePixelBytes(s) == 1) {
    ShiftColumns<u8>(s, b, left, bottom, shifts);
  } else {
    ShiftColumns<u16>(s, b, left, bottom, shifts);
  }
}

namespace {

// Source pixel (sx + i, sy + j) for i, j in `range` goes to (tx + i*ax + j*bx + cx, ty + i*ay + j*by + cy).
template <typename P>
void RotatePixels(const Surface* source, Surface* target, i64 sx, i64 sy, const Box& range, i64 tx, i64 ty,
                  bool clockwise, i64 width, i64 height) {
  for (i64 j = range.top; j <= range.bottom; ++j) {
    // This points at i = 0, which may lie outside the surface when the left side was clipped; only
    // offsets inside `range` are read.
    const P* from = PixelAt<P>(source, sx, sy + j);
    for (i64 i = range.left; i <= range.right; ++i) {
      // For a 3 x 2 source the target is 2 x 3. Clockwise, source pixel (0, 0) lands at (1, 0),
      // the top right; the other way it lands at (0, 2), the bottom left.
      i64 x = clockwise ? tx + height - 1 - j : tx + j;
      i64 y = clockwise ? ty + i : ty + width - 1 - i;
      *PixelAt<P>(target, x, y) = from[i];
    }
  }
}

}  // namespace

// Direction 1 turns clockwise and any other value counter-clockwise. The target rectangle is
// height wide and width high, with its top left corner at targetX, targetY.
void CopyRectRotated(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                     int width, int height, int direction) {
  if (gAnimationPass || gMeasureOnly) return;
  if (!Usable(source) || !Usable(target) || width <= 0 || height <= 0) return;
  if (SurfacePixelBytes(source) != SurfacePixelBytes(target)) return;
  i64 sx = sourceX, sy = sourceY, tx = targetX, ty = targetY, w = width, h = height;
  bool clockwise = direction == 1;
  // The (i, j) offsets that stay inside both surfaces, as one box (left/right i, top/bottom j).
  Box range = {0, 0, w - 1, h - 1};
  range = Intersect(range, {-sx, -sy, source->width - 1 - sx, source->height - 1 - sy});
  i64 tw = target->width, th = target->height;
  if (clockwise) {
    // These limits solve the mapping in RotatePixels for i and j. With tx = 95, h = 10 and a
    // target 100 wide, j starts at 5, which lands on column 99. A change to either formula must be
    // made in both places.
    range = Intersect(range, {-ty, tx + h - tw, th - 1 - ty, tx + h - 1});
  } else {
    range = Intersect(range, {ty + w - th, -tx, ty + w - 1, tw - 1 - tx});
  }
  if (range.Empty()) return;
  if (SurfacePixelBytes(target) == 1) {
    // The full w and h go along with the clipped range, because the mapping mirrors about the
    // uncut size.
    RotatePixels<u8>(source, target, sx, sy, range, tx, ty, clockwise, w, h);
  } else {
    RotatePixels<u16>(source, target, sx, sy, range, tx, ty, clockwise, w, h);
  }
}

namespace {

// Pixel 0 at every `step`-th column, rows alternating between two phases.
void ShadePattern(int left, int top, int right, int bottom, int step) {
  if (gAnimationPass || right < left || bottom < top) return;
  if (gMeasureOnly) {
    GrowChangedArea(left, top, right, bottom);
    return;
  }
  Surface* s = &gScreen;
  if (!Usable(s)) return;
  Box b = ClipForModes(s, {left, top, right, bottom});
  if (b.Empty()) return;
  // The first multiple of step at or right of the left edge, counted from the surface's column 0
  // and not from the rectangle. Neighbouring or clipped areas therefore join without a seam. For
  // left = 5 and step 4 it is 8.
  i64 even = (b.left + step - 1) / step * step;
  i64 half = step / 2;
  // The other phase lies half a step away, on the left if that is still inside. With step 4, left
  // = 5 gives 6, while left = 7 gives 10 because 6 would be outside.
  i64 odd = even - half < b.left ? even + half : even - half;
  for (i64 y = b.top; y <= b.bottom; ++y) {
    for (i64 x = (y & 1) ? odd : even; x <= b.right; x += step) {
      if (SurfacePixelBytes(s) == 1) {
        *PixelAt<u8>(s, x, y) = 0;
      } else {
        *PixelAt<u16>(s, x, y) = 0;
      }
    }
  }
}

}  // namespace

// Blackens every fourth pixel of each row.
void ShadeRectLight(int left, int top, int right, int bottom) { ShadePattern(left, top, right, bottom, 4); }

// Blackens every second pixel, which with the alternating rows makes a checkerboard.
void ShadeRectDark(int left, int top, int right, int bottom) { ShadePattern(left, top, right, bottom, 2); }

// Finds the smallest inclusive box holding all differing pixels. Returns 0, with the outputs
// untouched, when the surfaces are equal, unusable or of different size or pixel size;
// DissolveScreen then has nothing to do.
int FindChangedArea(const Surface* a, const Surface* b, int* left, int* top, int* right, int* bottom) {
  if (!Usable(a) || !Usable(b) || a->width != b->width || a->height != b->height) return 0;
  int bytes = SurfacePixelBytes(a);
  if (bytes != SurfacePixelBytes(b)) return 0;
  size_t rowBytes = static_cast<size_t>(a->width) * bytes;
  auto row = [&](const Surface* s, i64 y) { return static_cast<const u8*>(s->pixels) + y * rowBytes; };
  i64 first = 0;
  while (first < a->height && memcmp(row(a, first), row(b, first), rowBytes) == 0) ++first;
  if (first == a->height) return 0;
  // This scan needs no lower limit: row `first` is known to differ and stops it.
  i64 last = a->height - 1;
  while (memcmp(row(a, last), row(b, last), rowBytes) == 0) --last;
  // Start values outside the surface make the first differing row set both. Later rows are
  // searched only where they could widen the box: once minX is 7, only columns 0..6 are compared
  // from the left.
  i64 minX = a->width, maxX = -1;
  for (i64 y = first; y <= last; ++y) {
    const u8* p = row(a, y);
    const u8* q = row(b, y);
    for (i64 x = 0; x < minX; ++x) {
      if (memcmp(p + x * bytes, q + x * bytes, bytes) != 0) {
        minX = x;
        break;
      }
    }
    for (i64 x = a->width - 1; x > maxX; --x) {
      if (memcmp(p + x * bytes, q + x * bytes, bytes) != 0) {
        maxX = x;
        break;
      }
    }
  }
  *left = static_cast<int>(minX);
  *top = static_cast<int>(first);
  *right = static_cast<int>(maxX);
  *bottom = static_cast<int>(last);
  return 1;
}
