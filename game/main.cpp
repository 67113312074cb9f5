// Process entry of the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/tarn/tarn.h"
#include "engine/video.h"
#include "game/game_main.h"

int main(int argc, char** argv) {
  SetFpuDoublePrecision();
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_registeroptions();
  tarn_addoption("compress", 'z', "Compress save games and scenarios", 0);
  // The options are registered before this call, which receives the command line.
  tarn_init(argc, argv, "");

  RequireXDisplay();
  Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTTHREAD;
  // With nocdrom set, SDL's CD-ROM part is not started at all. Either way, a failed SDL_Init ends
  // the program before GameMain installs any exit hook.
  if (!tarn_configbool("nocdrom")) flags |= SDL_INIT_CDROM;
  if (SDL_Init(flags) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    exit(1);
  }
  // Key events carry their character, which edit fields need.
  SDL_EnableUNICODE(1);

  tarn_installclipboardfilter();
  srand(static_cast<unsigned>(time(nullptr)));
  GameMain();
}
