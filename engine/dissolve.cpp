// The random dissolve between two snapshots of the drawing surface.
#include <cstring>

#include "engine/engine_core.h"
#include "engine/platform.h"
#include "engine/surface.h"

void CaptureScreenBefore() {
  DeleteSurface(gDissolveBefore);
  gDissolveBefore = CopyScreen();
}

void CaptureScreenAfter() {
  DeleteSurface(gDissolveAfter);
  gDissolveAfter = CopyScreen();
}

static void FreeSnapshots() {
  DeleteSurface(gDissolveBefore);
  DeleteSurface(gDissolveAfter);
  gDissolveBefore = nullptr;
  gDissolveAfter = nullptr;
}

// Whether a snapshot still matches the drawing surface (a mode change in between makes it stale).
static bool MatchesScreen(const Surface* s) {
  return s && gScreen.pixels && s->width == gScreen.width && s->height == gScreen.height &&
         SurfacePixelBytes(s) == SurfacePixelBytes(&gScreen);
}

void DissolveScreen(int durationMs) {
  const Surface* before = gDissolveBefore;
  const Surface* after = gDissolveAfter;
  int left, top, right, bottom;
  if (!MatchesScreen(before) || !MatchesScreen(after) ||
      !FindChangedArea(before, after, &left, &top, &right, &bottom)) {
    FreeSnapshots();
    return;
  }
  int width = right - left + 1, height = bottom - top + 1;
  CopyRect(before, &gScreen, left, top, left, top, width, height);
  int bytes = SurfacePixelBytes(&gScreen);
  int tick = static_cast<int>(PlatformTicks());
  u32 seed = static_cast<u32>(13 * left + top);
  // Every step restarts from the same seed, so each pixel changes in exactly one step.
  for (int step = 0; step < 16; ++step) {
    u32 s = seed;
    for (int y = top; y <= bottom; ++y) {
      size_t row = static_cast<size_t>(y) * gScreen.width;
      for (int x = left; x <= right; ++x) {
        s = s * 1103515245u + 12345u;
        if (((static_cast<i32>(s) >> 16) + step) % 16 != 0) continue;
        size_t at = (row + x) * bytes;
        memcpy(static_cast<u8*>(gScreen.pixels) + at, static_cast<const u8*>(after->pixels) + at, bytes);
      }
    }
    tick = WaitUntil(tick + durationMs / 16);
    if (gFlushScreenRectHook) gFlushScreenRectHook(left, top, width, height);
  }
  FreeSnapshots();
}
