/*
 * Brings the game up in a fixed order, port library, SDL video, GameInit, then the screen state,
 * and stops early only when SDL_Init fails.
 */
#include "game_start.h"


#include <SDL.h>

#include <cstdio>

#include "engine/tarn/tarn.h"
#include "engine/tarn/tarn_x11.h"
#include "game/game_main.h"
#include "gui/dialogs.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

bool StartGameForTest(int argc, char** argv) {
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_registeroptions();
  static char windowed[] = "--windowed", noCd[] = "--nocdrom";
  static char* args[] = {nullptr, windowed, noCd, nullptr};
  // Only the caller's program name is passed on; with argc 0 the windowed switch fills its place,
  // so none of the three counted entries is null.
  args[0] = argc > 0 ? argv[0] : windowed;
  tarn_init(3, args, "");
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    fprintf(stderr, "cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  SDL_EnableUNICODE(1);
  tarn_installclipboardfilter();
  GameInit();
  gScreenUpdateLock = 0;
  // The start-up tips count as offered: their box would stand over the screens under test.
  gTipsShown = 1;
  UpdateScreen(1, 1);
  if (gMousePointer) {
    gMousePointer->Show(0);
    gMousePointer->SetShape(POINTER_ARROW);
  }
  return true;
}
