// The start-up picture, shown between the intro movie and the setup screen.
// It becomes the screen's backdrop, so that it stays what the screen shows
// until a screen covers it.
#include <SDL.h>

#include <vector>

#include "engine/backdrop.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/tarn/tarn.h"

void ShowSplash() {
  u32 start = PlatformTicks();
  char path[4096];
  tarn_finddatafile("splash.bmp", path, sizeof path);
  if (!ShowBackdrop(path)) return;
  // Only key and button presses are taken; every other event (a quit request
  // above all) goes back to the queue for the main loop.
  std::vector<SDL_Event> others;
  for (bool pressed = false; !pressed && PlatformTicks() - start < 5000;) {
    SDL_Event ev;
    while (!pressed && PlatformPollEvent(&ev)) {
      pressed = ev.type == SDL_KEYDOWN || ev.type == SDL_MOUSEBUTTONDOWN;
      if (!pressed) others.push_back(ev);
    }
    if (!pressed) PlatformDelay(10);
  }
  for (SDL_Event& ev : others) PlatformPushEvent(&ev);
}
