/*
 * Holds the drawing state shared by the primitives and manages the memory of surfaces. InitSurface
 * allocates a pixel block sized by the surface's depth, FreeSurfacePixels releases it, and
 * CopyScreen and DeleteSurface pair up for heap-allocated records.
 */
#include "engine/surface.h"

#include <cstdlib>
#include <cstring>

Surface gScreen = {};
// Starts inverted, so the first box passed to GrowChangedArea replaces all four edges.
ChangedArea gChangedArea = {10000, 10000, -1, -1};
i32 gMeasureOnly = 0;
i32 gClipToChangedArea = 0;
i32 gAnimationPass = 0;
u8 gBlackIndex = 0;
Surface* gDissolveBefore = nullptr;
Surface* gDissolveAfter = nullptr;

// The record is overwritten without freeing its old block, so release any owned pixels first.
void* InitSurface(Surface* s, int kind, int width, int height, int eightBit) {
  *s = Surface{};
  s->kind = kind;
  s->width = width;
  s->height = height;
  if (eightBit & 1) s->flags = SURF_8BIT;
  // A width or height of 0 or less gives dataSize 0, yet a one-byte block is still allocated so
  // that the pointer is not null.
  size_t count = (width > 0 && height > 0) ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  size_t bytes = count * static_cast<size_t>(SurfacePixelBytes(s));
  // Cleared: the map's fills under a decoration keep the pixels that are not
  // 0, so a new surface must not hold whatever the allocator left there.
  s->pixels = calloc(bytes ? bytes : 1, 1);
  if (!s->pixels) abort();
  s->dataSize = static_cast<u32>(bytes);
  return s->pixels;
}

void FreeSurfacePixels(Surface* s) {
  free(s->pixels);
  s->pixels = nullptr;
  s->dataSize = 0;
}

Surface* CopyScreen() {
  if (!gScreen.pixels || gScreen.width <= 0 || gScreen.height <= 0) return nullptr;
  Surface* copy = new Surface{};
  InitSurface(copy, SURF_RAW, gScreen.width, gScreen.height, (gScreen.flags & SURF_8BIT) ? 1 : 0);
  size_t bytes = static_cast<size_t>(gScreen.width) * static_cast<size_t>(gScreen.height) *
                 static_cast<size_t>(SurfacePixelBytes(&gScreen));
  memcpy(copy->pixels, gScreen.pixels, bytes);
  return copy;
}

void DeleteSurface(Surface* s) {
  if (!s) return;
  FreeSurfacePixels(s);
  delete s;
}

void GrowChangedArea(int left, int top, int right, int bottom) {
  if (left < gChangedArea.left) gChangedArea.left = left;
  if (top < gChangedArea.top) gChangedArea.top = top;
  if (right > gChangedArea.right) gChangedArea.right = right;
  if (bottom > gChangedArea.bottom) gChangedArea.bottom = bottom;
}
