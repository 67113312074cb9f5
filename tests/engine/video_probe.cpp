// Opens the game's display on a real X server with the real video module:
// video_probe WINDOWED INSTALL_DIR. Draws red left, blue right and presents,
// prints one line about the display, and closes when its input ends.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/engine_core.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "graphics_fakes.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: video_probe WINDOWED INSTALL_DIR\n");
    return 2;
  }
  gfx::Reset();
  gfx::windowed = argv[1][0] == '1';
  gfx::installDir = argv[2];
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    return 1;
  }
  gDisplaySettings = static_cast<DisplaySettings*>(calloc(1, sizeof(DisplaySettings)));
  gDisplaySettings->windowWidth = 1024;
  gDisplaySettings->windowHeight = 768;
  gDisplaySettings->screenMode = SCREEN_MODE_1024;
  gEightBitMode = 0;
  gScreenSizes[0][0] = 1024;
  gScreenSizes[0][1] = 768;
  try {
    LogDesktopInfo();
    InitDisplay(1);
  } catch (const gfx::FatalExitCalled& e) {
    fprintf(stderr, "fatal: %s\n", e.what());
    return 1;
  }
  FillRect(&gScreen, 0, 0, gScreen.width / 2, gScreen.height, RgbToPixel(31, 0, 0), 0, 0, 0, 0, 0);
  FillRect(&gScreen, gScreen.width / 2, 0, gScreen.width / 2, gScreen.height, RgbToPixel(0, 0, 31), 0, 0, 0, 0, 0);
  PresentRect(0, 0, gScreen.width, gScreen.height);
  printf("display %dx%d bpp %d screen %dx%d mode %d format %d desktop %dx%dx%d fullscreen %d\n", gDisplaySurface->w,
         gDisplaySurface->h, gDisplaySurface->format->BitsPerPixel, gScreen.width, gScreen.height,
         gDisplaySettings->screenMode, gPixelFormat, gDesktopWidth, gDesktopHeight, gDesktopDepth,
         (gDisplaySurface->flags & SDL_FULLSCREEN) ? 1 : 0);
  fflush(stdout);
  // Keep the window alive, answering the window system, until the input closes.
  for (;;) {
    SDL_PumpEvents();
    struct pollfd in = {0, POLLIN, 0};
    if (poll(&in, 1, 20) > 0) {
      char c;
      if (read(0, &c, 1) <= 0) break;
      PresentRect(0, 0, gScreen.width, gScreen.height);
    }
  }
  CloseDisplay();
  gfx::Reset();
  SDL_Quit();
  return 0;
}
