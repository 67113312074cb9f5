// The start-up picture, shown between the intro movie and the setup screen.
#include <SDL.h>

#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/tarn/tarn.h"

void ShowSplash() {
  u32 start = PlatformTicks();
  char path[4096];
  tarn_finddatafile("splash.bmp", path, sizeof path);
  SDL_Surface* screen = SDL_GetVideoSurface();
  if (!screen || !tarn_showbmp(path, screen)) return;
  for (;;) {
    SDL_Event ev;
    while (PlatformPollEvent(&ev)) {
      if (ev.type == SDL_KEYDOWN || ev.type == SDL_MOUSEBUTTONDOWN) return;
    }
    if (PlatformTicks() - start >= 5000) return;
    PlatformDelay(10);
  }
}
