/*
 * Counts engine starts against stops, so several starters can share one set of modules, and
 * provides waits that keep the idle hook and input pump running. The settings record must exist
 * before ApplyDisplaySettings, which reads through it.
 */
#include "engine/engine_core.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/input_queue.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/video.h"

i32 gEngineCount = 0;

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
  // A stop without a matching start ends here, so the count never drops below zero.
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

int ApplyDisplaySettings() {
  DisplaySettings d = *gDisplaySettings;
  gEightBitMode = d.eightBit ? 1 : 0;
  gScreenSizes[SCREEN_MODE_WINDOW][0] = d.windowWidth;
  gScreenSizes[SCREEN_MODE_WINDOW][1] = d.windowHeight;
  return InitDisplay(1);
}

void QuitSdl() { SDL_Quit(); }

// The game keeps no diagnostic log: its debug level is always 0, below the 2
// a line needs, so the calls stay in place and write nothing.
void WriteLog(const char*, i32, i32, i32, i32, i32, i32, i32, i32, i32) {}

int WaitUntil(int tick) {
  // The signed difference survives the 32-bit tick wrapping: now 0xFFFFFFF0 and target 0x10 give
  // -32, so the wait goes on.
  while (static_cast<i32>(PlatformTicks() - static_cast<u32>(tick)) < 0) {
    if (gIdleHook) gIdleHook();
    PumpInput();
  }
  return static_cast<int>(PlatformTicks());
}

void WaitFor(int ms) { WaitUntil(static_cast<int>(PlatformTicks() + static_cast<u32>(ms))); }
