/*
 * Routes ticks, sleeping and SDL events through one table of function pointers, which the Platform
 * calls read afresh each time. SetPlatform stores the pointer without copying the table, so a
 * replacement must stay alive until another is set.
 */
#include "engine/platform.h"

namespace {

u32 SdlTicks() { return SDL_GetTicks(); }
void SdlDelay(u32 ms) { SDL_Delay(ms); }
int SdlPoll(SDL_Event* ev) { return SDL_PollEvent(ev); }
u8 SdlAppState() { return SDL_GetAppState(); }
int SdlPush(SDL_Event* ev) { return SDL_PushEvent(ev); }

const PlatformOps kSdlPlatform = {SdlTicks, SdlDelay, SdlPoll, SdlAppState, SdlPush};
const PlatformOps* gPlatform = &kSdlPlatform;

}  // namespace

void SetPlatform(const PlatformOps* ops) { gPlatform = ops ? ops : &kSdlPlatform; }
const PlatformOps* GetPlatform() { return gPlatform; }

u32 PlatformTicks() { return gPlatform->getTicks(); }
void PlatformDelay(u32 ms) { gPlatform->delay(ms); }
int PlatformPollEvent(SDL_Event* ev) { return gPlatform->pollEvent(ev); }
u8 PlatformAppState() { return gPlatform->getAppState(); }
// Falls back to SDL's own queue when the table has no pushEvent.
int PlatformPushEvent(SDL_Event* ev) { return gPlatform->pushEvent ? gPlatform->pushEvent(ev) : SdlPush(ev); }
