#include "engine/engine_state.h"

#include <sys/random.h>

#include <cstdlib>
#include <ctime>

#include "engine/idle_suspend.h"
#include "engine/platform.h"

EngineHook gIdleHook = nullptr;
i32 gIdleSuspendCount = 0;
EngineHook gPixelFormatHook = nullptr;
EngineHook gDisplayChangeHook = nullptr;
EngineHook gPaletteRefreshHook = nullptr;
void (*gFlushScreenRectHook)(i32 x, i32 y, i32 width, i32 height) = nullptr;
DisplaySettings* gDisplaySettings = nullptr;
i32 gEightBitMode = 1;
i32 gDisplayLock = 0;

// Bytes from the system's random source; a short read is topped up.
static void SystemRandomBytes(void* out, size_t size) {
  u8* bytes = static_cast<u8*>(out);
  size_t got = 0;
  while (got < size) {
    ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < size) {
    // No random source: fall back to time and address entropy rather than fail.
    u32 mix = PlatformTicks() ^ static_cast<u32>(reinterpret_cast<uintptr_t>(out)) ^ static_cast<u32>(time(nullptr));
    for (; got < size; ++got) {
      mix = mix * 1103515245u + 12345u;
      bytes[got] = static_cast<u8>(mix >> 16);
    }
  }
}

void ResetDisplaySettings() {
  if (!gDisplaySettings) {
    gDisplaySettings = static_cast<DisplaySettings*>(malloc(sizeof(DisplaySettings)));
    if (!gDisplaySettings) abort();
  }
  DisplaySettings d = {};
  d.valid = 1;
  d.flags = 1;
  d.windowX = 10;
  d.windowY = 10;
  d.windowWidth = 1024;
  d.windowHeight = 768;
  d.screenMode = SCREEN_MODE_1024;
  d.eightBit = 0;
  d.cdVolume = -1;
  d.effectsVolume = 50;
  d.pixelFormatOverride = 0;
  // The id tells installations apart in a network game, so it comes from the
  // system's random source rather than from a clock that starts alike everywhere.
  u32 seed = 0;
  SystemRandomBytes(&seed, sizeof seed);
  srand(seed);
  u32 id = 0;
  while (id == 0) SystemRandomBytes(&id, sizeof id);
  d.installationId = id;
  *gDisplaySettings = d;
}
