// The platform layer: time, sleeping and the media library's event source.
//
// Everything in the game that reads the millisecond tick counter, sleeps, or
// takes events from the media library goes through these calls, so that tests
// can replace them with a fake clock and a scripted event source
// (SetPlatform). The default forwards to SDL.
#pragma once

#include <SDL.h>

#include "fvn_types.h"

struct PlatformOps {
  u32 (*getTicks)();               // milliseconds since the media library started
  void (*delay)(u32 ms);           // sleep
  int (*pollEvent)(SDL_Event* ev); // 1 and the next pending event, else 0
  u8 (*getAppState)();             // SDL_APPACTIVE and friends
  int (*pushEvent)(SDL_Event* ev); // puts an event at the end of the queue; 0 on success (null: the media library's)
};

// Replaces the platform; null restores the media library's own.
void SetPlatform(const PlatformOps* ops);
// The platform in use (never null).
const PlatformOps* GetPlatform();

// Each forwards to the platform in use, with its answer (see PlatformOps).
u32 PlatformTicks();
void PlatformDelay(u32 ms);
int PlatformPollEvent(SDL_Event* ev);
u8 PlatformAppState();
int PlatformPushEvent(SDL_Event* ev);
