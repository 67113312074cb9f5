#include "engine/engine_core.h"

#include <sys/random.h>
#include <sys/sysinfo.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/game_main.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/video.h"

EngineHook gIdleHook = nullptr;
EngineHook gPixelFormatHook = nullptr;
EngineHook gDisplayChangeHook = nullptr;

i32 gEngineCount = 0;
DisplaySettings* gDisplaySettings = nullptr;
i32 gMemorySizeMb = 0;

void EngineInit() {
  if (gEngineCount == 0) {
    if (!gDisplaySettings) ResetDisplaySettings();
    OpenDataPacks();
    LogDesktopInfo();
    ApplyDisplaySettings();
    gExitHook = EngineShutdown;
    OpenCdAudio();
    OpenSound();
  }
  ++gEngineCount;
}

void EngineShutdown() {
  if (gEngineCount <= 0) return;
  if (--gEngineCount > 0) return;
  CloseDisplay();
  CloseCdAudio();
  CloseSound();
  CloseDataPacks();
  free(gDisplaySettings);
  gDisplaySettings = nullptr;
  CloseAllFileSlots();
  QuitSdl();
}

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

int ApplyDisplaySettings() {
  DisplaySettings d = *gDisplaySettings;
  gEightBitMode = d.eightBit ? 1 : 0;
  gScreenSizes[SCREEN_MODE_WINDOW][0] = d.windowWidth;
  gScreenSizes[SCREEN_MODE_WINDOW][1] = d.windowHeight;
  return InitDisplay(1);
}

void QuitSdl() { SDL_Quit(); }

void GetMachineInfo(int* mhz, int* mb) {
  double clock = 200.0;
  if (FILE* f = fopen("/proc/cpuinfo", "r")) {
    char line[8192];
    while (fgets(line, sizeof line, f)) {
      float value;
      if (sscanf(line, "cpu MHz : %f", &value) == 1 || sscanf(line, "bogomips : %f", &value) == 1) {
        clock = value;
        break;
      }
    }
    fclose(f);
  }
  if (mhz) *mhz = (clock >= 0 && clock < 2147483647.0) ? static_cast<int>(clock) : 200;
  if (mb) *mb = GetMemorySizeMb();
}

int GetMemorySizeMb() {
  // The kernel's own total; the size of /proc/kcore says nothing on 64-bit systems.
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    u64 bytes = static_cast<u64>(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
    u64 megabytes = bytes >> 20;
    gMemorySizeMb = megabytes > 0x7fffffff ? 0x7fffffff : static_cast<i32>(megabytes);
  }
  return gMemorySizeMb;
}

int WaitUntil(int tick) {
  while (static_cast<i32>(PlatformTicks() - static_cast<u32>(tick)) < 0) {
    if (gIdleHook) gIdleHook();
    PumpInput();
  }
  return static_cast<int>(PlatformTicks());
}

void WaitFor(int ms) { WaitUntil(static_cast<int>(PlatformTicks() + static_cast<u32>(ms))); }
